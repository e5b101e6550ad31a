/*
 * Links the chart view to its zoom slider, scroll bar, hover hint and popup menu, turning their
 * events into calls on the core chart helpers. Show stores the recording and its span, fits the
 * slider's maximum, and runs the zoom once. After that, the slider level decides the window length
 * through ZoomFrom, and the scroll position places that window through ScrBarChartChange.
 * windowLength_ carries the length from the first to the second. Mouse moves fill the hint, clicks
 * emit RecordPicked, and double clicks and the menu emit DetailRequested or ReportRequested. The
 * wheel changes the zoom level and drags move the scroll bar. The RPM menu choice is written to
 * the settings.
 */
#include "gui/viewer/chartpanel.hpp"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include "core/common/settings.hpp"
#include "core/viewer/chartcursor.hpp"
#include "core/viewer/chartzoom.hpp"
#include "gui/viewer/widgets.hpp"
#include "gui/views/chartview.hpp"

namespace ondavia::gui {

ChartPanel::ChartPanel(AppState& state, QWidget* parent, QWidget* barParent, QWidget* hintParent)
    : QWidget(parent), state_(state), hintParent_(hintParent) {
    setObjectName(QStringLiteral("PanelChart"));
    ChartGraph = Named(new ChartView(this), "ChartGraph");
    ChartGraph->setEnabled(false);

    TBarChart = Named(new QSlider(Qt::Horizontal, barParent), "TBarChart");
    // Zoom levels run from 1 to 7. Show may lower the maximum for a short span.
    TBarChart->setRange(1, 7);
    TBarChart->setPageStep(1);
    TBarChart->setTickPosition(QSlider::TicksBelow);
    TBarChart->setTickInterval(1);
    TBarChart->setValue(1);
    TBarChart->setEnabled(false);
    for (int i = 0; i < 7; ++i) {
        auto* number = new QLabel(QString::number(i + 1), barParent);
        number->setAlignment(Qt::AlignCenter);
        // The number labels are siblings laid over the slider's area. Mouse events pass through
        // them to the slider.
        number->setAttribute(Qt::WA_TransparentForMouseEvents);
        zoomNumbers_.append(number);
    }
    ScrBarChart = Named(new QScrollBar(Qt::Horizontal, barParent), "ScrBarChart");
    // These steps hold only until the first zoom, when ZoomFrom replaces them.
    ScrBarChart->setSingleStep(60);
    ScrBarChart->setPageStep(600);
    ScrBarChart->setEnabled(false);

    LblChartHint = HintLabel(hintParent);

    PMenuChart = Named(new QMenu(this), "PMenuChart");
    PMChartPrint = PMenuChart->addAction(QStringLiteral("챠트 출력(&P)"));
    PMChartPrint->setObjectName(QStringLiteral("PMChartPrint"));
    PMChartPrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    PMenuChart->addSeparator();
    PMGraphDetail = PMenuChart->addAction(QStringLiteral("그래프 정밀 분석(&D)"));
    PMGraphDetail->setObjectName(QStringLiteral("PMGraphDetail"));
    PMenuChart->addSeparator();
    PMRPMVisible = PMenuChart->addAction(QStringLiteral("RPM 출력(&R)"));
    PMRPMVisible->setObjectName(QStringLiteral("PMRPMVisible"));
    PMRPMVisible->setCheckable(true);
    QAction* hidden = PMenuChart->addAction(QString());
    hidden->setVisible(false);

    connect(TBarChart, &QSlider::valueChanged, this, [this] { TBarChartPropertiesChange(); });
    connect(ScrBarChart, &QScrollBar::valueChanged, this, [this] { ScrBarChartChange(); });
    connect(ChartGraph, &ChartView::MouseMoved, this,
            [this](int x, int y) { ChartGraphMouseMove(x, y); });
    connect(ChartGraph, &ChartView::MouseEntered, this, [this] {
        LblChartHint->setText(QString());
        LblChartHint->show();
        LblChartHint->raise();
        // Place it at the pointer at once rather than where it last stood.
        const QPoint at = ChartGraph->mapFromGlobal(QCursor::pos());
        if (ChartGraph->rect().contains(at)) ChartGraphMouseMove(at.x(), at.y());
    });
    connect(ChartGraph, &ChartView::MouseLeft, this, [this] { HideHint(); });
    connect(ChartGraph, &ChartView::DoubleClicked, this, [this](int x, int) {
        pointerTime_ =
            PointerAt(state_.HundredthsData, ChartGraph->TimeAtX(x), CurrentYear()).pointerTime;
        // detailAllowed_ comes from PMenuChartPopup, so a double click obeys the same rule as the
        // menu item.
        if (detailAllowed_) emit DetailRequested(pointerTime_);
    });
    connect(ChartGraph, &ChartView::Clicked, this, [this](int x, int y) { ChartGraphClick(x, y); });
    connect(ChartGraph, &ChartView::WheelTurned, this,
            [this](int x, int y, int steps) { ChartGraphWheel(x, y, steps); });
    connect(ChartGraph, &ChartView::DragMoved, this, [this](int dx) { ChartGraphDrag(dx); });
    connect(ChartGraph, &ChartView::DragEnded, this, [this] { ChartGraphDragEnd(); });
    connect(ChartGraph, &ChartView::ContextMenuRequested, this, [this](const QPoint& pos) {
        // The enabled states are recomputed before the menu opens, so they match the current span
        // and commands.
        PMenuChartPopup();
        PMenuChart->popup(pos);
    });
    connect(PMRPMVisible, &QAction::triggered, this, [this] { PMRPMVisibleClick(); });
    connect(PMGraphDetail, &QAction::triggered, this, [this] {
        if (PMGraphDetail->isEnabled()) emit DetailRequested(pointerTime_);
    });
    connect(PMChartPrint, &QAction::triggered, this, [this] {
        if (PMChartPrint->isEnabled()) emit ReportRequested();
    });
}

void ChartPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The view fills the whole panel. The slider and scroll bar belong to barParent and are placed
    // through PlaceBars.
    ChartGraph->setGeometry(rect());
}

