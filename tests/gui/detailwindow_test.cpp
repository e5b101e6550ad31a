/*
 * Tests the detailed graph window that the main chart opens on one pointed time. Each test builds
 * a Shown fixture, which loads a synthetic file, builds its chart series, hands both to a fresh
 * window and then opens it on a time counted in units from the file's start. The window shows a
 * fixed-length span around that time. The tests drive that span through the six navigation
 * buttons, the scroll bar and keys, and check the span, which buttons are enabled and the scroll
 * bar's range. Other tests check the chart's points, the mouse hint, the print request, the fresh
 * state on reopening, and the painted icons.
 */
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <qcustomplot.h>

#include "core/data/recording.hpp"
#include "core/viewer/chartzoom.hpp"
#include "core/viewer/detailspan.hpp"
#include "gui/app/appstate.hpp"
#include "gui/app/icons.hpp"
#include "gui/views/chartview.hpp"
#include "gui/views/detailwindow.hpp"
#include "tests/support/builders.hpp"
#include "tests/support/synthetic.hpp"

using ondavia::DateTime;
using ondavia::DetailNav;
using ondavia::gui::ChartView;
using ondavia::gui::TFrmDTG_Detail;
using Series = ChartView::Series;

namespace {

// The six navigation buttons' object names, left to right. Enabled() writes one digit per entry in
// this order, and NavOf turns a position here into a DetailNav, so the enumerators must follow the
// same order.
const char* const kNavNames[] = {"SBtnLeftEnd", "SBtnPrevious", "SBtnLeft",
                                 "SBtnRight",   "SBtnNext",     "SBtnRightEnd"};

// Compares only the first five names; a name that matches none of them leaves i at 5, the sixth
// position.
DetailNav NavOf(const QString& name) {
    int i = 0;
    while (i < 5 && name != QLatin1String(kNavNames[i]))
        ++i;
    return static_cast<DetailNav>(i);
}

// Times are compared as text to the millisecond, so a failing QCOMPARE prints readable times
// instead of raw numbers.
std::string Text(DateTime t) { return ondavia::FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", t); }

// A loaded file, the shared state the main window would leave for it, and
// the detailed graph window over it.
class Shown {
  public:
    // HundredthsData must be set before the window is built from the state. `loaded` keeps the
    // load result so each test can QVERIFY it rather than fail later on an empty table.
    Shown(const std::string& bytes, bool hundredths) {
        ondavia::LoadOptions options;
        options.upperName = "DETAIL.TXT";
        options.hundredths = hundredths;
        options.pivotYear = ondavia::CurrentYear();
        loaded = ondavia::LoadRecordingBytes(bytes, options, recording).ok();
        series = ondavia::BuildChartSeries(recording.table, hundredths, ondavia::CurrentYear());
        state.HundredthsData = hundredths;
        window = std::make_unique<TFrmDTG_Detail>(state);
        Hand();
    }
    // Hands the file to the window as the shown file does.
    void Hand() {
        // Each call wraps fresh shared copies of the current recording and series. After the
        // fields are reloaded, calling Hand again gives the window the new file.
        window->ShowFile(std::make_shared<const ondavia::Recording>(recording),
                         std::make_shared<const ondavia::ChartSeries>(series),
                         {series.firstTime, series.lastTime});
    }
    ondavia::gui::ChartSpan Span() const { return {series.firstTime, series.lastTime}; }
    Shown(const Shown&) = delete;
    Shown& operator=(const Shown&) = delete;

    bool Hundredths() const { return state.HundredthsData; }
    // The file's start moved by n units.
    DateTime At(long long units) const {
        // One unit is a second in the 1-second file. In the 0.01-second file the tests count
        // milliseconds, so its thousand records end at 9990.
        return ondavia::AddUnits(Hundredths(), units, series.firstTime);
    }
    long long UnitsOf(DateTime t) const {
        return ondavia::UnitsBetween(Hundredths(), series.firstTime, t);
    }

    // Opens the window as the main chart does: the file's span and the
    // pointed time, then the show.
    bool Open(long long centreUnits) {
        // The handed-over time is kept in `pointed`, so tests can check that the window's own
        // centre moves while this value stays put.
        pointed = At(centreUnits);
        window->SetTimes(series.firstTime, series.lastTime, pointed);
        window->show();
        // Returns false if the window is never exposed, so callers wrap it in QVERIFY.
        return QTest::qWaitForWindowExposed(window.get());
    }

    template <typename T>
    T* Find(const char* name) const {
        // Looks children up by object name; a missing child gives null, which the tests check
        // before use.
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    QToolButton* Button(const char* name) const { return Find<QToolButton>(name); }
    QScrollBar* Scroll() const { return Find<QScrollBar>("ScrBarChart"); }
    ChartView* Chart() const { return Find<ChartView>("ChartGraph"); }
    QLabel* Hint() const { return Find<QLabel>("LblChartHint"); }

    std::pair<long long, long long> SpanUnits() const {
        return {UnitsOf(window->SpanMin()), UnitsOf(window->SpanMax())};
    }
    // "LLLRRR" style: which of the six buttons are enabled.
    QString Enabled() const {
        // For example, "000111" means the three leftward buttons are disabled, as at the file's
        // start.
        QString s;
        for (const char* name : kNavNames)
            s += Button(name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }

    // Moves the mouse over the chart's plot as a person would.
    void MoveMouse(int x, int y) const {
        // Chart coordinates are mapped into the plot widget because the plot receives the mouse
        // events. sendEvent delivers the move at once, so the hint is already updated when this
        // returns.
        QWidget* plot = Chart()->Plot();
        const QPointF local = plot->mapFrom(Chart(), QPoint(x, y));
        QMouseEvent move(QEvent::MouseMove, local, plot->mapToGlobal(local), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(plot, &move);
    }

    bool loaded = false;
    ondavia::Recording recording;
    ondavia::ChartSeries series;
    DateTime pointed = 0;  // the time the main chart handed over
    ondavia::gui::AppState state;
    // Declared after state, so the window is built after it and destroyed before it.
    std::unique_ptr<TFrmDTG_Detail> window;
};

// An hour of 1-second data and ten seconds of 0.01-second data, from midnight.
std::unique_ptr<Shown> SecondsFile() {
    // 3600 records, one per second, give units 0..3599.
    return std::make_unique<Shown>(ondavia::test::SyntheticDayFile(3600, false), false);
}
std::unique_ptr<Shown> HundredthsFile() {
    // 1000 records, 0.01 s apart, give millisecond units 0..9990.
    return std::make_unique<Shown>(ondavia::test::SyntheticDayFile(1000, true), true);
}
std::unique_ptr<Shown> FileOf(bool hundredths) {
    return hundredths ? HundredthsFile() : SecondsFile();
}

}  // namespace

class DetailWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void firstSpanAroundThePointedTime_data();
    void firstSpanAroundThePointedTime();
    void navigationButtons_data();
    void navigationButtons();
    void scrollBarMovesTheSpan();
    void detailChartDrawsCappedGAndPlainSpeedBars();
    void keys_data();
    void keys();
    void altKeysNeverReachTheControls();
    void hintLabelFollowsTheMouse();
    void printButtonOnlyWithAChartReport();
    void everyOpeningStartsAfresh();
    void showForOpensModallyWithItsTimes();
    void picturesArePaintedInColourAndGreyWhenDisabled();
};

void DetailWindowTest::firstSpanAroundThePointedTime_data() {
    QTest::addColumn<bool>("hundredths");
    // Each row's expected span is the centre minus half the window, then pushed inside the file. A
    // centre of 1800 with a 240 s window gives [1680, 1920]. A centre of 50 would start at -70, so
    // the span becomes [0, 240].
    QTest::addColumn<int>("centre");  // units from the file's start
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("enabled");
    // The 1-second file runs 0..3599 s, the 0.01-second one 0..9990 ms.
    QTest::newRow("first second") << false << 0 << 0 << 240 << "000111";
    QTest::newRow("middle") << false << 1800 << 1680 << 1920 << "111111";
    QTest::newRow("last second") << false << 3599 << 3359 << 3599 << "111000";
    QTest::newRow("near the start") << false << 50 << 0 << 240 << "000111";
    QTest::newRow("0.01 s first") << true << 0 << 0 << 2000 << "000111";
    QTest::newRow("0.01 s middle") << true << 5000 << 4000 << 6000 << "111111";
    QTest::newRow("0.01 s last") << true << 9990 << 7990 << 9990 << "111000";
}

void DetailWindowTest::firstSpanAroundThePointedTime() {
    QFETCH(bool, hundredths);
    QFETCH(int, centre);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(QString, enabled);
    auto f = FileOf(hundredths);
    QVERIFY(f->loaded);
    QVERIFY(f->Open(centre));

    QCOMPARE(f->window->windowTitle(), QStringLiteral("정밀 분석"));
    QCOMPARE(Text(f->window->SpanMin()), Text(f->At(min)));
    QCOMPARE(Text(f->window->SpanMax()), Text(f->At(max)));
    QCOMPARE(f->Enabled(), enabled);
    // The window is 240 s for 1-second data and 2000 ms for 0.01-second data.
    QCOMPARE(f->window->WindowLength(), hundredths ? 2000 : 240);

    QScrollBar* scroll = f->Scroll();
    QCOMPARE(scroll->minimum(), 0);
    // The scroll bar's value is the span's start in units, so its maximum is the last unit minus
    // the window: 3599 - 240 = 3359 and 9990 - 2000 = 7990.
    QCOMPARE(scroll->maximum(), hundredths ? 7990 : 3359);
    QCOMPARE(scroll->value(), min);
    QCOMPARE(scroll->singleStep(), hundredths ? 1000 : 60);
    QCOMPARE(scroll->pageStep(), hundredths ? 5000 : 600);
    QVERIFY(scroll->isEnabled());

    auto* status = f->Find<QStatusBar>("StatusBarViewer");
    QVERIFY(status);
    QCOMPARE(f->Find<QLabel>("StatusBarViewerPanel0")->text(),
             hundredths ? QStringLiteral("0.01초 데이터") : QStringLiteral("1초 데이터"));
    // The status bar panels have fixed widths of 150 and 500; the third only has a lower bound.
    QCOMPARE(f->Find<QLabel>("StatusBarViewerPanel0")->width(), 150);
    QCOMPARE(f->Find<QLabel>("StatusBarViewerPanel1")->width(), 500);
    QVERIFY(f->Find<QLabel>("StatusBarViewerPanel2")->width() >= 150);

    // Every record of the file is on the chart.
    QCOMPARE(f->Chart()->PointCount(Series::Speed), f->recording.table.Count());
    QCOMPARE(f->Chart()->PointCount(Series::Gy), f->recording.table.Count());
    QVERIFY(f->Chart()->BottomAxisVisible());
}

// The 1-second file's expected spans use two step sizes. Left and Right move by 60 s, a quarter of
// the window. Previous and Next move by the full 240 s. The end buttons jump to the file's ends.
void DetailWindowTest::navigationButtons_data() {
    QTest::addColumn<bool>("hundredths");
    QTest::addColumn<int>("centre");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("enabled");
    // 1-second file, 0..3599 s; the middle span is [1680, 1920].
    QTest::newRow("middle left end") << false << 1800 << "SBtnLeftEnd" << 0 << 240 << "000111";
    QTest::newRow("middle previous") << false << 1800 << "SBtnPrevious" << 1440 << 1680 << "111111";
    QTest::newRow("middle left") << false << 1800 << "SBtnLeft" << 1620 << 1860 << "111111";
    QTest::newRow("middle right") << false << 1800 << "SBtnRight" << 1740 << 1980 << "111111";
    QTest::newRow("middle next") << false << 1800 << "SBtnNext" << 1920 << 2160 << "111111";
    QTest::newRow("middle right end")
        << false << 1800 << "SBtnRightEnd" << 3359 << 3599 << "111000";
    QTest::newRow("start right") << false << 0 << "SBtnRight" << 60 << 300 << "111111";
    QTest::newRow("start next") << false << 0 << "SBtnNext" << 240 << 480 << "111111";
    QTest::newRow("start left does nothing") << false << 0 << "SBtnLeft" << 0 << 240 << "000111";
    QTest::newRow("end left") << false << 3599 << "SBtnLeft" << 3299 << 3539 << "111111";
    QTest::newRow("end previous") << false << 3599 << "SBtnPrevious" << 3119 << 3359 << "111111";
    QTest::newRow("end next does nothing")
        << false << 3599 << "SBtnNext" << 3359 << 3599 << "111000";
    // Spans 100 s after the start and 30 s before the end.
    QTest::newRow("previous back to the start")
        << false << 220 << "SBtnPrevious" << 0 << 240 << "000111";
    QTest::newRow("next up to the end") << false << 3449 << "SBtnNext" << 3359 << 3599 << "111000";
    // 0.01-second file, 0..9990 ms; the middle span is [4000, 6000].
    QTest::newRow("0.01 s left end") << true << 5000 << "SBtnLeftEnd" << 0 << 2000 << "000111";
    QTest::newRow("0.01 s previous") << true << 5000 << "SBtnPrevious" << 2000 << 4000 << "111111";
    QTest::newRow("0.01 s left") << true << 5000 << "SBtnLeft" << 3000 << 5000 << "111111";
    QTest::newRow("0.01 s right") << true << 5000 << "SBtnRight" << 5000 << 7000 << "111111";
    QTest::newRow("0.01 s next") << true << 5000 << "SBtnNext" << 6000 << 8000 << "111111";
    QTest::newRow("0.01 s right end") << true << 5000 << "SBtnRightEnd" << 7990 << 9990 << "111000";
    QTest::newRow("0.01 s start right") << true << 0 << "SBtnRight" << 1000 << 3000 << "111111";
    QTest::newRow("0.01 s end left") << true << 9990 << "SBtnLeft" << 6990 << 8990 << "111111";
    QTest::newRow("0.01 s end next does nothing")
        << true << 9990 << "SBtnNext" << 7990 << 9990 << "111000";
}

void DetailWindowTest::navigationButtons() {
    QFETCH(bool, hundredths);
    QFETCH(int, centre);
    QFETCH(QString, button);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(QString, enabled);
    auto f = FileOf(hundredths);
    QVERIFY(f->Open(centre));
    const int scrollBefore = f->Scroll()->value();

    QToolButton* b = f->Button(qPrintable(button));
    QVERIFY(b);
    // A navigation button must carry an icon and no caption.
    QVERIFY(!b->icon().isNull());  // a picture, no caption
    QVERIFY(b->text().isEmpty());
    const bool wasEnabled = b->isEnabled();
    // A mouse click on a disabled button does nothing.
    QTest::mouseClick(b, Qt::LeftButton);
    // The handler itself also leaves a span that touches the button's side.
    if (!wasEnabled) f->window->Navigate(NavOf(button));

    QCOMPARE(Text(f->window->SpanMin()), Text(f->At(min)));
    QCOMPARE(Text(f->window->SpanMax()), Text(f->At(max)));
    QCOMPARE(f->Enabled(), enabled);
    // The buttons leave the scroll bar where it was.
    QCOMPARE(f->Scroll()->value(), scrollBefore);
}

void DetailWindowTest::scrollBarMovesTheSpan() {
    for (bool hundredths : {false, true}) {
        auto f = FileOf(hundredths);
        QVERIFY(f->Open(hundredths ? 5000 : 1800));
        QScrollBar* scroll = f->Scroll();
        const int w = hundredths ? 2000 : 240;
        const int end = hundredths ? 9990 : 3599;
        struct Step {
            std::function<void()> act;
            int min;
            const char* enabled;
        };
        const int step = hundredths ? 1000 : 60;
        const int page = hundredths ? 5000 : 600;
        // The steps run in order, each starting where the previous one left the bar. A single step
        // from 0 gives `step`. The page step then adds `page`, giving 60 + 600 = 660 in the
        // 1-second file.
        const Step steps[] = {
            {[&] { scroll->setValue(100); }, 100, "111111"},
            {[&] { scroll->setValue(scroll->maximum()); }, end - w, "111000"},
            {[&] { scroll->setValue(0); }, 0, "000111"},
            {[&] { scroll->triggerAction(QAbstractSlider::SliderSingleStepAdd); }, step, "111111"},
            {[&] { scroll->triggerAction(QAbstractSlider::SliderPageStepAdd); }, step + page,
             "111111"},
        };
        for (const Step& s : steps) {
            s.act();
            // After each action the span starts at the scroll value and always spans exactly w
            // units.
            QCOMPARE(Text(f->window->SpanMin()), Text(f->At(s.min)));
            QCOMPARE(Text(f->window->SpanMax()), Text(f->At(s.min + w)));
            QCOMPARE(f->Enabled(), QString::fromLatin1(s.enabled));
        }
    }
}

void DetailWindowTest::detailChartDrawsCappedGAndPlainSpeedBars() {
    using ondavia::test::RecordFields;
    std::vector<std::string> records;
    // 400 one-second records from 10:00:00. Only record 200 carries a speed and large g values, so
    // its plotted points can be told apart.
    for (int i = 0; i < 400; ++i) {
        RecordFields r;
        r.time = ondavia::test::ClockText(10 * 3600 + i);
        if (i == 200) {
            r.speed = "120";
            r.gx = "+22.56";  // 2.3 g
            r.gy = "-22.56";  // -2.3 g
        }
        records.push_back(ondavia::test::MakeRecord(r));
    }
    Shown f(ondavia::test::TextFile(ondavia::test::MakeHeader(), records), false);
    QVERIFY(f.loaded);
    QCOMPARE(f.recording.table.Count(), 400);
    // RPM is switched off in the shared settings to show that the detail chart ignores it.
    f.state.ViewerSettings.RPMVisible = false;  // the main chart's setting only
    // With one record per second, centring on unit 200 puts record 200 in view.
    QVERIFY(f.Open(200));

    ChartView* chart = f.Chart();
    QVERIFY(f.recording.table.Item(200).Gx > 2.29);
    // Gx is plotted capped at 1.5, while Gy keeps its raw value below -2.29.
    QCOMPARE(chart->PointAt(Series::Gx, 200).y(), 1.5);
    QCOMPARE(chart->PointAt(Series::Gy, 200).y(), f.recording.table.Item(200).Gy);
    QVERIFY(chart->PointAt(Series::Gy, 200).y() < -2.29);
    QCOMPARE(chart->PointAt(Series::Speed, 200).y(), 120.0);
    // The speed bar is not drawn red even at 120.
    QVERIFY(!chart->SpeedBarRedAt(200));
    QVERIFY(chart->RpmVisible());
}

void DetailWindowTest::keys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // Each row says whether the key goes to the window or to the scroll bar, and whether the
    // window should close.
    QTest::addColumn<bool>("toControl");  // pressed on the scroll bar rather than the window
    QTest::addColumn<bool>("closes");
    QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier) << false << true;
    QTest::newRow("Alt+X") << int(Qt::Key_X) << int(Qt::AltModifier) << false << true;
    QTest::newRow("Alt+F4") << int(Qt::Key_F4) << int(Qt::AltModifier) << false << true;
    QTest::newRow("Alt+S") << int(Qt::Key_S) << int(Qt::AltModifier) << false << false;
    QTest::newRow("X") << int(Qt::Key_X) << int(Qt::NoModifier) << false << false;
    QTest::newRow("F4") << int(Qt::Key_F4) << int(Qt::NoModifier) << false << false;
    QTest::newRow("Esc on a control") << int(Qt::Key_Escape) << int(Qt::NoModifier) << true << true;
    QTest::newRow("Alt+X on a control") << int(Qt::Key_X) << int(Qt::AltModifier) << true << true;
    QTest::newRow("Alt+S on a control") << int(Qt::Key_S) << int(Qt::AltModifier) << true << false;
}

void DetailWindowTest::keys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, toControl);
    QFETCH(bool, closes);
    auto f = SecondsFile();
    QVERIFY(f->Open(1800));
    // The scroll bar is a child control, so keys sent to it show whether the window handles them
    // before the control does.
    QWidget* target = toControl ? static_cast<QWidget*>(f->Scroll()) : f->window.get();
    QTest::keyClick(target, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(f->window->isVisible(), !closes);
    // A key that closes the window leaves the dialog's result as Rejected.
    if (closes) QCOMPARE(f->window->result(), int(QDialog::Rejected));
}

