// The map for a full day of 1-second data (86 400 records):
//   the local page built from the rows and written to disk, target 200 ms;
//   the C++ side of one grid move (record lookup, info text, form command).
// The map drawn without a page, for a full day and for eight hours of
// 0.01-second data (2 880 000 records): the route's positions read from the
// rows and projected, then thinned to one point a pixel at the fitted zoom
// (what opening a file costs), and the thinning alone (what a zoom step costs).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/data/recording.hpp"
#include "core/output/mappage.hpp"
#include "core/output/webmercator.hpp"
#include "tests/support/synthetic.hpp"

namespace {

using namespace ondavia;

Recording& FullDay() {
    static Recording rec = test::SyntheticRecording(86'400, false);
    return rec;
}

void BM_WriteMapPageFullDay(benchmark::State& state) {
    Recording& rec = FullDay();
    const auto path = std::filesystem::temp_directory_path() / "ondavia-bench-map.html";
    MapPageOptions options;
    std::string content;
    if (const auto record = rec.table.Lookup(rec.rows.front().TimeText()))
        content = BuildMarkerContent(*record, 0);
    size_t points = 0;
    for (auto _ : state) {
        // As the viewer writes it: straight from the rows.
        const RowRoute route(rec.rows);
        points = route.size();
        if (!WriteMapPage(path, options, content, route)) state.SkipWithError("page not written");
    }
    state.counters["points"] = static_cast<double>(points);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_WriteMapPageFullDay)->Unit(benchmark::kMillisecond);

void BM_MapPageTextFullDay(benchmark::State& state) {
    const RoutePointTexts list = RoutePoints(FullDay().rows);
    for (auto _ : state)
        benchmark::DoNotOptimize(MapPageText({}, "x", list));
}
BENCHMARK(BM_MapPageTextFullDay)->Unit(benchmark::kMillisecond);

void BM_MarkerCommandPerGridMove(benchmark::State& state) {
    Recording& rec = FullDay();
    size_t row = 0;
    for (auto _ : state) {
        row = (row + 4099) % rec.rows.size();
        const auto record = rec.table.Lookup(rec.rows[row].TimeText());
        if (!record) continue;
        const TDTG_RECORD& r = *record;
        benchmark::DoNotOptimize(FormCommandScript(
            ShowMarkerCommand(MarkerLatLng(r.GpsY, r.GpsX), BuildMarkerContent(r, 0))));
    }
}
BENCHMARK(BM_MarkerCommandPerGridMove)->Unit(benchmark::kMicrosecond);

const Recording& EightHoursOfHundredths() {
    static const Recording rec = test::SyntheticRecording(2'880'000, true);
    return rec;
}

const Recording& Route(bool hundredths) {
    return hundredths ? EightHoursOfHundredths() : FullDay();
}

std::vector<WorldPoint> Projected(const std::vector<GeoPoint>& points) {
    std::vector<WorldPoint> world;
    world.reserve(points.size());
    for (const GeoPoint& p : points)
        world.push_back(ProjectToWorld(p, 0));
    return world;
}

// range(0): 0 a full day, 1 eight hours of hundredths.
void BM_NativeRouteOpen(benchmark::State& state) {
    const Recording& rec = Route(state.range(0) != 0);
    size_t points = 0, kept = 0;
    int zoom = 0;
    for (auto _ : state) {
        const std::vector<GeoPoint> positions = RowRoute(rec.rows).Positions();
        const std::vector<WorldPoint> world = Projected(positions);
        const GeoBounds b = BoundsOf(positions);
        zoom = FitZoom(b.southWest, b.northEast, 800, 500);
        const std::vector<std::uint32_t> thin = ThinRoute(world, zoom);
        points = positions.size();
        kept = thin.size();
        benchmark::DoNotOptimize(thin.data());
    }
    state.counters["points"] = static_cast<double>(points);
    state.counters["kept"] = static_cast<double>(kept);
    state.counters["zoom"] = zoom;
}
BENCHMARK(BM_NativeRouteOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// range(0) as above, range(1) the zoom.
void BM_NativeRouteThin(benchmark::State& state) {
    const Recording& rec = Route(state.range(0) != 0);
    const std::vector<WorldPoint> world = Projected(RowRoute(rec.rows).Positions());
    const int zoom = static_cast<int>(state.range(1));
    size_t kept = 0;
    for (auto _ : state) {
        const std::vector<std::uint32_t> thin = ThinRoute(world, zoom);
        kept = thin.size();
        benchmark::DoNotOptimize(thin.data());
    }
    state.counters["points"] = static_cast<double>(world.size());
    state.counters["kept"] = static_cast<double>(kept);
}
BENCHMARK(BM_NativeRouteThin)
    ->Args({0, 12})
    ->Args({0, 19})
    ->Args({1, 12})
    ->Args({1, 19})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
