// The chart linked to the grid and moved by the mouse: the grid's current
// record as a cursor line (on the main chart and the detailed graph), a
// click picking the record under the pointer, a double-click still opening
// the detailed graph, the wheel stepping through the zoom levels around the
// pointer, a drag panning by the scroll bar's steps, the window following a
// record out of view, and event moments marked.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QSlider>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>
#include <memory>

#include <qcustomplot.h>

#include "core/common/settings.hpp"
#include "core/viewer/chartcursor.hpp"
#include "core/viewer/chartzoom.hpp"
#include "core/viewer/eventlist.hpp"
#include "gui/app/application.hpp"
#include "gui/app/appstate.hpp"
#include "gui/app/services.hpp"
#include "gui/viewer/chartpanel.hpp"
#include "gui/viewer/mainwindow.hpp"
#include "gui/viewer/recordgridmodel.hpp"
#include "gui/views/chartview.hpp"
#include "gui/views/detailwindow.hpp"
#include "tests/support/findchild.hpp"
#include "tests/support/synthetic.hpp"

using namespace ondavia;
using namespace ondavia::gui;
using ondavia::test::Child;

namespace {

const QColor kCursorColour(0, 140, 60);

// The main window over a 1-second file of `seconds` + 1 records from
// midnight (slider Max 4 for 5000 s: 360, 1800 and 3600 s windows).
struct Fixture {
    QTemporaryDir dir;
    AppState state;
    std::unique_ptr<TFrmOndavia> window;

