// The eleven driving behaviours over a full day of 1-second data (86 400
// records) and eight hours of 0.01-second data (2 880 000 records), beside
// the load of the same files: the behaviours must cost well under the load.
#include <benchmark/benchmark.h>

#include <string>

#include "core/data/recording.hpp"
#include "core/driving/behaviours.hpp"
#include "tests/support/synthetic.hpp"

namespace {

using namespace ondavia;

// One record a second for a day gives 86 400 records; eight hours at a hundredth of a second gives
// 8 × 3 600 × 100 = 2 880 000.
constexpr int kDay = 86'400;
constexpr int kEightHoursOfHundredths = 2'880'000;

// The function-local static builds the synthetic file on first use only, so both benchmarks share
// it and its generation is never timed.
const std::string& DayBytes() {
    static const std::string day = test::SyntheticDayFile(kDay, false);
    return day;
}
const std::string& EightHourBytes() {
    static const std::string eight = test::SyntheticDayFile(kEightHoursOfHundredths, true);
    return eight;
}
const std::string& FileBytes(bool hundredths) { return hundredths ? EightHourBytes() : DayBytes(); }

// The name and the hundredths flag must agree with the bytes that FileBytes picks for the same
// flag.
LoadOptions Options(bool hundredths) {
    LoadOptions options;
    options.upperName =
        hundredths ? "20261210-BENCH001-C-01-AAAAAAA.TXT" : "20261210-BENCH001-S-01-AAAAAAA.TXT";
    options.hundredths = hundredths;
    options.pivotYear = 2026;
    return options;
}

Recording Load(bool hundredths) {
    Recording r;
    LoadRecordingBytes(FileBytes(hundredths), Options(hundredths), r);
    return r;
}
// Each branch has its own static, so asking for the day never loads the eight-hour file, and each
// is loaded once.
const Recording& Loaded(bool hundredths) {
    if (hundredths) {
        static const Recording eight = Load(true);
        return eight;
    }
    static const Recording day = Load(false);
    return day;
}

// range(0) is 0 for the day and 1 for eight hours; the load stays outside the timed loop.
void BM_Behaviours(benchmark::State& state) {
    const bool hundredths = state.range(0) != 0;
    const Recording& rec = Loaded(hundredths);
    const DrivingThresholds thresholds;
    DrivingReport report;
    for (auto _ : state) {
        report = FindBehaviours(rec.rows, VehicleClass::Taxi, thresholds);
        benchmark::DoNotOptimize(report.figures.speedSum);
    }
    // The counters come from the last iteration's report, read after the loop.
    state.counters["records"] = static_cast<double>(rec.rows.size());
    state.counters["seconds"] = static_cast<double>(report.figures.samples);
    state.counters["events"] = static_cast<double>(report.events.size());
}
BENCHMARK(BM_Behaviours)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state) {
    const bool hundredths = state.range(0) != 0;
    const std::string& bytes = FileBytes(hundredths);
    for (auto _ : state) {
        // The Recording is built inside the loop, so its allocation is timed in every iteration.
        Recording r;
        LoadRecordingBytes(bytes, Options(hundredths), r);
        benchmark::DoNotOptimize(r.rows.size());
    }
}
BENCHMARK(BM_Load)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
