/*
 * Builds and drives the modal detail dialog: a tool row of six navigation buttons, a scroll bar
 * and a print button above a ChartView with a hint label, and a three-panel status bar below. Each
 * show not caused by the window system takes the stored times (or the file's span when none were
 * given), installs an application-wide key filter and calls FillDetailChart, which lays out the
 * first span and scroll settings; the matching hide removes the filter and forgets the times.
 * Navigation buttons and the scroll bar both end in SetSpan, which re-enables the buttons and
 * moves the chart. Mouse moves over the chart update centre_ and place the hint.
 */
#include "gui/views/detailwindow.hpp"

#include "gui/viewer/widgets.hpp"

#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaMethod>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/viewer/chartzoom.hpp"
#include "gui/app/icons.hpp"
#include "gui/app/services.hpp"
#include "gui/views/chartdescription.hpp"
#include "gui/views/chartview.hpp"

namespace ondavia::gui {

namespace {

// The three tables run in parallel: index i gives the nav value, object name and picture of the
// i-th button from the left, and navButtons_ and SetSpan use the same index, so their orders must
// stay in step.
constexpr DetailNav kNavOrder[] = {DetailNav::LeftEnd, DetailNav::Previous, DetailNav::Left,
                                   DetailNav::Right,   DetailNav::Next,     DetailNav::RightEnd};
constexpr const char* kNavNames[] = {"SBtnLeftEnd", "SBtnPrevious", "SBtnLeft",
                                     "SBtnRight",   "SBtnNext",     "SBtnRightEnd"};
constexpr NavigationPicture kNavPictures[] = {
    NavigationPicture::LeftEnd, NavigationPicture::Previous, NavigationPicture::Left,
    NavigationPicture::Right,   NavigationPicture::Next,     NavigationPicture::RightEnd};

// Pixel widths of the three status panels, matched to statusPanels_ by index; the last one is only
// a minimum.
constexpr int kStatusWidths[] = {150, 500, 150};

}  // namespace

TFrmDTG_Detail::TFrmDTG_Detail(AppState& state, QWidget* parent) : QDialog(parent), state_(state) {
    setWindowTitle(QStringLiteral("정밀 분석"));
    setModal(true);
    resize(830, 600);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* toolRow = new QWidget(this);
    toolRow->setObjectName(QStringLiteral("PanelTool"));
    BuildToolRow(toolRow);
    layout->addWidget(toolRow);

    PanelChart = new QWidget(this);
    PanelChart->setObjectName(QStringLiteral("PanelChart"));
    auto* chartLayout = new QVBoxLayout(PanelChart);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    ChartGraph = new ChartView(DetailChartDescription(), PanelChart);
    ChartGraph->setObjectName(QStringLiteral("ChartGraph"));
    chartLayout->addWidget(ChartGraph);
    layout->addWidget(PanelChart, 1);

    // Over the chart, inside its panel; it never takes the mouse from it.
    LblChartHint = HintLabel(PanelChart);

    StatusBarViewer = new QStatusBar(this);
    StatusBarViewer->setObjectName(QStringLiteral("StatusBarViewer"));
    StatusBarViewer->setSizeGripEnabled(false);
    for (size_t i = 0; i < statusPanels_.size(); ++i) {
        auto* panel = new QLabel(StatusBarViewer);
        panel->setObjectName(QStringLiteral("StatusBarViewerPanel%1").arg(i));
        panel->setTextFormat(Qt::PlainText);
        // The last panel takes whatever width the window has beyond the others.
        const bool last = i + 1 == statusPanels_.size();
        // With these widths the first two panels stay at 150 and 500 pixels, and the last, added
        // with stretch 1, gets at least 150 plus all the width left over.
        if (last)
            panel->setMinimumWidth(kStatusWidths[i]);
        else
            panel->setFixedWidth(kStatusWidths[i]);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        StatusBarViewer->addWidget(panel, last ? 1 : 0);
        statusPanels_[i] = panel;
    }
    layout->addWidget(StatusBarViewer);

    connect(ChartGraph, &ChartView::MouseMoved, this,
            [this](int x, int y) { ChartGraphMouseMove(x, y); });
    connect(ChartGraph, &ChartView::MouseEntered, this, [this] {
        LblChartHint->setText(QString());
        LblChartHint->show();
        LblChartHint->raise();
        // At the pointer at once rather than where it last stood.
        const QPoint at = ChartGraph->mapFromGlobal(QCursor::pos());
        // The pointer may already have left the chart by the time the signal is handled; then no
        // hint is computed.
        if (ChartGraph->rect().contains(at)) ChartGraphMouseMove(at.x(), at.y());
    });
    connect(ChartGraph, &ChartView::MouseLeft, this, [this] {
        LblChartHint->hide();
        LblChartHint->setText(QString());
    });
}

TFrmDTG_Detail::~TFrmDTG_Detail() {
    // The filter sits on the application object and would outlive the dialog; it is removed here
    // only if hideEvent has not already done so.
    if (keyPreview_) qApp->removeEventFilter(this);
}

void TFrmDTG_Detail::BuildToolRow(QWidget* row) {
    auto* tools = new QHBoxLayout(row);
    tools->setContentsMargins(4, 3, 4, 3);
    tools->setSpacing(2);
    for (size_t i = 0; i < navButtons_.size(); ++i) {
        auto* b = new QToolButton(row);
        b->setObjectName(QString::fromLatin1(kNavNames[i]));
        b->setIcon(NavigationIcon(kNavPictures[i]));
        b->setIconSize(QSize(18, 18));
        b->setFixedSize(30, 26);
        b->setAutoRaise(true);
        const DetailNav nav = kNavOrder[i];
        connect(b, &QToolButton::clicked, this, [this, nav] { Navigate(nav); });
        tools->addWidget(b);
        navButtons_[i] = b;
    }
    tools->addSpacing(6);
    ScrBarChart = new QScrollBar(Qt::Horizontal, row);
    ScrBarChart->setObjectName(QStringLiteral("ScrBarChart"));
    // Placeholder step values; FillDetailChart replaces them, and the range stays empty until
    // then.
    ScrBarChart->setSingleStep(60);
    ScrBarChart->setPageStep(600);
    ScrBarChart->setRange(0, 0);
    tools->addWidget(ScrBarChart, 1);
    tools->addSpacing(6);
    SBtnChartPrint = new QToolButton(row);
    SBtnChartPrint->setObjectName(QStringLiteral("SBtnChartPrint"));
    SBtnChartPrint->setText(QStringLiteral("출력"));
    SBtnChartPrint->setIcon(ToolbarIcon(ToolbarPicture::Chart));
    SBtnChartPrint->setIconSize(QSize(18, 18));
    SBtnChartPrint->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SBtnChartPrint->setFixedHeight(26);
    SBtnChartPrint->setAutoRaise(true);
    // Enabled only by FillDetailChart, once a receiver of ChartReportRequested is found.
    SBtnChartPrint->setEnabled(false);
    tools->addWidget(SBtnChartPrint);

    connect(ScrBarChart, &QScrollBar::valueChanged, this, [this] { ScrBarChartChange(); });
    connect(SBtnChartPrint, &QToolButton::clicked, this, [this] { SBtnChartPrintClick(); });
}

void TFrmDTG_Detail::ShowFile(RecordingShare recording, SeriesShare series, ChartSpan span) {
    // A null recording becomes an empty one, so ChartGraphMouseMove can always look up
    // recording_->table.
    recording_ = recording ? std::move(recording) : std::make_shared<const Recording>();
    series_ = std::move(series);
    span_ = span;
}

void TFrmDTG_Detail::SetTimes(DateTime start, DateTime end, DateTime centre) {
    start_ = start;
    end_ = end;
    centre_ = centre;
    // Makes the next showEvent use these times instead of the file's span; hideEvent clears it.
    timesGiven_ = true;
}

void TFrmDTG_Detail::SetChartMarks(std::optional<DateTime> cursor, std::vector<DateTime> moments) {
    ChartGraph->SetCursorTime(cursor);
    ChartGraph->SetMarkTimes(std::move(moments));
}

int TFrmDTG_Detail::ShowFor(DateTime start, DateTime end, DateTime centre) {
    SetTimes(start, end, centre);
    // exec blocks until the dialog closes; showEvent runs inside it and sees timesGiven_ already
    // set.
    return exec();
}

DateTime TFrmDTG_Detail::SpanMin() const { return ChartGraph->SpanMin(); }
DateTime TFrmDTG_Detail::SpanMax() const { return ChartGraph->SpanMax(); }

void TFrmDTG_Detail::showEvent(QShowEvent* event) {
    // A window restored by the window system keeps what it shows.
    if (!event->spontaneous()) {
        // Without given times the start and end come from the file's span, while centre_ keeps the
        // value the mouse left it at during the last show.
        if (!timesGiven_) SetTimes(span_.start, span_.end, centre_);
        // keyPreview_ keeps the filter from being installed twice.
        if (!keyPreview_) {
            qApp->installEventFilter(this);
            keyPreview_ = true;
        }
        FillDetailChart();
    }
    QDialog::showEvent(event);
}

void TFrmDTG_Detail::hideEvent(QHideEvent* event) {
    if (!event->spontaneous()) {
        if (keyPreview_) {
            qApp->removeEventFilter(this);
            keyPreview_ = false;
        }
        // The next opening brings its own times.
        timesGiven_ = false;
        LblChartHint->hide();
        LblChartHint->setText(QString());
    }
    QDialog::hideEvent(event);
}

void TFrmDTG_Detail::ReleaseSeries() {
    ChartGraph->ClearChart();
    series_.reset();
    recording_ = std::make_shared<const Recording>();
}

void TFrmDTG_Detail::FillDetailChart() {
    BusyCursor busy;
    const bool hundredths = state_.HundredthsData;
    const DetailStart first = FirstDetailSpan(hundredths, start_, end_, centre_);
    // Stored before the scroll bar changes, since ScrBarChartChange reads it to turn a scroll
    // value into a span.
    windowLength_ = first.windowLength;
    {
        // The span is set once below, not once per scroll bar property.
        const QSignalBlocker block(ScrBarChart);
        ScrBarChart->setSingleStep(first.scroll.smallChange);
        ScrBarChart->setPageStep(first.scroll.largeChange);
        ScrBarChart->setRange(first.scroll.min, first.scroll.max);
        ScrBarChart->setValue(first.scroll.position);
        ScrBarChart->setEnabled(first.scroll.enabled);
    }
    statusPanels_[0]->setText(hundredths ? QStringLiteral("0.01초 데이터")
                                         : QStringLiteral("1초 데이터"));
    // Without series the chart is emptied, and the bottom axis, which ClearChart hides, is shown
    // again so the span's times still label it.
    if (series_) {
        ChartGraph->SetSeries(series_);
    } else {
        ChartGraph->ClearChart();
        ChartGraph->SetBottomAxisVisible(true);
    }
    // Checked on every fill, since receivers can be connected or disconnected between shows.
    SBtnChartPrint->setEnabled(
        isSignalConnected(QMetaMethod::fromSignal(&TFrmDTG_Detail::ChartReportRequested)));
    LblChartHint->hide();
    LblChartHint->setText(QString());
    // Must come after SetSeries, which itself sets the span to the first and last plotted times
    // and would otherwise override the computed span.
    SetSpan(first.span);
}

void TFrmDTG_Detail::SetSpan(DetailSpan span) {
    const DetailNavEnabled enabled = UpdateNavButtons(start_, end_, span);
    // UpdateNavButtons yields one flag per nav value; each button takes the flag of its kNavOrder
    // entry.
    for (size_t i = 0; i < navButtons_.size(); ++i)
        navButtons_[i]->setEnabled(NavEnabled(enabled, kNavOrder[i]));
    ChartGraph->SetSpan(span.min, span.max);
}

void TFrmDTG_Detail::Navigate(DetailNav button) {
    const DetailSpan current{ChartGraph->SpanMin(), ChartGraph->SpanMax()};
    // The current span is read back from the chart; a nav whose button would be disabled does
    // nothing, even when Navigate is called directly.
    if (!NavEnabled(UpdateNavButtons(start_, end_, current), button)) return;
    // The scroll bar stays where the user left it.
    SetSpan(NavigateDetail(state_.HundredthsData, button, start_, end_, current));
}

void TFrmDTG_Detail::ScrBarChartChange() {
    // ApplyScroll turns the scroll value and windowLength_ into a span within start_ and end_.
    const auto [min, max] =
        ApplyScroll(state_.HundredthsData, start_, end_, ScrBarChart->value(), windowLength_);
    SetSpan({min, max});
}

void TFrmDTG_Detail::ChartGraphMouseMove(int x, int y) {
    const bool hundredths = state_.HundredthsData;
    const PointerInfo p = PointerAt(hundredths, ChartGraph->TimeAtX(x), CurrentYear());
    // centre_ follows the pointer even outside the span, so CentreTime is where the mouse last
    // stood.
    centre_ = p.pointerTime;
    if (p.pointerTime < ChartGraph->SpanMin() || p.pointerTime > ChartGraph->SpanMax()) {
        LblChartHint->hide();
        LblChartHint->setText(QString());
        return;
    }
    LblChartHint->show();
    LblChartHint->raise();
    // A time with no record keeps the hint shown but empty.
    const std::optional<TDTG_RECORD> record = recording_->table.Lookup(p.key);
    if (record)
        LblChartHint->setText(QString::fromStdString(HintText(hundredths, p.pointerTime, *record)));
    else
        LblChartHint->setText(QString());
    const HintPlace place =
        DetailHintPlace(ChartGraph->x(), ChartGraph->y(), x, y, PanelChart->width());
    LblChartHint->move(place.left, place.top);
}

void TFrmDTG_Detail::SBtnChartPrintClick() {
    // Repeats the enable check for calls that bypass the button.
    if (isSignalConnected(QMetaMethod::fromSignal(&TFrmDTG_Detail::ChartReportRequested)))
        emit ChartReportRequested(ChartGraph->SpanMin(), ChartGraph->SpanMax());
}

bool TFrmDTG_Detail::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // As an application-wide filter it sees every object's events; only key events of widgets
    // whose top-level window is this dialog are previewed, so other windows keep their keys.
    if ((type == QEvent::KeyPress || type == QEvent::ShortcutOverride) && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this && PreviewKey(event))
        return true;
    return QDialog::eventFilter(watched, event);
}

bool TFrmDTG_Detail::PreviewKey(QEvent* event) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool alt = key->modifiers().testFlag(Qt::AltModifier);
    // Accepting ShortcutOverride for Alt combinations and Escape makes Qt deliver them as KeyPress
    // events, which the branch below then handles.
    if (event->type() == QEvent::ShortcutOverride) {
        // Claimed as ordinary keys, so no mnemonic or shortcut acts on them
        // before the key press below.
        if (!alt && key->key() != Qt::Key_Escape) return false;
        event->accept();
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        // Escape closes with any modifiers; reject hides the dialog, and hideEvent removes this
        // filter.
        reject();
        return true;
    }
    if (!alt) return false;
    // Alt+X and Alt+F4 close the dialog; every other Alt key is swallowed without effect.
    if (key->key() == Qt::Key_X || key->key() == Qt::Key_F4) reject();
    return true;  // every key pressed with Alt stops here
}

}  // namespace ondavia::gui