void ChartPanel::PlaceBars(const QRect& slider, const QRect& scrollBar) {
    TBarChart->setGeometry(slider);
    ScrBarChart->setGeometry(scrollBar);
    PlaceZoomNumbers();
}

void ChartPanel::PlaceZoomNumbers() {
    // The numbers sit under the slider's ticks, one per position.
    QStyleOptionSlider opt;
    opt.initFrom(TBarChart);
    opt.orientation = Qt::Horizontal;
    opt.minimum = TBarChart->minimum();
    opt.maximum = TBarChart->maximum();
    const QRect handle = TBarChart->style()->subControlRect(QStyle::CC_Slider, &opt,
                                                            QStyle::SC_SliderHandle, TBarChart);
    // span is the distance the handle can travel. For a 200 px slider with a 20 px handle, span is
    // 180 and value 4 of 1..7 maps to 90. The 12 px label is then centred under the handle's
    // middle: x = slider x + 90 + 10 − 6.
    const int span = TBarChart->width() - handle.width();
    for (int i = 0; i < zoomNumbers_.size(); ++i) {
        const int value = i + 1;
        QLabel* number = zoomNumbers_[i];
        // Numbers above a lowered maximum are hidden.
        number->setVisible(value <= TBarChart->maximum());
        if (value > TBarChart->maximum()) continue;
        int x = QStyle::sliderPositionFromValue(TBarChart->minimum(), TBarChart->maximum(), value,
                                                span);
        number->setGeometry(TBarChart->x() + x + handle.width() / 2 - 6, TBarChart->y() + 30, 12,
                            14);
        number->setEnabled(TBarChart->isEnabled());
    }
}

void ChartPanel::Show(RecordingShare recording, SeriesShare series, ChartSpan span) {
    recording_ = std::move(recording);
    span_ = span;
    ChartGraph->setEnabled(true);
    ChartGraph->SetSeries(std::move(series));
    ChartGraph->SetSpan(span_.start, span_.end);
    ondavia::ZoomBar bar =
        ZoomBarFor(state_.HundredthsData, span_.start, span_.end, TBarChart->maximum());
    {
        // Lowering the maximum can clamp the value and emit valueChanged. Blocking it keeps the
        // zoom from running here, before the slider's enabled state and numbers are set. The
        // explicit call below then runs it once.
        QSignalBlocker block(TBarChart);
        TBarChart->setMaximum(bar.max);
    }
    TBarChart->setEnabled(bar.enabled);
    PlaceZoomNumbers();
    TBarChartPropertiesChange();
}

void ChartPanel::Clear() {
    TBarChart->setEnabled(false);
    ScrBarChart->setEnabled(false);
    PlaceZoomNumbers();
    ChartGraph->setEnabled(false);
    ChartGraph->ClearChart();
    // A cleared chart also hides its bottom axis.
    ChartGraph->SetBottomAxisVisible(false);
}

