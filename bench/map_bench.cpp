// The map for a full day of 1-second data (86 400 records):
//   the local page built from the rows and written to disk, target 200 ms;
//   the C++ side of one grid move (record lookup, info text, form command).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "core/data/recording.hpp"
#include "core/output/mappage.hpp"
#include "tests/support/synthetic.hpp"

namespace {

using namespace ondavia;

Recording& FullDay() {
    static Recording rec = [] {
        LoadOptions options;
        options.upperName = "20261210-BENCH001-S-01-AAAAAAA.TXT";
        options.pivotYear = 2026;
        Recording r;
        LoadRecordingBytes(test::SyntheticDayFile(86'400, false), options, r);
        return r;
    }();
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

}  // namespace

BENCHMARK_MAIN();
