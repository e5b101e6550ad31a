// The main window with a full day of 1-second data (86 400 records):
// from a double-click in the file list to a fully painted window (target
// 300 ms), and a pointer move over the chart with its hint (must never lag).
// The same with eight hours of 0.01-second data (2 880 000 records, generated
// here): painted window within 1.5 s, the process at most 450 MB, a replot of
// the chart at full span within 25 ms; and the painted window with the keyless
// map on, whose page carries the route of every record. The painted window
// includes the day summary and the events list beside the map (the synthetic
// day has about 10,000 behaviour events, far more than a real day); picking
// an event in the list moves the grid, the chart and the map and repaints
// (target 16 ms), as does a grid move with the chart's cursor following it.
#include <benchmark/benchmark.h>

#include <qcustomplot.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSlider>
#include <QTableWidget>
#include <QTemporaryDir>
#include <cstdio>

#include "gui/app/application.hpp"
#include "gui/app/appstate.hpp"
#include "gui/viewer/drivingday.hpp"
#include "gui/viewer/eventspanel.hpp"
#include "gui/viewer/mainwindow.hpp"
#include "gui/views/chartview.hpp"
#include "gui/views/mapview.hpp"
#include "tests/support/findchild.hpp"
#include "tests/support/synthetic.hpp"

namespace {

using namespace ondavia::gui;

struct WindowFixture {
    QTemporaryDir dir;
    AppState state;
    std::unique_ptr<TFrmOndavia> window;

