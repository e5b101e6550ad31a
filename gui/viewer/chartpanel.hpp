// The chart panel: the chart of the shown file with its time window (the
// zoom slider and the scroll bar in the header strip), the pointer hint and
// the chart's popup menu. The grid's current record is a cursor line on the
// chart, and the window follows it when it moves out of view; a click picks
// the record under the pointer, the wheel zooms around the pointer through
// the slider's levels and a drag pans by the scroll bar's steps. Event
// moments are marked on the chart.
#pragma once

#include <QList>
#include <QWidget>
#include <memory>
#include <vector>

#include "core/viewer/chartseries.hpp"
#include "core/viewer/eventlist.hpp"
#include "gui/app/appstate.hpp"
#include "gui/viewer/shownfile.hpp"

class QAction;
class QLabel;
class QMenu;
class QScrollBar;
class QSlider;

namespace ondavia::gui {

class ChartView;

class ChartPanel : public QWidget {
    Q_OBJECT
  public:
    // The slider and scroll bar live on barParent (the header strip), the
    // hint label on hintParent (it may reach outside the panel).
    ChartPanel(AppState& state, QWidget* parent, QWidget* barParent, QWidget* hintParent);

    ChartView* Chart() const { return ChartGraph; }
    QSlider* ZoomBar() const { return TBarChart; }
    QScrollBar* ScrollBar() const { return ScrBarChart; }
    QMenu* PopupMenu() const { return PMenuChart; }

    // Places the slider (its numbers follow) and the scroll bar.
    void PlaceBars(const QRect& slider, const QRect& scrollBar);

    // Shows a loaded file: the series over its span (first to last record
    // time), the slider for the file's length and the first zoom step; the
    // pointer hint reads the recording's records.
    void Show(RecordingShare recording, SeriesShare series, ChartSpan span);
    // No file: the chart empty and greyed, slider and scroll bar disabled.
    void Clear();
    // Lets go of the shown series (the file is released).
    void Release();
    // The time under the mouse pointer in the chart, last seen.
    DateTime PointerTime() const { return pointerTime_; }
    void SetRpmVisible(bool visible);
    int WindowLength() const { return windowLength_; }
    // The popup offers the detailed graph and the chart report only when
    // their windows exist.
    void SetCommandsAvailable(bool detail, bool report);
    bool DetailAllowed() const { return detailAllowed_; }

    void TBarChartPropertiesChange();
    void ScrBarChartChange();
    void ChartGraphMouseMove(int x, int y);
    void PMenuChartPopup();
    void PMRPMVisibleClick();
    // The mouse on the chart, in chart widget coordinates: a click picks
    // the record under the pointer, the wheel zooms around it, a drag pans.
    void ChartGraphClick(int x, int y);
    void ChartGraphWheel(int x, int y, int steps);
    void ChartGraphDrag(int dx);
    void ChartGraphDragEnd();

    // The grid row the cursor marks (-1 for none), and the time it is drawn at.
    int CurrentRecord() const { return currentRecord_; }

  public slots:
    // The grid's current record: the cursor moves to its time, and a zoomed
    // window that does not show it scrolls to bring it to the middle.
    void SetCurrentRecord(int record);
    // Marks the entries' moments (their grid rows' times) on the chart; an
    // empty list clears them, as letting go of the file does.
    void SetEventMoments(const std::vector<ondavia::EventEntry>& entries);

  signals:
    // A click on the chart chose this grid row.
    void RecordPicked(int record);
    // The detailed graph around the pointed time.
    void DetailRequested(ondavia::DateTime centre);
    void ReportRequested();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void PlaceZoomNumbers();
    void HideHint();
    // The zoom of the slider's position from a given left edge.
    void ZoomFrom(DateTime axisMin);

    AppState& state_;
    RecordingShare recording_ = std::make_shared<const Recording>();
    ChartSpan span_;
    DateTime pointerTime_ = 0;
    ChartView* ChartGraph;
    QSlider* TBarChart;
    QScrollBar* ScrBarChart;
    QLabel* LblChartHint;
    QMenu* PMenuChart;
    QAction* PMChartPrint;
    QAction* PMGraphDetail;
    QAction* PMRPMVisible;
    QList<QLabel*> zoomNumbers_;
    QWidget* hintParent_;
    int windowLength_ = 0;  // visible span in seconds or milliseconds
    int currentRecord_ = -1;
    // A drag under way: the scroll position and the units a pixel is worth
    // at its start.
    bool panning_ = false;
    int panFrom_ = 0;
    double unitsPerPixel_ = 0;
    bool detailAllowed_ = false;
    bool detailAvailable_ = false;
    bool reportAvailable_ = false;
};

}  // namespace ondavia::gui