void ChartPanel::Release() {
    ChartGraph->ClearChart();  // the cursor and the marks go with it
    currentRecord_ = -1;
    // An empty recording rather than null keeps the handlers that dereference recording_ without a
    // check working, such as the hint, the click and the cursor.
    recording_ = std::make_shared<const Recording>();
}

void ChartPanel::SetRpmVisible(bool visible) {
    PMRPMVisible->setChecked(visible);
    ChartGraph->SetRpmVisible(visible);
}

// A level change keeps the current left edge of the span as the zoom's anchor.
void ChartPanel::TBarChartPropertiesChange() { ZoomFrom(ChartGraph->SpanMin()); }

void ChartPanel::ZoomFrom(DateTime axisMin) {
    // The present scroll state goes into ApplyZoom, which derives the new range, steps and
    // position from it.
    ScrollBarState current{ScrBarChart->minimum(),  ScrBarChart->maximum(),
                           ScrBarChart->value(),    ScrBarChart->singleStep(),
                           ScrBarChart->pageStep(), ScrBarChart->isEnabled()};
    ZoomResult z = ApplyZoom(state_.HundredthsData, span_.start, span_.end, TBarChart->value(),
                             TBarChart->maximum(), axisMin, current);
    windowLength_ = z.windowLength;
    {
        // Blocking stops these setters from firing ScrBarChartChange. The span is set once,
        // directly, below.
        QSignalBlocker block(ScrBarChart);
        ScrBarChart->setSingleStep(z.scroll.smallChange);
        ScrBarChart->setPageStep(z.scroll.largeChange);
        ScrBarChart->setRange(z.scroll.min, z.scroll.max);
        ScrBarChart->setValue(z.scroll.position);
    }
    ScrBarChart->setEnabled(z.scroll.enabled);
    ChartGraph->SetSpan(z.min, z.max);
    PMenuChartPopup();
}

void ChartPanel::ScrBarChartChange() {
    // The scroll position and the window length set by the last zoom give the visible span's two
    // ends.
    auto [min, max] = ApplyScroll(state_.HundredthsData, span_.start, span_.end,
                                  ScrBarChart->value(), windowLength_);
    ChartGraph->SetSpan(min, max);
}

void ChartPanel::HideHint() {
    LblChartHint->hide();
    LblChartHint->setText(QString());
}

void ChartPanel::ChartGraphMouseMove(int x, int y) {
    PointerInfo p = PointerAt(state_.HundredthsData, ChartGraph->TimeAtX(x), CurrentYear());
    pointerTime_ = p.pointerTime;
    // Over the axis labels beside the plotted span, the hint is hidden.
    if (p.pointerTime < ChartGraph->SpanMin() || p.pointerTime > ChartGraph->SpanMax()) {
        HideHint();
        return;
    }
    LblChartHint->show();
    LblChartHint->raise();
    const std::optional<TDTG_RECORD> record = recording_->table.Lookup(p.key);
    // A time with no record in the table still shows the label, but empty.
    if (!record) {
        LblChartHint->setText(QString());
    } else {
        LblChartHint->setText(
            QString::fromStdString(HintText(state_.HundredthsData, p.pointerTime, *record)));
    }
    QPoint origin = ChartGraph->mapTo(hintParent_, QPoint(0, 0));
    // The hint stands 110 px left of and 80 px above the pointer, never left of 0. When that would
    // put it above 90 px it drops 20 px below the pointer instead. For example, a pointer at y 150
    // gives 70, so the hint goes to 170.
    int left = std::max(0, origin.x() + x - 110);
    int top = origin.y() + y - 80;
    if (top < 90) top = origin.y() + y + 20;
    LblChartHint->move(left, top);
}

void ChartPanel::SetCurrentRecord(int record) {
    currentRecord_ = record;
    const std::optional<DateTime> t = RowTime(recording_->rows, record, CurrentYear());
    ChartGraph->SetCursorTime(t);
    // The span does not follow when the row has no time, at level 1 (the whole span is shown), or
    // when the scroll bar is disabled.
    if (!t || TBarChart->value() <= 1 || !ScrBarChart->isEnabled()) return;
    const std::optional<int> position =
        FollowPosition(state_.HundredthsData, span_.start, ChartGraph->SpanMin(),
                       ChartGraph->SpanMax(), *t, windowLength_, ScrBarChart->maximum());
    if (position) ScrBarChart->setValue(*position);  // the span follows the scroll bar
}

