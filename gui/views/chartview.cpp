/*
 * Wraps a QCustomPlot in a widget. StackedChart draws the bands from a ChartDescription, and a
 * transparent ChartOverlay child of the plot draws the cursor line and the mark flags on top, so
 * moving the cursor repaints only a thin strip. Mouse events on the plot pass through eventFilter
 * to FilterMouse, which turns presses, moves, releases, double clicks and wheel turns into the
 * view's own signals in view coordinates. Times and pixels are converted by the chart, shifted by
 * the plot's offset in the view.
 */
#include "gui/views/chartview.hpp"

#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include <qcustomplot.h>

namespace ondavia::gui {

namespace {

const QColor kCursorColour(0, 140, 60);
const QColor kMarkColour(230, 120, 0);
constexpr int kCursorWidth = 2;
// Each mark flag is a triangle 8 pixels wide and 7 high, hanging from the top of the plot area.
constexpr int kFlagHalfWidth = 4;
constexpr int kFlagHeight = 7;
// Eighths of a degree in one wheel notch.
constexpr int kNotch = 120;

}  // namespace

// Over the plot and the size of it; it draws the cursor and the marks in the
// plot area and lets every mouse event through to the plot.
class ChartOverlay : public QWidget {
  public:
    // The overlay is parented to the plot so that it sits above it; the view keeps its geometry
    // equal to the plot's rect.
    ChartOverlay(const ChartView* view, QWidget* plot) : QWidget(plot), view_(view) {
        setObjectName(QStringLiteral("ChartOverlay"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        const StackedChart* chart = view_->chart_;
        const QRect area = chart->PlotArea();
        // Nothing is drawn on an empty plot area or while the view is disabled.
        if (area.isEmpty() || !view_->isEnabled()) return;
        QPainter painter(this);
        // The clip is one pixel larger than the area, so lines on its right and bottom edges still
        // show.
        painter.setClipRect(area.adjusted(0, 0, 1, 1));
        const QRect dirty = event->rect();
        if (!view_->markTimes_.empty()) {
            const auto& marks = view_->markTimes_;
            QColor faint = kMarkColour;
            // Mark lines are faint (alpha 60 of 255), so the series stay readable beneath them;
            // the flags use the full colour.
            faint.setAlpha(60);
            painter.setPen(QPen(faint, 1));
            // The marks are sorted: only those in the span are looked at.
            auto first = std::lower_bound(marks.begin(), marks.end(), chart->SpanMin());
            auto last = std::upper_bound(first, marks.end(), chart->SpanMax());
            int lastX = -1;
            std::vector<int> columns;
            for (auto it = first; it != last; ++it) {
                const int x = static_cast<int>(std::lround(chart->PixelAtTime(*it)));
                if (x == lastX) continue;  // one mark a pixel column
                lastX = x;
                // Marks outside the dirty rect, widened by half a flag, are skipped. When only a
                // 5-pixel cursor strip repaints, only marks near that strip are drawn again.
                if (x < dirty.left() - kFlagHalfWidth || x > dirty.right() + kFlagHalfWidth)
                    continue;
                columns.push_back(x);
                painter.drawLine(x, area.top(), x, area.bottom());
            }
            // All lines are drawn first, then all flags with antialiasing, so the flags sit over
            // the lines.
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(kMarkColour);
            for (int x : columns) {
                const QPolygon flag({QPoint(x - kFlagHalfWidth, area.top()),
                                     QPoint(x + kFlagHalfWidth, area.top()),
                                     QPoint(x, area.top() + kFlagHeight)});
                painter.drawPolygon(flag);
            }
            painter.setRenderHint(QPainter::Antialiasing, false);
        }
        if (const std::optional<int> x = view_->CursorColumn()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(kCursorColour);
            // The cursor is a filled rect 2 pixels wide, covering columns x-1 and x.
            painter.drawRect(*x - kCursorWidth / 2, area.top(), kCursorWidth, area.height());
        }
    }

  private:
    const ChartView* view_;
};

ChartView::ChartView(QWidget* parent) : ChartView(MainChartDescription(), parent) {}

// The overlay is created after the chart and sized to the plot here; later resizes of the plot
// reach it through eventFilter.
ChartView::ChartView(ChartDescription description, QWidget* parent)
    : QWidget(parent), plot_(new QCustomPlot(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(plot_);
    // The plot's own drag and zoom are switched off; the view's signals carry the gestures
    // instead.
    plot_->setInteractions(QCP::Interactions());
    plot_->setMouseTracking(true);
    plot_->setCursor(Qt::CrossCursor);
    plot_->installEventFilter(this);
    chart_ = new StackedChart(plot_, std::move(description));
    overlay_ = new ChartOverlay(this, plot_);
    overlay_->setGeometry(plot_->rect());
    chart_->ApplyFont(font());
    chart_->ApplyLook(isEnabled());
}

ChartView::~ChartView() = default;

// New series reset the span to the series' whole time range, while an empty series leaves the span
// as it was.
void ChartView::SetSeries(std::shared_ptr<const ChartSeries> series) {
    chart_->SetSeries(std::move(series));
    SetBottomAxisVisible(true);
    const auto& shown = chart_->SeriesShown();
    if (shown && !shown->Empty()) SetSpan(shown->firstTime, shown->lastTime);
}

void ChartView::SetSeries(const ChartSeries& series) {
    SetSeries(std::make_shared<const ChartSeries>(series));
}

void ChartView::Fill(const TDTG_CLASS& table, bool hundredths) {
    SetSeries(
        std::make_shared<const ChartSeries>(BuildChartSeries(table, hundredths, CurrentYear())));
}

// Clears the chart, the cursor and the marks, and hides the time axis until the next SetSeries
// shows it.
void ChartView::ClearChart() {
    chart_->Clear();
    SetCursorTime(std::nullopt);
    SetMarkTimes({});
    SetBottomAxisVisible(false);
}

void ChartView::SetBottomAxisVisible(bool visible) { chart_->SetTimeAxisVisible(visible); }

bool ChartView::BottomAxisVisible() const { return chart_->TimeAxisVisible(); }

void ChartView::SetSpan(DateTime min, DateTime max) { chart_->SetSpan(min, max); }

// A view x becomes a plot x by subtracting the plot's offset in the view; XAtTime adds the offset
// back.
DateTime ChartView::TimeAtX(int x) const { return chart_->TimeAtPixel(x - plot_->x()); }

double ChartView::XAtTime(DateTime t) const { return chart_->PixelAtTime(t) + plot_->x(); }

void ChartView::SetRpmVisible(bool visible) { chart_->SetRpmVisible(visible); }

bool ChartView::RpmVisible() const { return chart_->RpmVisible(); }

// Repaints only when the pixel column changes, so a time step smaller than a pixel updates
// cursorTime_ but draws nothing. Both the old and the new strips are repainted, so the old line
// disappears.
void ChartView::SetCursorTime(std::optional<DateTime> t) {
    if (t == cursorTime_) return;
    const std::optional<int> before = CursorColumn();
    cursorTime_ = t;
    const std::optional<int> after = CursorColumn();
    if (before == after) return;
    UpdateCursorStrip(before);
    UpdateCursorStrip(after);
}

// Marks are sorted because paintEvent searches them with lower_bound and upper_bound. Replacing an
// empty list with an empty one repaints nothing.
void ChartView::SetMarkTimes(std::vector<DateTime> times) {
    std::sort(times.begin(), times.end());
    if (times.empty() && markTimes_.empty()) return;
    markTimes_ = std::move(times);
    overlay_->update();
}

// A cursor time outside the shown span has no column, so no cursor line is drawn.
std::optional<int> ChartView::CursorColumn() const {
    if (!cursorTime_ || *cursorTime_ < chart_->SpanMin() || *cursorTime_ > chart_->SpanMax())
        return std::nullopt;
    return static_cast<int>(std::lround(chart_->PixelAtTime(*cursorTime_)));
}

std::optional<int> ChartView::CursorX() const {
    const std::optional<int> column = CursorColumn();
    if (!column) return std::nullopt;
    return *column + plot_->x();
}

void ChartView::ShowPanCursor(bool panning) {
    plot_->setCursor(panning ? Qt::ClosedHandCursor : Qt::CrossCursor);
}

// The strip covers the column from 2 pixels left to 2 pixels right (5 pixels wide), so the 2-pixel
// rect drawn in paintEvent is covered with room to spare.
void ChartView::UpdateCursorStrip(std::optional<int> column) {
    if (!column) return;
    // Only the strip under the line is painted again: the plot below it is
    // copied from its buffer, not drawn.
    overlay_->update(*column - kCursorWidth, 0, 2 * kCursorWidth + 1, overlay_->height());
}

// Areas are given in view coordinates by shifting chart coordinates by the plot's position.
QRect ChartView::PlotArea() const { return chart_->PlotArea().translated(plot_->pos()); }

QRect ChartView::SeriesArea(Series series) const {
    return chart_->SeriesArea(series).translated(plot_->pos());
}

// The chart's colours follow the enabled state, and its text follows the widget's font.
void ChartView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) chart_->ApplyLook(isEnabled());
    if (event->type() == QEvent::FontChange) chart_->ApplyFont(font());
    QWidget::changeEvent(event);
}

// Returns true only for wheel events, which it consumes. Every other mouse event still reaches the
// plot after its signals are sent.
bool ChartView::FilterMouse(QEvent* event) {
    auto widgetPoint = [this](const QPointF& p) { return plot_->mapTo(this, p.toPoint()); };
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() != Qt::LeftButton) return false;
            // pressAt_ is in plot coordinates and serves only the drag distance; the signals carry
            // view coordinates through widgetPoint.
            pressAt_ = e->position().toPoint();
            pressed_ = true;
            dragging_ = false;
            // A press starts a gesture of its own, even when the release of
            // a double-click never came (a window opened by it took it).
            afterDoubleClick_ = false;
            return false;
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (!pressed_ || !(e->buttons() & Qt::LeftButton)) return false;
            const QPoint moved = e->position().toPoint() - pressAt_;
            // A drag starts once the Manhattan distance from the press reaches the platform's drag
            // distance. From then on, each move emits the x offset from the press: a press at x
            // 100 and a move to x 130 gives 30.
            if (!dragging_ && moved.manhattanLength() >= QApplication::startDragDistance())
                dragging_ = true;
            if (dragging_) emit DragMoved(moved.x());
            return false;
        }
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            // A left release ends a drag, is swallowed after a double click, or otherwise counts
            // as a click.
            if (e->button() != Qt::LeftButton || !pressed_) return false;
            pressed_ = false;
            if (dragging_) {
                dragging_ = false;
                emit DragEnded();
            } else if (afterDoubleClick_) {
                afterDoubleClick_ = false;
            } else {
                const QPoint p = widgetPoint(e->position());
                emit Clicked(p.x(), p.y());
            }
            return false;
        }
        case QEvent::MouseButtonDblClick: {
            auto* e = static_cast<QMouseEvent*>(event);
            // The first click of the pair was sent already; the release that
            // follows this press is not a click of its own.
            afterDoubleClick_ = true;
            // Only a left double click arms the release that follows it.
            pressed_ = e->button() == Qt::LeftButton;
            pressAt_ = e->position().toPoint();
            dragging_ = false;
            const QPoint p = widgetPoint(e->position());
            emit DoubleClicked(p.x(), p.y());
            return false;
        }
        case QEvent::Wheel: {
            auto* e = static_cast<QWheelEvent*>(event);
            const QPoint delta = e->angleDelta();
            // A horizontal delta counts when there is no vertical one. Remainders carry over: a
            // wheel sending 40 eighths at a time gives one step every third event, and -130 gives
            // -1 with -10 kept.
            wheelEighths_ += delta.y() != 0 ? delta.y() : delta.x();
            const int steps = wheelEighths_ / kNotch;
            wheelEighths_ -= steps * kNotch;
            if (steps != 0) {
                const QPoint p = widgetPoint(e->position());
                emit WheelTurned(p.x(), p.y(), steps);
            }
            e->accept();
            return true;  // the chart takes the wheel; nothing behind it scrolls
        }
        default:
            return false;
    }
}

bool ChartView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == plot_) {
        // Keeps the overlay the same size as the plot.
        if (event->type() == QEvent::Resize) overlay_->setGeometry(plot_->rect());
        // Mouse handling runs first; only a consumed wheel event stops here.
        if (FilterMouse(event)) return true;
        switch (event->type()) {
            case QEvent::Enter:
                emit MouseEntered();
                break;
            case QEvent::Leave:
                emit MouseLeft();
                break;
            case QEvent::MouseMove: {
                const QPoint p =
                    plot_->mapTo(this, static_cast<QMouseEvent*>(event)->position().toPoint());
                emit MouseMoved(p.x(), p.y());
                break;
            }
            case QEvent::ContextMenu:
                // The context menu event is consumed, so the plot shows no menu of its own.
                emit ContextMenuRequested(static_cast<QContextMenuEvent*>(event)->globalPos());
                return true;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace ondavia::gui
