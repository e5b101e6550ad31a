#include "gui/viewer/drivingday.hpp"

#include <exception>
#include <filesystem>

#include "core/common/inifile.hpp"
#include "gui/app/paths.hpp"

namespace ondavia::gui {

DrivingDay::DrivingDay(AppState& state, ShownFile& shown, QObject* parent)
    : QObject(parent), state_(state) {
    // Started as soon as the rows are there, beside the chart values.
    connect(&shown, &ShownFile::Loaded, this, &DrivingDay::Open);
    connect(&shown, &ShownFile::Released, this, &DrivingDay::Release);
}

void DrivingDay::Open(const RecordingShare& recording) {
    recording_ = recording;
    chosen_.reset();
    // Read at every open, so that a change of the settings file applies to
    // the next file; a bad value is named once per file, beside the summary.
    problems_.clear();
    const IniText ini = state_.SettingsFilePath.isEmpty()
                            ? IniText()
                            : LoadIniFile(FsPath(state_.SettingsFilePath));
    settings_ = ReadDrivingSettings(ini, &problems_);
    headerClass_ = VehicleClassFromKindCode(recording_->header.carKind);
    // The rows are read-only from here on: the rules read them on a worker
    // while the window fills its grid and chart from them.
    pending_ = std::async(std::launch::async,
                          [rows = recording_, c = ClassToUse(), t = settings_.thresholds,
                           old = std::move(retired_)]() mutable {
                              old = {};
                              return Work(*rows, c, t);
                          });
    retired_ = {};
}

void DrivingDay::Settle() {
    if (!pending_.valid()) return;
    try {
        worked_ = pending_.get();
    } catch (const std::exception&) {
        // Out of memory for the events: the summary stays empty, the file shown.
        worked_ = {};
        problems_.emplace_back("운행 요약을 계산할 메모리가 부족합니다");
    }
    summary_ = SummariseDay(worked_.report.figures);
    shown_ = true;
    emit Changed();
}

void DrivingDay::Release() {
    // A worker still reading the rows finishes before they can go.
    if (pending_.valid()) pending_.wait();
    pending_ = {};
    recording_.reset();
    chosen_.reset();
    headerClass_.reset();
    retired_ = std::move(worked_);
    worked_ = {};
    summary_ = {};
    const bool was = shown_;
    shown_ = false;
    if (was) emit Changed();
}

void DrivingDay::SetClass(VehicleClass vehicleClass) {
    if (!shown_ || (chosen_ && *chosen_ == vehicleClass)) return;
    chosen_ = vehicleClass;
    Compute();
}

VehicleClass DrivingDay::ClassToUse() const {
    return ClassOfRecording(*recording_, settings_, chosen_);
}

DrivingDay::Worked DrivingDay::Work(const Recording& recording, VehicleClass vehicleClass,
                                    const DrivingThresholds& thresholds) {
    Worked w;
    w.report = FindBehaviours(recording.rows, vehicleClass, thresholds);
    w.entries = BehaviourEntries(w.report);
    return w;
}

void DrivingDay::Compute() {
    worked_ = Work(*recording_, ClassToUse(), settings_.thresholds);
    summary_ = SummariseDay(worked_.report.figures);
    emit Changed();
}

}  // namespace ondavia::gui