void ChartPanel::SetEventMoments(const std::vector<ondavia::EventEntry>& entries) {
    std::vector<DateTime> times;
    times.reserve(entries.size());
    const int pivot = CurrentYear();
    for (const EventEntry& e : entries) {
        // Rows without a time are dropped, so there can be fewer marks than entries.
        if (const std::optional<DateTime> t = RowTime(recording_->rows, e.row, pivot))
            times.push_back(*t);
    }
    ChartGraph->SetMarkTimes(std::move(times));
}

void ChartPanel::ChartGraphClick(int x, int) {
    if (!ChartGraph->isEnabled() || recording_->rows.empty()) return;
    const PointerInfo p = PointerAt(state_.HundredthsData, ChartGraph->TimeAtX(x), CurrentYear());
    // Over the axis labels beside the plotted span nothing is picked.
    if (p.pointerTime < ChartGraph->SpanMin() || p.pointerTime > ChartGraph->SpanMax()) return;
    const int record = RowAtTime(recording_->rows, p.pointerTime, CurrentYear());
    // A negative row means no record matched the time, and nothing is emitted.
    if (record >= 0) emit RecordPicked(record);
}

void ChartPanel::ChartGraphWheel(int x, int, int steps) {
    if (!ChartGraph->isEnabled() || !TBarChart->isEnabled()) return;
    const std::optional<WheelZoomStep> step = WheelZoom(
        state_.HundredthsData, span_.start, span_.end, TBarChart->value(), TBarChart->maximum(),
        steps, ChartGraph->SpanMin(), ChartGraph->SpanMax(), ChartGraph->TimeAtX(x));
    // With no step, the slider and span stay as they are.
    if (!step) return;
    {
        // The slider shows the new level; the zoom runs once, from the edge
        // that keeps the pointed time in place.
        QSignalBlocker block(TBarChart);
        TBarChart->setValue(step->position);
    }
    ZoomFrom(step->axisMin);
}

void ChartPanel::ChartGraphDrag(int dx) {
    if (!ChartGraph->isEnabled() || !ScrBarChart->isEnabled()) return;
    if (!panning_) {
        // The width is at least 1, which avoids a division by zero below.
        const int width = std::max(1, ChartGraph->PlotArea().width());
        panning_ = true;
        panFrom_ = ScrBarChart->value();
        // The scale is measured once, when the drag starts. For example, 6000 units across 600 px
        // gives 10 units per pixel.
        unitsPerPixel_ = static_cast<double>(UnitsBetween(
                             state_.HundredthsData, ChartGraph->SpanMin(), ChartGraph->SpanMax())) /
                         width;
        ChartGraph->ShowPanCursor(true);
    }
    // Each move is applied from panFrom_, the value when the drag began. So dx counts as the
    // offset from the drag's start, and with 10 units per pixel a dx of 30 moves 300 units from
    // there.
    ScrBarChart->setValue(PanPosition(panFrom_, dx * unitsPerPixel_, ScrBarChart->singleStep(),
                                      ScrBarChart->maximum()));
}

void ChartPanel::ChartGraphDragEnd() {
    // A drag end without a pan, such as when the scroll bar was disabled, changes nothing.
    if (!panning_) return;
    panning_ = false;
    ChartGraph->ShowPanCursor(false);
}

void ChartPanel::SetCommandsAvailable(bool detail, bool report) {
    detailAvailable_ = detail;
    reportAvailable_ = report;
    PMenuChartPopup();
}

void ChartPanel::PMenuChartPopup() {
    PMChartPrint->setEnabled(reportAvailable_ && ChartGraph->isEnabled());
    // The detail command also needs the chart to be enabled and the core to allow a detail graph
    // for the whole span.
    detailAllowed_ = detailAvailable_ && ChartGraph->isEnabled() &&
                     DetailGraphAllowed(state_.HundredthsData, span_.start, span_.end);
    PMGraphDetail->setEnabled(detailAllowed_);
}

void ChartPanel::PMRPMVisibleClick() {
    const bool visible = PMRPMVisible->isChecked();
    ChartGraph->SetRpmVisible(visible);
    state_.ViewerSettings.RPMVisible = visible;
    // The choice is also written to the general settings section, so it persists.
    state_.WriteBool(kSectionGeneral, kKeyRPMVisible, visible);
}

}  // namespace ondavia::gui
