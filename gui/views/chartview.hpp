// A chart on screen: a StackedChart in a widget, with the cross cursor and
// the mouse signals the windows build their pointer hint, menus, clicks,
// wheel zoom and drag panning on. A light layer over the plot draws the
// current record's cursor line and the marked moments, so that moving them
// repaints only that layer, never the series. The main window shows the
// main description; the detailed graph its own.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "core/common/datetime.hpp"
#include "core/data/record.hpp"
#include "gui/views/chartdescription.hpp"
#include "gui/views/stackedchart.hpp"

class QCustomPlot;

namespace ondavia::gui {

class ChartView : public QWidget {
    Q_OBJECT
  public:
    using Series = StackedChart::Series;

    explicit ChartView(QWidget* parent = nullptr);
    ChartView(ChartDescription description, QWidget* parent);
    ~ChartView() override;

    // Puts the series on the chart, shows the bottom axis and sets the span
    // to the first and last plotted times.
    void SetSeries(std::shared_ptr<const ChartSeries> series);
    void SetSeries(const ChartSeries& series);
    // The same from a table, for callers that have no series yet.
    void Fill(const TDTG_CLASS& table, bool hundredths);
    // Empties the seven series and hides the bottom axis.
    void ClearChart();
    void SetBottomAxisVisible(bool visible);
    bool BottomAxisVisible() const;

    // The visible span (bottom axis range); a replot follows.
    void SetSpan(DateTime min, DateTime max);
    DateTime SpanMin() const { return chart_->SpanMin(); }
    DateTime SpanMax() const { return chart_->SpanMax(); }

    // Bottom-axis time at a widget x pixel, and the widget x of a time.
    DateTime TimeAtX(int x) const;
    double XAtTime(DateTime t) const;

    void SetRpmVisible(bool visible);
    bool RpmVisible() const;

    // The current record's time, drawn as a vertical line across the plot
    // while it lies in the span; nullopt draws none.
    void SetCursorTime(std::optional<DateTime> t);
    std::optional<DateTime> CursorTime() const { return cursorTime_; }
    // Moments marked with a small flag at the top of the plot and a faint
    // line (the events of the file); empty for none.
    void SetMarkTimes(std::vector<DateTime> times);
    const std::vector<DateTime>& MarkTimes() const { return markTimes_; }
    // The layer the cursor and marks are drawn on (over the plot, never
    // taking the mouse), and the widget x of the cursor (nullopt when it is
    // not drawn).
    QWidget* Overlay() const { return overlay_; }
    std::optional<int> CursorX() const;
    // The grabbing hand while the chart is dragged, else the cross.
    void ShowPanCursor(bool panning);

    QCustomPlot* Plot() const { return plot_; }
    StackedChart* Chart() const { return chart_; }

    // The plot area (all bands) and the band of one series, in widget coordinates.
    QRect PlotArea() const;
    QRect SeriesArea(Series series) const;

    int PointCount(Series series) const { return chart_->PointCount(series); }
    QPointF PointAt(Series series, int index) const { return chart_->PointAt(series, index); }
    bool SpeedBarRedAt(int index) const { return chart_->SpeedBarRedAt(index); }

    // Chart keys are seconds since 1970-01-01 of the recorded (local) time.
    static double KeyFromDateTime(DateTime t) { return ChartKeyFromDateTime(t); }
    static DateTime DateTimeFromKey(double key) { return DateTimeFromChartKey(key); }

  signals:
    void MouseMoved(int x, int y);  // widget coordinates
    void MouseEntered();
    void MouseLeft();
    void DoubleClicked(int x, int y);
    // A left press and release without a drag between them; not sent for
    // the release that ends a double-click.
    void Clicked(int x, int y);
    // Whole wheel notches at the pointer; positive when turned away from
    // the user.
    void WheelTurned(int x, int y, int steps);
    // A left-button drag: the pointer's distance from the press point in
    // pixels (positive to the right), once it moved past the drag distance;
    // DragEnded at the release.
    void DragMoved(int dx);
    void DragEnded();
    void ContextMenuRequested(const QPoint& globalPos);

  protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    friend class ChartOverlay;
    // The cursor's column in plot coordinates, when it is in the span.
    std::optional<int> CursorColumn() const;
    void UpdateCursorStrip(std::optional<int> column);
    bool FilterMouse(QEvent* event);

    QCustomPlot* plot_;
    StackedChart* chart_;
    QWidget* overlay_;
    std::optional<DateTime> cursorTime_;
    std::vector<DateTime> markTimes_;
    // The mouse gesture under way.
    QPoint pressAt_;
    bool pressed_ = false;
    bool dragging_ = false;
    bool afterDoubleClick_ = false;
    int wheelEighths_ = 0;  // wheel turn not yet a whole notch
};

}  // namespace ondavia::gui