    explicit Fixture(int seconds = 5000, bool hundredths = false) {
        LoadSettings(state, dir.path(), dir.filePath("ONDAVIA.INI"));
        state.ViewerSettings.DataFilePath = (dir.path() + "/data/").toStdString();
        QDir(dir.path()).mkpath("data");
        const std::string bytes = ondavia::test::SyntheticDayFile(seconds + 1, hundredths);
        QFile f(dir.filePath(hundredths ? "data/20261210-12345678-C-01-ABCDEFG.TXT"
                                        : "data/20261210-12345678-S-01-ABCDEFG.TXT"));
        f.open(QIODevice::WriteOnly);
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        f.close();
        window = std::make_unique<TFrmOndavia>(state);
        window->show();
        window->LayoutMainWindow(QRect(0, 0, 1366, 738));
        QApplication::processEvents();
    }
    TFrmOndavia& w() { return *window; }
    ChartView* chart() { return Child<ChartView>(*window, "ChartGraph"); }
    QSlider* slider() { return Child<QSlider>(*window, "TBarChart"); }
    QScrollBar* scroll() { return Child<QScrollBar>(*window, "ScrBarChart"); }
    int gridRow() { return Child<QTableView>(*window, "GridTextView")->currentIndex().row(); }
    DateTime Row(int row) { return *RowTime(window->recording().rows, row, CurrentYear()); }
    // The first pixel whose time is at or after t.
    int XOf(DateTime t) {
        for (int x = 0; x < chart()->width(); ++x)
            if (chart()->TimeAtX(x) >= t) return x;
        return -1;
    }
};

void Wheel(ChartView* chart, QPoint at, int notches) {
    QWidget* plot = chart->Plot();
    QWheelEvent e(QPointF(at), QPointF(plot->mapToGlobal(at)), QPoint(), QPoint(0, 120 * notches),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(plot, &e);
}

QColor PixelAt(ChartView* chart, int x, int y) { return chart->grab().toImage().pixelColor(x, y); }

}  // namespace

class ChartNavigationTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        InstallFontSubstitutes();
        SetMessageHook([](const QString&, const QString&) { return false; });
    }

    // The grid's current row is drawn where the chart puts its time, moving
    // it repaints only the cursor's layer (no replot of the series), and
    // letting the file go takes the cursor away.
    void gridRowDrawsTheCursor() {
        Fixture fx;
        ChartView* chart = fx.chart();
        QCOMPARE(fx.gridRow(), 0);
        QCOMPARE(*chart->CursorTime(), fx.Row(0));
        int replots = 0;
        QObject::connect(chart->Plot(), &QCustomPlot::afterReplot, [&] { ++replots; });
        const int mid = chart->PlotArea().center().y();
        for (int row : {1200, 2500, 4999}) {
            fx.w().FocusRecord(row);
            QApplication::processEvents();
            QCOMPARE(*chart->CursorTime(), fx.Row(row));
            const int x = *chart->CursorX();
            QVERIFY(std::abs(x - chart->XAtTime(fx.Row(row))) <= 1.0);
            QCOMPARE(PixelAt(chart, x, mid), kCursorColour);
        }
        QCOMPARE(replots, 0);
        fx.w().ClearView();
        QVERIFY(!chart->CursorTime());
        QVERIFY(!chart->CursorX());
    }

    // A click picks the record under the pointer; over the axis labels
    // nothing is picked.
    void chartClickMovesTheGrid() {
        Fixture fx;
        ChartView* chart = fx.chart();
        const int mid = chart->PlotArea().center().y();
        for (int second : {700, 3210, 4999}) {
            const int x = fx.XOf(AddMilliseconds(second * 1000LL + 300, fx.Row(0)));
            QTest::mouseClick(chart->Plot(), Qt::LeftButton, {}, QPoint(x, mid));
            const int second0 = SecondsBetween(
                fx.Row(0), PointerAt(false, chart->TimeAtX(x), CurrentYear()).pointerTime);
            QCOMPARE(fx.gridRow(), second0);
            QCOMPARE(fx.w().Shown().CurrentRecord(), second0);
            QCOMPARE(fx.w().StatusText(4),
                     QStringLiteral("현재 레코드 : %1").arg(GroupDigits(second0 + 1)));
            QCOMPARE(*chart->CursorTime(), fx.Row(second0));
        }
        const int before = fx.gridRow();
        QTest::mouseClick(chart->Plot(), Qt::LeftButton, {}, QPoint(2, mid));
        QCOMPARE(fx.gridRow(), before);
    }

    // A double-click still opens the detailed graph at the pointed time; its
    // first click moved the grid to the same record and the release ending
    // it moves nothing. The detailed graph shows the cursor there.
    void doubleClickOpensTheDetailedGraphOnTheClickedRecord() {
        QTemporaryDir dir;
        const QString data = dir.filePath("data/");
        QVERIFY(QDir().mkpath(data));
        const std::string bytes = ondavia::test::SyntheticDayFile(5001, false);
        QFile f(data + "20261210-BENCH001-S-01-AAAAAAA.TXT");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        f.close();
        const QString ini = dir.filePath("ONDAVIA.INI");
        QVERIFY(WriteSettingString(ini.toStdString(), kSectionPathname, kKeyDataFilePath,
                                   data.toStdString()));
        Application app(dir.path(), ini);
        TFrmOndavia* w = app.FrmOndavia();
        app.Show();
        QApplication::processEvents();
        QVERIFY(w->Shown().IsShown());
        ChartView* chart = Child<ChartView>(*w, "ChartGraph");
        const DateTime start = w->Shown().Span().start;
        const QPoint at(chart->PlotArea().left() + chart->PlotArea().width() * 3 / 5,
                        chart->PlotArea().center().y());
        const DateTime pointed =
            PointerAt(false, chart->TimeAtX(at.x()), CurrentYear()).pointerTime;
        const int row = SecondsBetween(start, pointed);

        int opened = 0;
        std::optional<DateTime> detailCursor;
        DateTime detailCentre = 0;
        bool cursorDrawn = false;
        // The window is modal: it is looked at from a timer while it is open.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!app.DetailGraph()->isVisible()) return;
            ++opened;
            ChartView* detail = app.DetailGraph()->Chart();
            detailCursor = detail->CursorTime();
            detailCentre = app.DetailGraph()->CentreTime();
            if (const std::optional<int> x = detail->CursorX())
                cursorDrawn = PixelAt(detail, *x, detail->PlotArea().center().y()) == kCursorColour;
            app.DetailGraph()->close();
        });
        watch.start(10);
        QTest::mousePress(chart->Plot(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(chart->Plot(), Qt::LeftButton, {}, at);
        QCOMPARE(w->Shown().CurrentRecord(), row);
        QTest::mouseDClick(chart->Plot(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(chart->Plot(), Qt::LeftButton, {}, at);
        QCOMPARE(opened, 1);
        QCOMPARE(detailCentre, pointed);
        QVERIFY(detailCursor);
        QCOMPARE(SecondsBetween(start, *detailCursor), row);
        QVERIFY(cursorDrawn);
        QCOMPARE(w->Shown().CurrentRecord(), row);
        // The next single click is a click of its own again.
        const QPoint other(chart->PlotArea().left() + chart->PlotArea().width() / 5, at.y());
        QTest::mouseClick(chart->Plot(), Qt::LeftButton, {}, other);
        QVERIFY(w->Shown().CurrentRecord() < row);
    }

    // Each notch moves the slider one position; the span, the scroll bar's
    // range, steps and position follow as the slider would set them, and the
    // time under the pointer stays within one step.
    void wheelZoomFollowsTheZoomTable() {
        Fixture fx;  // 5000 s: Max 4
        ChartView* chart = fx.chart();
        QCOMPARE(fx.slider()->maximum(), 4);
        QCOMPARE(fx.slider()->value(), 1);
        const DateTime start = fx.w().Shown().Span().start;
        const int x = chart->PlotArea().left() + chart->PlotArea().width() * 2 / 3;
        const QPoint at(x, chart->PlotArea().center().y());
        struct Step {
            int notches, position, window, small, large;
        } steps[] = {{1, 2, 3600, 600, 3600}, {1, 3, 1800, 300, 360},  {1, 4, 360, 60, 180},
                     {1, 4, 360, 60, 180},    {-1, 3, 1800, 300, 360}, {-1, 2, 3600, 600, 3600},
                     {-1, 1, 5000, 600, 3600}};
        for (const Step& s : steps) {
            const DateTime pointedBefore = chart->TimeAtX(x);
            Wheel(chart, at, s.notches);
            QCOMPARE(fx.slider()->value(), s.position);
            QCOMPARE(fx.w().WindowLength(), s.window);
            QCOMPARE(SecondsBetween(chart->SpanMin(), chart->SpanMax()), s.window);
            QCOMPARE(fx.scroll()->singleStep(), s.small);
            QCOMPARE(fx.scroll()->pageStep(), s.large);
            if (s.position > 1) {
                QCOMPARE(fx.scroll()->maximum(), 5000 - s.window);
                QCOMPARE(fx.scroll()->value(), SecondsBetween(start, chart->SpanMin()));
                QVERIFY(fx.scroll()->isEnabled());
            } else {
                QVERIFY(!fx.scroll()->isEnabled());
            }
            const double kept = std::abs(chart->TimeAtX(x) - pointedBefore) * 86400.0;
            QVERIFY2(kept <= s.small, qPrintable(QString::number(kept)));
        }
        // The slider then keeps working as before, from the wheel's span.
        Wheel(chart, at, 2);
        const DateTime left = chart->SpanMin();
        fx.slider()->setValue(4);
        QCOMPARE(chart->SpanMin(), left);
        QCOMPARE(SecondsBetween(chart->SpanMin(), chart->SpanMax()), 360);
    }

    // A drag pans by whole arrow steps of the scroll bar, and the span is
    // the scroll bar's; the drag's release picks no record.
    void dragPansByScrollSteps() {
        Fixture fx;
        ChartView* chart = fx.chart();
        fx.slider()->setValue(4);  // 360 s, arrow step 60 s
        fx.scroll()->setValue(2000);
        const DateTime start = fx.w().Shown().Span().start;
        const int row = fx.gridRow();
        const int y = chart->PlotArea().center().y();
        const int x0 = chart->PlotArea().center().x();
        const double pixelsPerSecond = chart->PlotArea().width() / 360.0;
        QTest::mousePress(chart->Plot(), Qt::LeftButton, {}, QPoint(x0, y));
        struct Move {
            double seconds;  // the pointer's way to the right, in seconds of the chart
            int position;
        } moves[] = {{20, 2000}, {40, 1940}, {-100, 2120}, {200, 1820}};
        for (const Move& m : moves) {
            const int x = x0 + static_cast<int>(std::lround(m.seconds * pixelsPerSecond));
            QTest::mouseMove(chart->Plot(), QPoint(x, y));
            QCOMPARE(fx.scroll()->value(), m.position);
            QCOMPARE(SecondsBetween(start, chart->SpanMin()), m.position);
            QCOMPARE(SecondsBetween(chart->SpanMin(), chart->SpanMax()), 360);
        }
        QTest::mouseRelease(chart->Plot(), Qt::LeftButton, {},
                            QPoint(x0 + static_cast<int>(200 * pixelsPerSecond), y));
        QCOMPARE(fx.gridRow(), row);
        QCOMPARE(fx.slider()->value(), 4);
        // At the whole file there is nothing to pan.
        fx.slider()->setValue(1);
        QTest::mousePress(chart->Plot(), Qt::LeftButton, {}, QPoint(x0, y));
        QTest::mouseMove(chart->Plot(), QPoint(x0 + 200, y));
        QTest::mouseRelease(chart->Plot(), Qt::LeftButton, {}, QPoint(x0 + 200, y));
        QCOMPARE(chart->SpanMin(), start);
        QCOMPARE(chart->SpanMax(), fx.w().Shown().Span().end);
    }

    // A current record out of the zoomed span brings the span to it,
    // keeping the zoom level; the slider and scroll bar follow.
    void spanFollowsACurrentRecordOutOfView() {
        Fixture fx;
        ChartView* chart = fx.chart();
        fx.slider()->setValue(4);
        const DateTime start = fx.w().Shown().Span().start;
        struct Case {
            int row, position;
        } cases[] = {{100, 0}, {3000, 2820}, {3100, 2820}, {4990, 4640}, {10, 0}};
        for (const Case& c : cases) {
            fx.w().FocusRecord(c.row);
            QVERIFY(fx.Row(c.row) >= chart->SpanMin() && fx.Row(c.row) <= chart->SpanMax());
            QCOMPARE(fx.scroll()->value(), c.position);
            QCOMPARE(SecondsBetween(start, chart->SpanMin()), c.position);
            QCOMPARE(fx.slider()->value(), 4);
            QCOMPARE(fx.w().WindowLength(), 360);
            QVERIFY(chart->CursorX());
        }
    }

    // Event moments are marked where their rows' times are, and go with the file.
    void eventMomentsAreMarkedAndCleared() {
        Fixture fx;
        ChartView* chart = fx.chart();
        ChartPanel* panel = fx.w().Charts();
        std::vector<EventEntry> entries(3);
        entries[0].row = 4000;
        entries[1].row = 1000;
        entries[2].row = 999999;  // no such row: left off
        panel->SetEventMoments(entries);
        QCOMPARE(chart->MarkTimes().size(), size_t{2});
        QCOMPARE(chart->MarkTimes()[0], fx.Row(1000));
        QCOMPARE(chart->MarkTimes()[1], fx.Row(4000));
        const QImage image = chart->grab().toImage();
        const QRect area = chart->PlotArea();
        for (int row : {1000, 4000}) {
            const int x = static_cast<int>(std::lround(chart->XAtTime(fx.Row(row))));
            const QColor flag = image.pixelColor(x, area.top() + 2);
            QVERIFY2(
                flag.red() > 200 && flag.green() > 90 && flag.green() < 150 && flag.blue() < 60,
                qPrintable(flag.name()));
        }
        panel->SetEventMoments({});
        QVERIFY(chart->MarkTimes().empty());
        panel->SetEventMoments(entries);
        fx.w().Shown().Release();
        QVERIFY(chart->MarkTimes().empty());
    }

    // In a 0.01-second file a click picks the row of the pointed hundredth.
    void hundredthsClickPicksTheHundredth() {
        Fixture fx(800, true);
        ChartView* chart = fx.chart();
        const int x = fx.XOf(AddMilliseconds(3456, fx.Row(0)));
        QTest::mouseClick(chart->Plot(), Qt::LeftButton, {},
                          QPoint(x, chart->PlotArea().center().y()));
        const DateTime pointed = PointerAt(true, chart->TimeAtX(x), CurrentYear()).pointerTime;
        QCOMPARE(fx.gridRow(), MillisecondsBetween(fx.Row(0), pointed) / 10);
        QCOMPARE(*chart->CursorTime(), fx.Row(fx.gridRow()));
    }
};

QTEST_MAIN(ChartNavigationTest)
#include "chartnavigation_test.moc"
