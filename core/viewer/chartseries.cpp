#include "viewer/chartseries.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>

#include "viewer/chartzoom.hpp"

namespace ondavia {

namespace {
constexpr double kUnixEpochDay = 25569.0;  // 1970-01-01 as a day count
constexpr double kSecondsPerDay = 86400.0;

// Puts v in the order of `order` (order[i] is the old index of new item i).
void Permute(std::vector<double>& v, const std::vector<std::uint32_t>& order) {
    std::vector<double> sorted(v.size());
    for (size_t i = 0; i < order.size(); ++i)
        sorted[i] = v[order[i]];
    v.swap(sorted);
}
}  // namespace

double ChartKeyFromDateTime(DateTime t) { return (t - kUnixEpochDay) * kSecondsPerDay; }

DateTime DateTimeFromChartKey(double key) { return key / kSecondsPerDay + kUnixEpochDay; }

const std::vector<double>& ChartSeries::Values(ChartValue v) const {
    switch (v) {
        case ChartValue::Speed:
            return speed;
        case ChartValue::Rpm:
            return rpm;
        case ChartValue::Engine:
            return engine;
        case ChartValue::Brake:
            return brake;
        case ChartValue::Distance:
            return distance;
        case ChartValue::Gx:
            return gx;
        case ChartValue::Gy:
            break;
    }
    return gy;
}

void ChartSeries::Summarise() {
    const size_t runs = keys.size() / kSummaryRun;
    for (int k = 0; k < kChartValueCount; ++k) {
        const std::vector<double>& values = Values(static_cast<ChartValue>(k));
        Summary& s = summaries[static_cast<size_t>(k)];
        s.min.resize(runs);
        s.max.resize(runs);
        for (size_t r = 0; r < runs && (r + 1) * kSummaryRun <= values.size(); ++r) {
            const auto first = values.begin() + static_cast<std::ptrdiff_t>(r * kSummaryRun);
            const auto [lo, hi] = std::minmax_element(first, first + kSummaryRun);
            s.min[r] = *lo;
            s.max[r] = *hi;
        }
    }
}

size_t ChartSeries::MemoryBytes() const {
    size_t bytes = keys.capacity() * sizeof(double);
    for (int k = 0; k < kChartValueCount; ++k) {
        bytes += Values(static_cast<ChartValue>(k)).capacity() * sizeof(double);
        const Summary& s = summaries[static_cast<size_t>(k)];
        bytes += (s.min.capacity() + s.max.capacity()) * sizeof(double);
    }
    return bytes;
}

ChartSeries BuildChartSeries(const TDTG_CLASS& table, bool hundredths, int pivotYear) {
    ChartSeries s;
    s.hundredths = hundredths;
    const size_t count = static_cast<size_t>(std::max(0, table.Count()));
    for (auto* v : {&s.keys, &s.speed, &s.rpm, &s.engine, &s.brake, &s.distance, &s.gx, &s.gy})
        v->reserve(count);

    // One pass in table order. The first plotted time is the earliest key's
    // first record, the last the latest key's last record: where a stable
    // sort by key puts them.
    bool ascending = true;
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < count; ++i) {
        const TDTG_RECORD r = table.Item(static_cast<int>(i));
        std::optional<DateTime> t = TryParseDateTime(r.InfoDateTime.View(), pivotYear);
        if (!t) continue;
        const double key = ChartKeyFromDateTime(*t);
        if (!s.keys.empty() && key < s.keys.back()) ascending = false;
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
        s.brake.push_back(r.Brake * 0.8);
        s.distance.push_back(DistanceZigzag(r.Km));
        s.gx.push_back(CapG(r.Gx));
        s.gy.push_back(CapG(r.Gy));
    }
    if (!ascending) {
        std::vector<std::uint32_t> order(s.keys.size());
        std::iota(order.begin(), order.end(), 0u);
        std::stable_sort(order.begin(), order.end(), [&s](std::uint32_t a, std::uint32_t b) {
            return s.keys[a] < s.keys[b];
        });
        for (auto* v : {&s.keys, &s.speed, &s.rpm, &s.engine, &s.brake, &s.distance, &s.gx, &s.gy})
            Permute(*v, order);
    }
    // Records left off leave spare room behind.
    if (s.keys.size() < count)
        for (auto* v :
             {&s.keys, &s.speed, &s.rpm, &s.engine, &s.brake, &s.distance, &s.gx, &s.gy})
            v->shrink_to_fit();
    s.Summarise();
    return s;
}

long ColumnOfKey(double key, double lower, double pixelsPerKey, int width) {
    const long c = std::lround((key - lower) * pixelsPerKey - 0.5);
    return std::clamp(c, 0L, static_cast<long>(width) - 1);
}

IndexRange PointsInSpan(const std::vector<double>& keys, double lower, double upper) {
    const auto first = std::lower_bound(keys.begin(), keys.end(), lower);
    const auto last = std::upper_bound(first, keys.end(), upper);
    return {static_cast<size_t>(first - keys.begin()), static_cast<size_t>(last - keys.begin())};
}

void FoldColumns(const ChartSeries& series, ChartValue value, double lower, double upper,
                 int width, std::vector<ColumnFold>& out) {
    out.assign(static_cast<size_t>(std::max(0, width)), ColumnFold{});
    if (width <= 0 || !(upper > lower)) return;
    const double pixelsPerKey = width / (upper - lower);
    const std::vector<double>& keys = series.keys;
    const std::vector<double>& values = series.Values(value);
    const ChartSeries::Summary& summary = series.SummaryOf(value);
    const IndexRange span = PointsInSpan(keys, lower, upper);

    auto put = [&out](long column, double lo, double hi, double first, double last) {
        ColumnFold& f = out[static_cast<size_t>(column)];
        if (!f.any) {
            f = {lo, hi, first, last, true};
            return;
        }
        f.min = std::min(f.min, lo);
        f.max = std::max(f.max, hi);
        f.last = last;
    };
    for (size_t i = span.first; i < span.last;) {
        const long column = ColumnOfKey(keys[i], lower, pixelsPerKey, width);
        if (i % kSummaryRun == 0 && i + kSummaryRun <= span.last &&
            i / kSummaryRun < summary.min.size()) {
            const size_t end = i + kSummaryRun - 1;
            // Columns only grow with the key: equal ends hold the whole run.
            if (ColumnOfKey(keys[end], lower, pixelsPerKey, width) == column) {
                const size_t run = i / kSummaryRun;
                put(column, summary.min[run], summary.max[run], values[i], values[end]);
                i += kSummaryRun;
                continue;
            }
        }
        put(column, values[i], values[i], values[i], values[i]);
        ++i;
    }
}

}  // namespace ondavia
