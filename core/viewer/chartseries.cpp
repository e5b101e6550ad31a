/*
 * Builds the chart's column-wise series from the record table, summarises each value in runs of
 * points, and folds any key span onto pixel columns. BuildChartSeries reads the records once and,
 * only when the table is out of key order, moves every column by one shared sort order. It then
 * calls Summarise. FoldColumns needs ascending keys and summaries that match the values. Visit
 * gives each value's stored vector with a function that reads it as a double, so one loop body
 * serves every value type.
 */
#include "core/viewer/chartseries.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>

#include "core/viewer/chartzoom.hpp"

namespace ondavia {

namespace {
constexpr double kUnixEpochDay = 25569.0;  // 1970-01-01 as a day count
constexpr double kSecondsPerDay = 86400.0;

// Puts v in the order of `order` (order[i] is the old index of new item i).
template <class T>
void Permute(std::vector<T>& v, const std::vector<std::uint32_t>& order) {
    // order must hold every old index once. Example: order {2, 0, 1} on {a, b, c} gives {c, a, b}.
    std::vector<T> sorted(v.size());
    for (size_t i = 0; i < order.size(); ++i)
        sorted[i] = v[order[i]];
    v.swap(sorted);
}

// Calls f on the keys and on every value column.
template <class F>
void ForEachColumn(ChartSeries& s, F&& f) {
    // A column left out here would not be reserved or sorted with the keys, and would fall out of
    // step with them.
    f(s.keys);
    f(s.speed);
    f(s.rpm);
    f(s.engine);
    f(s.brake);
    f(s.distance);
    f(s.gx);
    f(s.gy);
}
}  // namespace

// Example: a DateTime of 25570.5 gives 1.5 * 86400 = 129600 seconds.
double ChartKeyFromDateTime(DateTime t) { return (t - kUnixEpochDay) * kSecondsPerDay; }

DateTime DateTimeFromChartKey(double key) { return key / kSecondsPerDay + kUnixEpochDay; }

double ChartSeries::Value(ChartValue v, size_t i) const {
    return Visit(v, [i](const auto& values, auto read) { return read(values[i]); });
}

void ChartSeries::Summarise() {
    // Only whole runs get an entry. Example: 200 points give 3 runs covering points 0 to 191, and
    // the last 8 points have no summary.
    const size_t runs = keys.size() / kSummaryRun;
    for (int k = 0; k < kChartValueCount; ++k) {
        const auto value = static_cast<ChartValue>(k);
        Summary& s = summaries[static_cast<size_t>(k)];
        s.min.assign(runs, 0);
        s.max.assign(runs, 0);
        Visit(value, [&s, runs](const auto& values, auto read) {
            // The size check stops at a value column shorter than the keys, leaving its remaining
            // entries at 0.
            for (size_t r = 0; r < runs && (r + 1) * kSummaryRun <= values.size(); ++r) {
                double lo = read(values[r * kSummaryRun]), hi = lo;
                for (size_t i = r * kSummaryRun + 1; i < (r + 1) * kSummaryRun; ++i) {
                    const double v = read(values[i]);
                    lo = std::min(lo, v);
                    hi = std::max(hi, v);
                }
                s.min[r] = lo;
                s.max[r] = hi;
            }
        });
    }
}

size_t ChartSeries::MemoryBytes() const {
    // Capacity rather than size, so reserved but unused room is counted too.
    size_t bytes = keys.capacity() * sizeof(double);
    for (int k = 0; k < kChartValueCount; ++k) {
        const auto value = static_cast<ChartValue>(k);
        bytes += Visit(
            value, [](const auto& values, auto) { return values.capacity() * sizeof(values[0]); });
        const Summary& s = SummaryOf(value);
        bytes += (s.min.capacity() + s.max.capacity()) * sizeof(double);
    }
    return bytes;
}

ChartSeries BuildChartSeries(const TDTG_CLASS& table, bool hundredths, int pivotYear) {
    ChartSeries s;
    s.hundredths = hundredths;
    // A negative Count is taken as no records.
    const size_t count = static_cast<size_t>(std::max(0, table.Count()));
    ForEachColumn(s, [count](auto& column) { column.reserve(count); });

    // One pass in table order. The first plotted time is the earliest key's
    // first record, the last the latest key's last record: where a stable
    // sort by key puts them.
    bool ascending = true;
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < count; ++i) {
        std::optional<DateTime> t = table.ItemDateTime(static_cast<int>(i), pivotYear);
        // A record whose date-time cannot be read is skipped in every column, so all columns keep
        // the same length as keys.
        if (!t) continue;
        const TDTG_CLASS::ChartFields r = table.ItemChartFields(static_cast<int>(i));
        const double key = ChartKeyFromDateTime(*t);
        // A single step backwards marks the table as unordered, and only then does the sort below
        // run.
        if (!s.keys.empty() && key < s.keys.back()) ascending = false;
        // Strict < keeps the first record of the lowest key, while >= below keeps the last record
        // of the highest key. A stable sort puts these two records at the ends.
        if (key < lowest) {
            lowest = key;
            s.firstTime = *t;
        }
        if (key >= highest) {
            highest = key;
            s.lastTime = *t;
        }
        s.keys.push_back(key);
        s.speed.push_back(r.Speed);
        s.rpm.push_back(r.RPM);
        s.engine.push_back(r.Engine);
        s.brake.push_back(r.Brake);
        s.distance.push_back(static_cast<std::int8_t>(DistanceZigzag(r.Km)));
        s.gx.push_back(CapG(r.Gx));
        s.gy.push_back(CapG(r.Gy));
    }
    if (!ascending) {
        // An index order is sorted instead of the columns, so every column moves by the same
        // permutation. stable_sort keeps records with equal keys in table order.
        std::vector<std::uint32_t> order(s.keys.size());
        std::iota(order.begin(), order.end(), 0u);
        std::stable_sort(order.begin(), order.end(),
                         [&s](std::uint32_t a, std::uint32_t b) { return s.keys[a] < s.keys[b]; });
        ForEachColumn(s, [&order](auto& column) { Permute(column, order); });
    }
    // Records left off leave spare room behind.
    if (s.keys.size() < count) ForEachColumn(s, [](auto& column) { column.shrink_to_fit(); });
    // The summaries are filled after sorting, because runs are taken over the final order.
    s.Summarise();
    return s;
}

