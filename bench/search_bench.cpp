// Each of the ten record checks over a full day of 1-second rows (86 400),
// counting only: target 20 ms each.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "core/data/recording.hpp"
#include "core/search/recordsearch.hpp"
#include "tests/support/synthetic.hpp"

namespace {

using namespace ondavia;

// Returns a copy of the rows only; the rest of the Recording is dropped.
GridRows FullDay() {
    LoadOptions options;
    options.upperName = "20261210-BENCH001-S-01-AAAAAAA.TXT";
    options.pivotYear = 2026;
    Recording rec;
    LoadRecordingBytes(test::SyntheticDayFile(86'400, false), options, rec);
    return rec.rows;
}

void BM_Search(benchmark::State& state) {
    // Static, so the day is loaded once and shared by all ten cases.
    static const GridRows rows = FullDay();
    // range(0) runs from 1 to 10 and is cast straight to SearchKind.
    const auto kind = static_cast<SearchKind>(state.range(0));
    SearchOptions options;
    options.stateChoice = 5;
    // RpmBand gets "2000" and every other kind "100".
    options.reference = kind == SearchKind::RpmBand ? "2000" : "100";
    size_t hits = 0;
    for (auto _ : state) {
        SearchRun run = RunSearch(rows, kind, options);
        hits = run.hits.size();
        benchmark::DoNotOptimize(run.counter1);
    }
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_Search)->DenseRange(1, 10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