void DetailWindowTest::altKeysNeverReachTheControls() {
    auto f = SecondsFile();
    QVERIFY(f->Open(1800));
    // The window must be active for its shortcut to be live; otherwise the Alt+S check below would
    // pass trivially.
    f->window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f->window.get()));
    // A shortcut on Alt+S would act before the key reaches the window.
    int triggered = 0;
    auto* action = new QAction(f->window.get());
    action->setShortcut(QKeySequence(Qt::ALT | Qt::Key_S));
    f->window->addAction(action);
    connect(action, &QAction::triggered, this, [&triggered] { ++triggered; });

    QScrollBar* scroll = f->Scroll();
    scroll->setFocus();
    const int before = scroll->value();
    // Alt+End must not reach the scroll bar, which would otherwise jump to its maximum.
    QTest::keyClick(scroll, Qt::Key_End, Qt::AltModifier);
    QCOMPARE(scroll->value(), before);
    QTest::keyClick(scroll, Qt::Key_S, Qt::AltModifier);
    // The Alt+S shortcut must not fire, and the window must stay open.
    QCOMPARE(triggered, 0);
    QVERIFY(f->window->isVisible());
    // Without Alt the key is the scroll bar's.
    QTest::keyClick(scroll, Qt::Key_End);
    QCOMPARE(scroll->value(), scroll->maximum());
}