    explicit WindowFixture(bool eightHours = false, bool withMap = false) {
        QDir(dir.path()).mkpath("data");
        const std::string day = eightHours ? ondavia::test::SyntheticDayFile(2'880'000, true)
                                           : ondavia::test::SyntheticDayFile(86'400, false);
        const char* const names[2] = {eightHours ? "20261210-BENCH001-C-01-AAAAAAA.TXT"
                                                 : "20261210-BENCH001-S-01-AAAAAAA.TXT",
                                      eightHours ? "20261210-BENCH001-C-02-AAAAAAA.TXT"
                                                 : "20261210-BENCH001-S-02-AAAAAAA.TXT"};
        for (const char* name : names) {
            QFile f(dir.filePath(QStringLiteral("data/") + name));
            f.open(QIODevice::WriteOnly);
            f.write(day.data(), static_cast<qint64>(day.size()));
        }
        LoadSettings(state, dir.path(), dir.filePath("ONDAVIA.INI"));
        state.ViewerSettings.DataFilePath = (dir.path() + "/data/").toStdString();
        if (withMap) {
            // The keyless map: its page is written with the route of every
            // record; the engine loads it in its own processes.
            state.ViewerSettings.GpsView = true;
            state.ViewerSettings.SelectMap = ondavia::kSelectMapKeyless;
            state.ViewerSettings.AppPath = QApplication::applicationDirPath().toStdString() + "/";
        }
        window = std::make_unique<TFrmOndavia>(state);
        if (withMap) {
            window->Map()->PageFolder = dir.path();
            window->Map()->FormShow();
        }
        window->show();
        window->LayoutMainWindow(QRect(0, 0, 1366, 738));
        QApplication::processEvents();
    }
};

// Each round double-clicks the other of the fixture's two files and paints
// the window.
void OpenFilesInTurn(benchmark::State& st, WindowFixture& fx) {
    int row = 1;
    for (auto _ : st) {
        ondavia::test::Child<QTableWidget>(*fx.window, "GridFileListView")->setCurrentCell(row, 0);
        fx.window->GridFileListViewDblClick();
        QApplication::processEvents();  // the chart replots on the next pass
        fx.window->repaint();
        row = 1 - row;
    }
}

void BM_DoubleClickToPaintedWindow(benchmark::State& st) {
    WindowFixture fx;
    OpenFilesInTurn(st, fx);
    st.counters["rows"] = static_cast<double>(fx.window->recording().rows.size());
}
BENCHMARK(BM_DoubleClickToPaintedWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

// Each round picks another event of the list, spread over the day, and
// paints the window: the grid, the chart's span and the status follow.
void BM_PickEventToPaintedWindow(benchmark::State& st) {
    WindowFixture fx;
    EventsPanel* events = fx.window->Events();
    const int count = static_cast<int>(events->ShownEntries().size());
    if (count == 0) {
        st.SkipWithError("no events in the day");
        return;
    }
    int i = 0;
    for (auto _ : st) {
        events->PickEntry(i);
        QApplication::processEvents();
        fx.window->repaint();
        i = (i + 997) % count;
    }
    st.counters["events"] = count;
}
BENCHMARK(BM_PickEventToPaintedWindow)->Unit(benchmark::kMillisecond)->Iterations(50);

// Resident and peak memory of the process, in MB.
double StatusMegabytes(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(static_cast<int>(qstrlen(field))).trimmed().split(' ')[0].toDouble() /
                   1024;
    return 0;
}

void BM_EightHoursToPaintedWindow(benchmark::State& st) {
    WindowFixture fx(true);
    OpenFilesInTurn(st, fx);
    st.counters["rows"] = static_cast<double>(fx.window->recording().rows.size());
    // rss: the window with the recording loaded; peak also counts the
    // fixture generating the file.
    st.counters["rss_MB"] = StatusMegabytes("VmRSS:");
    st.counters["peak_MB"] = StatusMegabytes("VmHWM:");
}
BENCHMARK(BM_EightHoursToPaintedWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EightHoursWithMapToPaintedWindow(benchmark::State& st) {
    WindowFixture fx(true, true);
    OpenFilesInTurn(st, fx);
    st.counters["map_ready"] = fx.state.MapReady ? 1 : 0;
    st.counters["rss_MB"] = StatusMegabytes("VmRSS:");
    st.counters["peak_MB"] = StatusMegabytes("VmHWM:");
}
BENCHMARK(BM_EightHoursWithMapToPaintedWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EightHoursReplotFullSpan(benchmark::State& st) {
    WindowFixture fx(true);
    ondavia::test::Child<QTableWidget>(*fx.window, "GridFileListView")->setCurrentCell(0, 0);
    fx.window->GridFileListViewDblClick();
    QApplication::processEvents();
    auto* chart = ondavia::test::Child<ondavia::gui::ChartView>(*fx.window, "ChartGraph");
    for (auto _ : st)
        chart->Plot()->replot(QCustomPlot::rpImmediateRefresh);
}
BENCHMARK(BM_EightHoursReplotFullSpan)->Unit(benchmark::kMillisecond)->Iterations(20);

// A grid move (or a pick from a list, or a click on the chart) to the
// repainted window: the grid, the status, the map marker and the chart's
// cursor line. Within the zoomed span only the cursor's layer is painted;
// `out_of_view` picks rows far apart at the 360 s (3 s) zoom, so that the span
// follows and the chart is replotted each time. Target: 16 ms.
void GridMoveToPaintedWindow(benchmark::State& st, bool eightHours) {
    WindowFixture fx(eightHours);
    const bool outOfView = st.range(0) != 0;
    auto* chart = ondavia::test::Child<ondavia::gui::ChartView>(*fx.window, "ChartGraph");
    auto* slider = ondavia::test::Child<QSlider>(*fx.window, "TBarChart");
    slider->setValue(outOfView ? slider->maximum() : 1);
    QApplication::processEvents();
    const int rows = static_cast<int>(fx.window->recording().rows.size());
    int row = rows / 3;
    int replots = 0;
    QObject::connect(chart->Plot(), &QCustomPlot::afterReplot, [&] { ++replots; });
    for (auto _ : st) {
        fx.window->FocusRecord(row);
        QApplication::processEvents();  // the queued replot and the paint
        // In view the cursor moves a few pixels each time.
        row = outOfView ? (row + rows / 7) % rows : (row + rows / 997) % rows;
    }
    st.counters["replots_per_move"] =
        static_cast<double>(replots) / static_cast<double>(st.iterations());
}

void BM_DayGridMoveToPaintedWindow(benchmark::State& st) { GridMoveToPaintedWindow(st, false); }
BENCHMARK(BM_DayGridMoveToPaintedWindow)
    ->ArgName("out_of_view")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60);

void BM_EightHoursGridMoveToPaintedWindow(benchmark::State& st) {
    GridMoveToPaintedWindow(st, true);
}
BENCHMARK(BM_EightHoursGridMoveToPaintedWindow)
    ->ArgName("out_of_view")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

void BM_PointerMoveWithHint(benchmark::State& st) {
    WindowFixture fx;
    const int width =
        ondavia::test::Child<ondavia::gui::ChartView>(*fx.window, "ChartGraph")->width();
    int x = 60;
    for (auto _ : st) {
        fx.window->ChartGraphMouseMove(x, 120);
        x = x + 7 < width - 60 ? x + 7 : 60;
    }
}
BENCHMARK(BM_PointerMoveWithHint)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    PrepareBrowserEngine();
    QApplication app(argc, argv);
    InstallFontSubstitutes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
