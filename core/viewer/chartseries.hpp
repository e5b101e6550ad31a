// The values every chart draws, computed once per loaded file: the time keys
// of the table's records in time order and the seven series values, already
// folded (distance) and capped (G). The main chart, the detailed graph and the
// chart report all read the same series; none of them copies it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/common/datetime.hpp"
#include "core/data/record.hpp"

namespace ondavia {

// Chart keys are seconds since 1970-01-01 of the recorded (local) time.
double ChartKeyFromDateTime(DateTime t);
DateTime DateTimeFromChartKey(double key);

// The seven values, in the order the charts draw them.
enum class ChartValue { Speed, Rpm, Engine, Brake, Distance, Gx, Gy };
inline constexpr int kChartValueCount = 7;

// Points per run of the level-of-detail summary.
inline constexpr size_t kSummaryRun = 64;

struct ChartSeries {
    bool hundredths = false;
    // Ascending keys; a record whose date-time text cannot be read is left off.
    std::vector<double> keys;
    // The values in the record's own types, so that an 8-hour 0.01-second
    // file costs what it must: read them as doubles through Value or Visit.
    std::vector<std::uint16_t> speed, rpm;
    std::vector<double> engine;
    std::vector<std::uint8_t> brake;    // the brake digit, drawn at 0.8 a step
    std::vector<std::int8_t> distance;  // the zigzag of the distance, -19 to 39
    std::vector<double> gx, gy;         // capped
    // The first and last plotted times, exactly as read (no key round trip).
    DateTime firstTime = 0;
    DateTime lastTime = 0;

    // The least and greatest value of each whole run of kSummaryRun points
    // (points [k * kSummaryRun, (k + 1) * kSummaryRun)); a span of millions
    // of points is drawn from these instead of from every point.
    struct Summary {
        std::vector<double> min, max;
    };
    std::array<Summary, kChartValueCount> summaries;

    size_t Size() const { return keys.size(); }
    bool Empty() const { return keys.empty(); }
    // Record spacing in key units: a second or a hundredth.
    double Spacing() const { return hundredths ? 0.01 : 1.0; }
    double Value(ChartValue v, size_t i) const;
    // Calls f(values, read) with the stored values of v and a function that
    // reads one of them as the double drawn; returns what f returns.
    template <class F>
    decltype(auto) Visit(ChartValue v, F&& f) const {
        const auto same = [](double x) { return x; };
        switch (v) {
            case ChartValue::Speed:
                return f(speed, [](std::uint16_t x) { return static_cast<double>(x); });
            case ChartValue::Rpm:
                return f(rpm, [](std::uint16_t x) { return static_cast<double>(x); });
            case ChartValue::Engine:
                return f(engine, same);
            case ChartValue::Brake:
                return f(brake, [](std::uint8_t x) { return x * 0.8; });
            case ChartValue::Distance:
                return f(distance, [](std::int8_t x) { return static_cast<double>(x); });
            case ChartValue::Gx:
                return f(gx, same);
            case ChartValue::Gy:
                break;
        }
        return f(gy, same);
    }
    const Summary& SummaryOf(ChartValue v) const { return summaries[static_cast<size_t>(v)]; }
    // Fills the summaries from the values (BuildChartSeries does it; a series
    // put together by hand calls it before it is drawn).
    void Summarise();
    size_t MemoryBytes() const;
};

// The table is sorted by time of day; a recording across midnight is put
// back in time order here (equal times keep their table order).
ChartSeries BuildChartSeries(const TDTG_CLASS& table, bool hundredths, int pivotYear);

// What lands on one pixel column: the least and greatest value, and the
// values of the first and last point in time order.
struct ColumnFold {
    double min = 0, max = 0, first = 0, last = 0;
    bool any = false;
};

// The pixel column of a key: lround((key - lower) * pixelsPerKey - 0.5),
// clamped to [0, width - 1]. The bar and line charts place a point this way.
long ColumnOfKey(double key, double lower, double pixelsPerKey, int width);

// Folds the points of one series with keys in [lower, upper] onto `width`
// pixel columns (pixelsPerKey = width / (upper - lower)); out gets `width`
// entries. A summary run whose first and last keys land on the same column is
// taken whole, so the cost follows the number of columns and runs, not of
// points.
void FoldColumns(const ChartSeries& series, ChartValue value, double lower, double upper, int width,
                 std::vector<ColumnFold>& out);

// The index range [first, last) of the points with keys in [lower, upper].
struct IndexRange {
    size_t first = 0, last = 0;
    size_t Size() const { return last - first; }
};
IndexRange PointsInSpan(const std::vector<double>& keys, double lower, double upper);

}  // namespace ondavia
