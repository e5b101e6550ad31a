#include "viewer/drivingday.hpp"

#include <filesystem>

#include "common/inifile.hpp"

namespace ondavia::gui {

DrivingDay::DrivingDay(AppState& state, ShownFile& shown, QObject* parent)
    : QObject(parent), state_(state) {
    connect(&shown, &ShownFile::Opened, this,
            [this](const RecordingShare& recording, const SeriesShare&, ChartSpan) {
                Open(recording);
            });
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
                            : LoadIniFile(std::filesystem::path(
                                  state_.SettingsFilePath.toLocal8Bit().toStdString()));
    settings_ = ReadDrivingSettings(ini, &problems_);
    headerClass_ = VehicleClassFromKindCode(recording_->header.carKind);
    shown_ = true;
    Compute();
}

void DrivingDay::Release() {
    recording_.reset();
    chosen_.reset();
    headerClass_.reset();
    report_ = {};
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

void DrivingDay::Compute() {
    const VehicleClass c = ClassOfRecording(*recording_, settings_, chosen_);
    report_ = FindBehaviours(recording_->rows, c, settings_.thresholds);
    summary_ = SummariseDay(report_.figures);
    emit Changed();
}

}  // namespace ondavia::gui
