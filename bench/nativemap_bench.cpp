// The map drawn without a browser engine, 800 x 500 pixels, no tiles: one
// paint of the route of a full day of 1-second data and of eight hours of
// 0.01-second data (2 880 000 records), at the zoom that fits the route and
// zoomed in close on its middle (where nearly every point is kept but few
// are in view). Target: well under a frame (16 ms) for every case.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QImage>
#include <QPainter>

#include "core/data/recording.hpp"
#include "core/output/mappage.hpp"
#include "gui/views/nativemap.hpp"
#include "tests/support/synthetic.hpp"

namespace {

using namespace ondavia;

const Recording& Loaded(bool hundredths) {
    static const Recording day = test::SyntheticRecording(86'400, false);
    if (!hundredths) return day;
    static const Recording eight = test::SyntheticRecording(2'880'000, true);
    return eight;
}

// range(0): 0 a full day, 1 eight hours of hundredths; range(1): zoom steps
// in from the fitted view, about the route's middle point.
void BM_NativeMapPaint(benchmark::State& state) {
    const RowRoute route(Loaded(state.range(0) != 0).rows);
    gui::NativeMap map;
    map.SetTileUrl(QStringLiteral("{z}"));  // no address: nothing is fetched
    map.resize(800, 500);
    map.SetRoute(route.Positions(), true);
    if (state.range(1) > 0)
        map.SetView(route.At(route.size() / 2), map.Zoom() + static_cast<int>(state.range(1)));
    QImage image(800, 500, QImage::Format_ARGB32_Premultiplied);
    map.render(&image);  // the zoom's thinning, made once
    for (auto _ : state) {
        map.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["points"] = static_cast<double>(route.size());
    state.counters["zoom"] = map.Zoom();
}
BENCHMARK(BM_NativeMapPaint)
    ->Args({0, 0})
    ->Args({0, 6})
    ->Args({1, 0})
    ->Args({1, 8})
    ->Unit(benchmark::kMillisecond);

// What a wheel step costs: the new zoom's thinning and one paint.
void BM_NativeMapZoomStep(benchmark::State& state) {
    const RowRoute route(Loaded(state.range(0) != 0).rows);
    gui::NativeMap map;
    map.SetTileUrl(QStringLiteral("{z}"));
    map.resize(800, 500);
    map.SetRoute(route.Positions(), true);
    const int fitted = map.Zoom();
    QImage image(800, 500, QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        map.ZoomAbout(QPointF(400, 250), (step++ % 2 == 0) ? 1 : -1);
        map.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["points"] = static_cast<double>(route.size());
    state.counters["zoom"] = fitted;
}
BENCHMARK(BM_NativeMapZoomStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
