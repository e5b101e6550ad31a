// The main window: toolbar, header strip, chart, record grid, map panel,
// file list and status bar.
#pragma once

#include <QMainWindow>
#include <QRect>
#include <functional>
#include <vector>

#include "core/data/filelist.hpp"
#include "core/data/recording.hpp"
#include "core/viewer/chartseries.hpp"
#include "core/viewer/windowlayout.hpp"
#include "gui/app/appstate.hpp"
#include "gui/viewer/shownfile.hpp"

class QAction;
class QDateEdit;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSlider;
class QTableView;
class QTableWidget;
class QToolButton;

namespace ondavia::gui {

class ChartPanel;
class DrivingDay;
class EventsPanel;
class FileListPanel;
class MapView;
class RecordGridModel;

class TFrmOndavia : public QMainWindow {
    Q_OBJECT
  public:
    explicit TFrmOndavia(AppState& state, QWidget* parent = nullptr);
    ~TFrmOndavia() override;

    // Start-up sizing and initial state, from the desktop's work area.
    void LayoutMainWindow(const QRect& workArea);
    void LayoutMainWindow();
    // Sizes and places the whole window, frame included, by the start-up
    // rule; also run when the desktop's work area changes.
    MainWindowSize FitToWorkArea(const QRect& workArea);
    void ListDataFiles();
    int FindFileRow(const QString& name) const;
    void SetGridWidth(bool wide);
    // Opens a listed file (the file list asks for it by double click, and
    // for the first file of every new list).
    void OpenListedFile(const ListedFile& file);
    void OpenSelectedFile();
    void ClearView();

    // The shown file: its recording, chart values and span, and the signals
    // the other windows follow.
    ShownFile& Shown() const { return *shown_; }
    const Recording& recording() const { return *shown_->Data(); }
    const ChartSeries& chartSeries() const { return *shown_->Series(); }
    const std::vector<ListedFile>& listedFiles() const;
    QString StatusText(int panel) const;
    double ChartShare() const { return chartShare_; }
    int WindowLength() const;

    // The panels: the map, the file list and the chart with its time window.
    MapView* Map() const { return map_; }
    FileListPanel* FileList() const { return fileList_; }
    ChartPanel* Charts() const { return chartPanel_; }
    // The shown file's driving figures, and the panel of its summary and
    // events beside the map.
    DrivingDay& Day() const { return *day_; }
    EventsPanel* Events() const { return events_; }

    // Slot bodies, public so that tests can drive them as a person would.
    void TBarChartPropertiesChange();
    void ScrBarChartChange();
    void ChartGraphMouseMove(int x, int y);
    void PMenuChartPopup();
    void PMRPMVisibleClick();
    void PmGridWideClick();
    void PmGpsClick();
    void PmExcelClick();
    void PmGpxClick();
    void PMenuGridPopup();
    void RadioButtonClick();
    void GridFileListViewDblClick();

    // Where the window below the toolbar line begins (window coordinates).
    int ToolbarBottom() const;
    void SetStatus(int panel, const QString& text);

    // Moves the record grid's focus to a record (scrolls it into view).
    void FocusRecord(int record);
    // Opens folders for the folder button; tests replace it.
    void SetFolderChooser(std::function<QString(QWidget*, const QString&)> chooser);

  signals:
    // The window's commands. Each stays disabled until something is
    // connected to it, so no key, item or button opens an absent window.
    // The detailed graph: the whole span and the pointed time.
    void DetailRequested(ondavia::DateTime start, ondavia::DateTime end, ondavia::DateTime centre);
    // The chart report over the chart's visible span.
    void ChartReportRequested(ondavia::DateTime min, ondavia::DateTime max);
    // The screen report ("화면"), with the window as it is shown.
    void ScreenReportRequested();
    void SearchRequested();
    void SetupRequested();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

  private:
    void BuildToolbar();
    void BuildHeader();
    void BuildBody();
    void BuildStatusBar();
    void BuildMenus();
    void PlaceHeader();
    void PlacePanels();
    void SetHeaderLabels(const HeaderTexts& h);
    void ShowEmptyNote();
    void FileListListed(int count);
    QString FocusedFileName() const;
    bool LoadDataFile(const ListedFile& file);
    void FillChart(const RecordingShare& recording, const SeriesShare& series, ChartSpan span);
    void ShowOpenedFile(const RecordingShare& recording, const SeriesShare& series, ChartSpan span);
    void ShowReleasedFile();
    // Enables the commands that have a window behind them.
    void UpdateCommands();

    AppState& state_;
    ShownFile* shown_;
    RecordGridModel* gridModel_;
    QWidget* toolbar_;
    QWidget* central_;
    QLabel* gridEmptyNote_;
    QWidget* statusBar_;
    QList<QLabel*> headerCaptions_;
    double chartShare_ = 0.67;
    QString loadFailure_;

    // Components, named as the window's form names them.
    QToolButton *SBtnChartPrint = nullptr, *SBtnMapPrint = nullptr, *SBtnWindowPrint = nullptr,
                *SBtnSearch = nullptr, *SBtnExcel = nullptr, *SBtnSetup = nullptr,
                *SBtnExit = nullptr;
    QLabel* ImageLogo;
    QWidget* PanelHead;
    QFrame *BevelHead, *BevelTime, *Bevel2;
    QLabel *LblModelName, *LblCarNo, *LblCarBody, *LblBusinessNo, *LblCarKind, *LblDriverNo;
    QLabel *LblStartDTLabel, *LblEndDTLabel, *LblStartDateTime, *LblEndDateTime;
    ChartPanel* chartPanel_ = nullptr;
    QWidget* PanelTextData;
    QTableView* GridTextView;
    QWidget* PanelMap;
    MapView* map_;
    FileListPanel* fileList_;
    DrivingDay* day_ = nullptr;
    EventsPanel* events_ = nullptr;
    QLabel* StatusPanels[6];
    QMenu* PMenuGrid;
    QAction *PmGps, *PmExcel, *PmGridWide;
    QAction* PmGpx;         // the GPX track, beside the GPS log
    QToolButton* SBtnHelp;  // the help page (F1)
};

}  // namespace ondavia::gui