long ColumnOfKey(double key, double lower, double pixelsPerKey, int width) {
    // Column c takes keys from c / pixelsPerKey up to (c + 1) / pixelsPerKey. Example with
    // pixelsPerKey 2: key 0.25 gives lround(0) = 0, and key 0.5 gives lround(0.5) = 1. An edge key
    // rounds away from zero into the later column.
    const long c = std::lround((key - lower) * pixelsPerKey - 0.5);
    return std::clamp(c, 0L, static_cast<long>(width) - 1);
}

IndexRange PointsInSpan(const std::vector<double>& keys, double lower, double upper) {
    // Needs ascending keys; lower_bound and upper_bound make both ends of the span inclusive.
    const auto first = std::lower_bound(keys.begin(), keys.end(), lower);
    const auto last = std::upper_bound(first, keys.end(), upper);
    return {static_cast<size_t>(first - keys.begin()), static_cast<size_t>(last - keys.begin())};
}

namespace {

// Least, greatest, first and last of values[first, last) (a non-empty range),
// whole summary runs taken from the summary.
template <class Values, class Read>
ColumnFold FoldRange(const Values& values, Read read, const ChartSeries::Summary& summary,
                     size_t first, size_t last) {
    const double v0 = read(values[first]);
    // first and last take the range's end points, so last must be greater than first.
    ColumnFold f{v0, v0, v0, read(values[last - 1]), true};
    auto point = [&f](double v) {
        f.min = std::min(f.min, v);
        f.max = std::max(f.max, v);
    };
    size_t i = first;
    // Point by point up to a run boundary, then whole runs from the summary, then the tail.
    // Example: [10, 200) reads points 10 to 63, runs 64 to 127 and 128 to 191, then points 192 to
    // 199.
    for (; i < last && i % kSummaryRun != 0; ++i)
        point(read(values[i]));
    // A run without a summary entry is left to the point-by-point loop that follows.
    for (; i + kSummaryRun <= last && i / kSummaryRun < summary.min.size(); i += kSummaryRun) {
        f.min = std::min(f.min, summary.min[i / kSummaryRun]);
        f.max = std::max(f.max, summary.max[i / kSummaryRun]);
    }
    for (; i < last; ++i)
        point(read(values[i]));
    return f;
}

}  // namespace

void FoldColumns(const ChartSeries& series, ChartValue value, double lower, double upper, int width,
                 std::vector<ColumnFold>& out) {
    // out gets width entries, with any false on each column that no point reaches; a negative
    // width gives none.
    out.assign(static_cast<size_t>(std::max(0, width)), ColumnFold{});
    // !(upper > lower) also rejects NaN bounds.
    if (width <= 0 || !(upper > lower)) return;
    const double pixelsPerKey = width / (upper - lower);
    const std::vector<double>& keys = series.keys;
    const ChartSeries::Summary& summary = series.SummaryOf(value);
    const IndexRange span = PointsInSpan(keys, lower, upper);

    // Columns only grow with the key, so each column holds one index range:
    // its end is found by a search near the column's edge, then settled with
    // ColumnOfKey itself so that rounding never moves a point.
    const auto keyAt = [&keys](size_t i) { return keys.begin() + static_cast<std::ptrdiff_t>(i); };
    size_t begin = span.first;
    for (int c = 0; c < width && begin < span.last; ++c) {
        size_t end = span.last;
        if (c + 1 < width) {
            // edge is the key where column c + 1 starts.
            const double edge = lower + (c + 1) / pixelsPerKey;
            end = static_cast<size_t>(std::lower_bound(keyAt(begin), keyAt(span.last), edge) -
                                      keys.begin());
            // The search result is then moved until ColumnOfKey agrees with it, so a point is
            // never put in a column other than its own.
            while (end < span.last && ColumnOfKey(keys[end], lower, pixelsPerKey, width) <= c)
                ++end;
            while (end > begin && ColumnOfKey(keys[end - 1], lower, pixelsPerKey, width) > c)
                --end;
        }
        if (end > begin)
            out[static_cast<size_t>(c)] = series.Visit(value, [&](const auto& values, auto read) {
                return FoldRange(values, read, summary, begin, end);
            });
        // The next column starts where this one ended, so each point is folded once. The last
        // column takes every remaining point in the span.
        begin = end;
    }
}

}  // namespace ondavia