void DetailWindowTest::hintLabelFollowsTheMouse() {
    auto f = SecondsFile();
    QVERIFY(f->Open(1800));  // [1680, 1920]
    ChartView* chart = f->Chart();
    QLabel* hint = f->Hint();
    auto* panel = f->Find<QWidget>("PanelChart");
    QVERIFY(hint && panel);
    QCOMPARE(hint->parentWidget(), panel);
    // The hint is a child of the chart panel, not of the chart, and has a fixed size of 220 by 60.
    QCOMPARE(hint->size(), QSize(220, 60));

    // Over the record of 00:30:50.
    const DateTime at = f->At(1850);
    // Adding 0.01 and rounding up puts the pointer on or just right of the record's pixel, so the
    // hover resolves to that record and not the one before.
    const int x = static_cast<int>(std::ceil(chart->XAtTime(at) + 0.01));
    const int y = chart->height() / 2;
    f->MoveMouse(x, y);
    QVERIFY(hint->isVisible());
    const auto record = f->recording.table.Lookup("00:30:50");
    QVERIFY(record);
    QCOMPARE(hint->text(), QString::fromStdString(ondavia::HintText(false, at, *record)));
    // The hint text is three lines.
    QCOMPARE(hint->text().split(QLatin1Char('\n')).size(), 3);
    const ondavia::HintPlace place =
        ondavia::DetailHintPlace(chart->x(), chart->y(), x, y, panel->width());
    QCOMPARE(hint->pos(), QPoint(place.left, place.top));
    // The pointed time is this window's own.
    QCOMPARE(Text(f->window->CentreTime()), Text(at));
    QCOMPARE(Text(f->pointed), Text(f->At(1800)));

    // Near the top edge the label drops below the pointer.
    f->MoveMouse(x, 40);
    // A pointer 40 px from the top puts the hint 20 px below it, not above.
    QCOMPARE(hint->y(), chart->y() + 40 + 20);
    // Near the right edge it stays inside the panel.
    f->MoveMouse(chart->PlotArea().right(), y);
    QVERIFY(hint->isVisible());
    // At the plot's right edge, the hint's left is clamped so its 220 px width ends at the panel's
    // edge.
    QCOMPARE(hint->x(), panel->width() - 220);

    // Left of the plotted span: hidden and emptied.
    f->MoveMouse(chart->PlotArea().left() - 20, y);
    // Left of the plotted area the hint is hidden and its text cleared. Moving back shows it
    // again.
    QVERIFY(!hint->isVisible());
    QVERIFY(hint->text().isEmpty());
    f->MoveMouse(x, y);
    QVERIFY(hint->isVisible());

    // Leaving the chart hides it.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(chart->Plot(), &leave);
    QVERIFY(!hint->isVisible());
    QVERIFY(hint->text().isEmpty());
}

