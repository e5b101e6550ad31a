// The driving figures of the shown file: its behaviour events and its day
// summary, worked out once when the file opens (and again when the user
// judges it as another vehicle class), for the summary strip, the events
// list and the chart report. Thresholds come from [DRIVING] of the settings
// file in use; values it cannot take are named in Problems, never in a box.
#pragma once

#include <QObject>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "core/driving/behaviours.hpp"
#include "core/driving/daysummary.hpp"
#include "core/viewer/eventlist.hpp"
#include "gui/app/appstate.hpp"
#include "gui/viewer/shownfile.hpp"

namespace ondavia::gui {

class DrivingDay : public QObject {
    Q_OBJECT
  public:
    DrivingDay(AppState& state, ShownFile& shown, QObject* parent = nullptr);

    // False while no file is shown: the report and summary are empty.
    bool IsShown() const { return shown_; }
    const DrivingReport& Report() const { return worked_.report; }
    const DaySummary& Summary() const { return summary_; }
    // The report's events as entries of the events list.
    const std::vector<EventEntry>& Entries() const { return worked_.entries; }
    VehicleClass Class() const { return summary_.vehicleClass; }
    // Where the class came from: true when the user chose it for this file.
    bool ClassChosen() const { return chosen_.has_value(); }
    // The class the header's vehicle kind gives, if any.
    std::optional<VehicleClass> HeaderClass() const { return headerClass_; }
    // One line (UTF-8) for each [DRIVING] value that fell back to its default.
    const std::vector<std::string>& Problems() const { return problems_; }

    // Judges the shown file as another class; the next file goes back to its
    // own class.
    void SetClass(VehicleClass vehicleClass);
    // The figures of a file just opened are worked out on a worker beside
    // the window's own work on it; this takes them (waiting if need be) and
    // emits Changed. The main window has it run once the file is drawn.
    void Settle();

  signals:
    // A new report (a file opened, the class changed) or none (released).
    void Changed();

  private:
    void Compute();
    VehicleClass ClassToUse() const;
    void Open(const RecordingShare& recording);
    void Release();

    AppState& state_;
    RecordingShare recording_;
    DrivingSettings settings_;
    std::vector<std::string> problems_;
    std::optional<VehicleClass> chosen_;
    std::optional<VehicleClass> headerClass_;
    struct Worked {
        DrivingReport report;
        std::vector<EventEntry> entries;
    };
    static Worked Work(const Recording& recording, VehicleClass vehicleClass,
                       const DrivingThresholds& thresholds);
    Worked worked_;
    // The last file's figures, let go on the next file's worker rather than
    // on the window's thread.
    Worked retired_;
    DaySummary summary_;
    std::future<Worked> pending_;
    bool shown_ = false;
};

}  // namespace ondavia::gui
