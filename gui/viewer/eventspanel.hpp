// The panel beside the map: the day summary of the shown file (its class,
// with a box to judge it as another, distance, driving and standing time,
// top and average moving speed, the total per 100 km and the eleven
// behaviour counts) and the events list (the behaviour events and, on
// request, the hits of any record check) that moves the grid to the entry
// picked, filtered by kind and written as CSV or as a workbook.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/search/recordsearch.hpp"
#include "core/viewer/eventlist.hpp"
#include "gui/viewer/drivingday.hpp"

class QAbstractTableModel;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QTableView;
class QToolButton;

namespace ondavia::gui {

class EventListModel;

inline constexpr int kSummaryFigureCount = 18;  // the summary's items after the class

class EventsPanel : public QWidget {
    Q_OBJECT
  public:
    EventsPanel(DrivingDay& day, ShownFile& shown, QWidget* parent = nullptr);
    ~EventsPanel() override;

    // The width the panel needs at a height: the summary in as many columns
    // as the height asks for, and the list beside it.
    int PreferredWidth(int height) const;

    // Every entry of the file (behaviours and the checks added), in row
    // order, and those the kind filter lets through.
    const std::vector<EventEntry>& AllEntries() const {
        return merged_ ? mergedEntries_ : day_.Entries();
    }
    const std::vector<EventEntry>& ShownEntries() const {
        return filter_ ? filtered_ : AllEntries();
    }

    // Adds (or takes away) the hits of a record check, run with the search
    // window's default options.
    void SetCheckShown(SearchKind kind, bool shown);
    bool CheckShown(SearchKind kind) const;
    // Shows only one kind; nullopt for all.
    void SetKindFilter(std::optional<EventKind> kind);
    // Picks the shown entry at index: the grid moves to its row.
    void PickEntry(int index);
    // Writes the shown entries to path: CSV, or a workbook when the name
    // ends in ".xlsx". False when nothing was written (the user was told).
    bool ExportTo(const QString& path);
    // The export button's command: asks for a file, then ExportTo.
    void ExportClick();

    // Asks for the export file; tests answer instead. Empty: cancelled.
    std::function<QString(QWidget*, const QString& suggested)> ChooseExportFile;
    // The folder the save dialog starts in.
    QString ExportFolder;
    QString ExportBaseName;

    // Components.
    QComboBox* CBoxVehicleClass;
    QLabel* LblVehicleClass;
    QLabel* LblDrivingSettings;  // shown when [DRIVING] had values it could not take
    QLabel* SummaryCaptions[kSummaryFigureCount];
    QLabel* SummaryValues[kSummaryFigureCount];
    QComboBox* CBoxEventKind;
    QToolButton* SBtnEventChecks;
    QToolButton* SBtnEventExport;
    QTableView* GridEventList;

  signals:
    // The entries the list shows, after every change of file, class, checks
    // or filter: what the map and the chart mark.
    void EventsShown(const std::vector<ondavia::EventEntry>& entries);
    // An entry was picked: the grid row to move to.
    void EntryPicked(int row);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    struct Metrics {
        int rowHeight = 0, controlsWidth = 0, listWidth = 0;
        // Each summary item's caption and the widest value it can show.
        int caption[kSummaryFigureCount] = {};
        int value[kSummaryFigureCount] = {};
    };
    const Metrics& Measure() const;
    int SummaryColumns(int height) const;
    int TimeColumnWidth() const;
    // The caption and value widths of each column when the items run down
    // `rows` rows; returns the summary's whole width.
    int SummaryWidth(const Metrics& m, int rows, std::vector<std::pair<int, int>>* columns) const;
    void Place();
    void DayChanged();
    void FileReleased();
    void ResetChecks();
    void Rebuild();
    void Refilter();
    void FillKindFilter();
    void ShowSummary();

    DrivingDay& day_;
    ShownFile& file_;
    EventListModel* model_;
    QMenu* checksMenu_;
    std::vector<QAction*> checkActions_;
    std::vector<std::vector<EventEntry>> checks_;  // by SearchKind - 1; empty when not added
    std::vector<bool> checkOn_;
    // The behaviours and the checks' hits as one list, while a check is added.
    std::vector<EventEntry> mergedEntries_;
    bool merged_ = false;
    std::vector<EventEntry> filtered_;  // the entries of the filter's kind
    std::optional<EventKind> filter_;
    bool filling_ = false;
    mutable std::optional<Metrics> metrics_;
    mutable bool metricsHundredths_ = false;
    // The text length each value was measured for (digits and units are
    // of one width each in the panel's face).
    mutable qsizetype metricValueLength_[kSummaryFigureCount] = {};
};

}  // namespace ondavia::gui