void DetailWindowTest::printButtonOnlyWithAChartReport() {
    auto f = SecondsFile();
    QVERIFY(f->Open(1800));
    QToolButton* print = f->Button("SBtnChartPrint");
    QVERIFY(print);
    QCOMPARE(print->text(), QStringLiteral("출력"));
    // Print stays disabled until something is connected to ChartReportRequested.
    QVERIFY(!print->isEnabled());
    // The window is hidden and reopened after connecting, so the print button's state is set again
    // on showing.
    f->window->hide();

    std::optional<std::pair<DateTime, DateTime>> asked;
    QObject::connect(f->window.get(), &TFrmDTG_Detail::ChartReportRequested,
                     [&asked](DateTime min, DateTime max) {
                         asked = {min, max};
                     });
    QVERIFY(f->Open(1800));
    QVERIFY(print->isEnabled());
    // Right moves [1680, 1920] by 60, so the request must carry [1740, 1980].
    QTest::mouseClick(f->Button("SBtnRight"), Qt::LeftButton);
    QTest::mouseClick(print, Qt::LeftButton);
    QVERIFY(asked.has_value());
    QCOMPARE(Text(asked->first), Text(f->At(1740)));
    QCOMPARE(Text(asked->second), Text(f->At(1980)));
}

void DetailWindowTest::everyOpeningStartsAfresh() {
    auto f = SecondsFile();
    QVERIFY(f->Open(1800));
    // Next, a scroll and a visible hint leave state behind that reopening must clear.
    QTest::mouseClick(f->Button("SBtnNext"), Qt::LeftButton);
    f->Scroll()->setValue(5);
    f->MoveMouse(f->Chart()->width() / 2, f->Chart()->height() / 2);
    QVERIFY(f->Hint()->isVisible());
    QVERIFY(f->window->close());
    QVERIFY(!f->window->isVisible());

    // Another file is loaded in the meantime.
    f->loaded = ondavia::LoadRecordingBytes(
                    ondavia::test::SyntheticDayFile(1200, false),
                    [] {
                        ondavia::LoadOptions o;
                        o.upperName = "OTHER.TXT";
                        o.pivotYear = ondavia::CurrentYear();
                        return o;
                    }(),
                    f->recording)
                    .ok();
    QVERIFY(f->loaded);
    f->series = ondavia::BuildChartSeries(f->recording.table, false, ondavia::CurrentYear());
    // Hand passes the new recording and series to the window before it reopens.
    f->Hand();
    QVERIFY(f->Open(600));
    QCOMPARE(Text(f->window->SpanMin()), Text(f->At(480)));
    QCOMPARE(Text(f->window->SpanMax()), Text(f->At(720)));
    // Centre 600 gives [480, 720]. The scroll maximum is 1199 - 240 = 959.
    QCOMPARE(f->Scroll()->value(), 480);
    QCOMPARE(f->Scroll()->maximum(), 959);
    QCOMPARE(f->Chart()->PointCount(Series::Speed), 1200);
    QVERIFY(!f->Hint()->isVisible());
    // The span sits away from both file ends, so all six buttons are enabled.
    QCOMPARE(f->Enabled(), QStringLiteral("111111"));
}

void DetailWindowTest::showForOpensModallyWithItsTimes() {
    auto f = SecondsFile();
    // `pointed` is set to a different time to show that ShowFor uses its own argument.
    f->pointed = f->At(3000);  // not the time handed over
    bool checked = false;
    // A zero-delay timer runs inside ShowFor's modal loop. It records what the open window shows,
    // then closes it with Esc so ShowFor returns.
    QTimer::singleShot(0, this, [&] {
        checked = f->window->isVisible() && f->window->isModal() &&
                  Text(f->window->SpanMin()) == Text(f->At(780)) &&
                  Text(f->window->SpanMax()) == Text(f->At(1020));
        QTest::keyClick(f->window.get(), Qt::Key_Escape);
    });
    // The pointed time 900 gives the span [780, 1020] checked in the timer.
    const int result = f->window->ShowFor(f->Span().start, f->Span().end, f->At(900));
    QVERIFY(checked);
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!f->window->isVisible());
}

void DetailWindowTest::picturesArePaintedInColourAndGreyWhenDisabled() {
    using ondavia::gui::NavigationPicture;
    using ondavia::gui::ToolbarPicture;
    std::vector<QIcon> icons;
    // Assumes both icon enums run from 0 without gaps up to their last enumerator.
    for (int i = 0; i <= static_cast<int>(NavigationPicture::RightEnd); ++i)
        icons.push_back(ondavia::gui::NavigationIcon(static_cast<NavigationPicture>(i)));
    for (int i = 0; i <= static_cast<int>(ToolbarPicture::Folder); ++i)
        icons.push_back(ondavia::gui::ToolbarIcon(static_cast<ToolbarPicture>(i)));

    std::vector<QImage> seen;
    for (size_t i = 0; i < icons.size(); ++i) {
        for (int size : {16, 32, 48}) {
            const QImage normal = icons[i].pixmap(size, QIcon::Normal).toImage();
            const QImage disabled = icons[i].pixmap(size, QIcon::Disabled).toImage();
            QCOMPARE(normal.size(), QSize(size, size));
            int opaque = 0;
            bool coloured = false;
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    const QColor n = normal.pixelColor(x, y);
                    if (n.alpha() > 128) {
                        ++opaque;
                        coloured = coloured || n.red() != n.green() || n.green() != n.blue();
                    }
                    const QColor d = disabled.pixelColor(x, y);
                    // Any pixel the disabled icon draws must be grey, with its channels within 2
                    // of each other.
                    if (d.alpha() > 0)
                        QVERIFY2(
                            qAbs(d.red() - d.green()) <= 2 && qAbs(d.green() - d.blue()) <= 2,
                            qPrintable(QStringLiteral("picture %1 at %2,%3").arg(i).arg(x).arg(y)));
                }
            }
            // At least 5% of the pixels must be more than half opaque, which is 51 at 32 px. At
            // least one of them must have unequal channels, so the picture is in colour.
            QVERIFY2(opaque > size * size / 20, qPrintable(QString::number(i)));
            QVERIFY2(coloured, qPrintable(QString::number(i)));
            if (size == 32) seen.push_back(normal);
        }
    }
    // Each 32 px picture is compared with every other one, so no two icons may be identical.
    for (size_t a = 0; a < seen.size(); ++a)
        for (size_t b = a + 1; b < seen.size(); ++b)
            QVERIFY2(seen[a] != seen[b], qPrintable(QStringLiteral("%1 and %2").arg(a).arg(b)));
}

QTEST_MAIN(DetailWindowTest)
#include "detailwindow_test.moc"
