/*
 * Tests the folding of a chart series into pixel columns. Wandering builds synthetic series, and
 * PointByPoint is a slow reference that folds each point one by one. FoldColumns must match that
 * reference exactly, for every value kind, across spans that cut runs, cross a gap or hold no
 * points. Further tests cover empty or zero-width inputs and the inclusive bounds of PointsInSpan.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/viewer/chartseries.hpp"

namespace ondavia {
namespace {

// A series of n points from key 1000 on, `spacing` apart, with a gap of
// `gapKeys` after point n / 2; values wander up and down.
ChartSeries Wandering(size_t n, double spacing, double gapKeys = 0) {
    ChartSeries s;
    // Key spacing below one marks the series as 0.01-second data; the gappy series uses 0.01.
    s.hundredths = spacing < 1;
    double key = 1000;
    for (size_t i = 0; i < n; ++i) {
        s.keys.push_back(key);
        // The gap is added once, after point n / 2. For n = 20 000 at 0.01 spacing with a 37.5
        // gap, point 10 000 sits near key 1100 and point 10 001 near 1137.51, which is what the
        // 1090..1140 case straddles.
        key += spacing + (i == n / 2 ? gapKeys : 0);
        // A slow sine wave plus a 0..12 jitter from (i * 7919) % 13 keeps neighbouring values
        // different, so v stays within about -100..112.
        const double v =
            std::sin(static_cast<double>(i) * 0.013) * 100 + static_cast<double>((i * 7919) % 13);
        // The +100 and +3000 offsets keep v at or above zero before the unsigned casts.
        s.speed.push_back(static_cast<std::uint16_t>(v + 100));
        s.rpm.push_back(static_cast<std::uint16_t>(v * 30 + 3000));
        s.engine.push_back(v > 50 ? 1 : 0.2);
        s.brake.push_back(static_cast<std::uint8_t>(v > 0));
        s.distance.push_back(static_cast<std::int8_t>(v / 10));
        s.gx.push_back(v / 100);
        s.gy.push_back(-v / 70);
    }
    s.Summarise();
    return s;
}

// Every point folded on its own: what FoldColumns must give.
std::vector<ColumnFold> PointByPoint(const ChartSeries& s, ChartValue value, double lower,
                                     double upper, int width) {
    std::vector<ColumnFold> out(static_cast<size_t>(width));
    // Points outside [lower, upper] are skipped, with both bounds inclusive as in PointsInSpan.
    const double pixelsPerKey = width / (upper - lower);
    for (size_t i = 0; i < s.Size(); ++i) {
        if (s.keys[i] < lower || s.keys[i] > upper) continue;
        ColumnFold& f =
            out[static_cast<size_t>(ColumnOfKey(s.keys[i], lower, pixelsPerKey, width))];
        const double v = s.Value(value, i);
        // The first point in a column sets all four fields. Later points update only min, max and
        // last, so first keeps the earliest point.
        if (!f.any) {
            f = {v, v, v, v, true};
            continue;
        }
        f.min = std::min(f.min, v);
        f.max = std::max(f.max, v);
        f.last = v;
    }
    return out;
}

TEST(FoldColumns, SameAsFoldingEveryPoint) {
    const ChartSeries day = Wandering(20'000, 1);
    const ChartSeries gappy = Wandering(20'000, 0.01, 37.5);
    struct Case {
        const ChartSeries* series;
        double lower, upper;
        int width;
    } cases[] = {
        {&day, 1000, 1000 + 19'999, 800},     // whole span, ~25 points a column
        {&day, 1000, 1000 + 19'999, 7},       // runs far wider than a column... and narrower
        {&day, 1000, 1000 + 19'999, 19'999},  // about one point a column
        {&day, 1500.5, 9000.25, 613},         // cut inside runs at both ends
        {&day, 0, 50'000, 1000},              // span wider than the data
        {&day, 30'000, 40'000, 500},          // span with no points
        {&gappy, 1000, 1000 + 240, 700},      // across the gap
        {&gappy, 1090, 1140, 333},            // only the gap and its edges
        {&gappy, 1000, 1001, 1000},           // one point a column
    };
    for (const Case& c : cases) {
        // Every ChartValue kind is checked for each case, because Value reads a different column
        // for each.
        for (int k = 0; k < kChartValueCount; ++k) {
            const auto value = static_cast<ChartValue>(k);
            std::vector<ColumnFold> folded;
            FoldColumns(*c.series, value, c.lower, c.upper, c.width, folded);
            const std::vector<ColumnFold> expected =
                PointByPoint(*c.series, value, c.lower, c.upper, c.width);
            ASSERT_EQ(folded.size(), expected.size());
            for (size_t col = 0; col < expected.size(); ++col) {
                const ColumnFold& a = folded[col];
                const ColumnFold& e = expected[col];
                SCOPED_TRACE(::testing::Message()
                             << c.lower << ".." << c.upper << " width " << c.width << " value " << k
                             << " column " << col);
                ASSERT_EQ(a.any, e.any);
                if (!e.any) continue;
                // The doubles are compared exactly, since both sides should fold the same points
                // in the same order.
                EXPECT_EQ(a.min, e.min);
                EXPECT_EQ(a.max, e.max);
                EXPECT_EQ(a.first, e.first);
                EXPECT_EQ(a.last, e.last);
            }
        }
    }
}

TEST(FoldColumns, EmptyOrDegenerateSpansGiveEmptyColumns) {
    const ChartSeries s = Wandering(100, 1);
    const ChartSeries none;
    std::vector<ColumnFold> out;
    // A zero-width key span still yields width columns, all empty. The same out vector is reused
    // to show that each call replaces its contents.
    FoldColumns(s, ChartValue::Speed, 1010, 1010, 50, out);  // no width in keys
    ASSERT_EQ(out.size(), 50u);
    for (const ColumnFold& f : out)
        EXPECT_FALSE(f.any);
    FoldColumns(s, ChartValue::Speed, 1000, 1100, 0, out);
    EXPECT_TRUE(out.empty());
    FoldColumns(none, ChartValue::Speed, 1000, 1100, 10, out);
    ASSERT_EQ(out.size(), 10u);
    EXPECT_FALSE(out[0].any);
}

TEST(PointsInSpan, BoundsAreInclusive) {
    const std::vector<double> keys = {1, 2, 2, 3, 5, 8};
    struct Case {
        double lower, upper;
        size_t first, last;
    } cases[] = {
        {2, 5, 1, 5}, {0, 0.5, 0, 0}, {9, 10, 6, 6}, {4, 4.5, 4, 4}, {1, 8, 0, 6},
    };
    for (const Case& c : cases) {
        const IndexRange r = PointsInSpan(keys, c.lower, c.upper);
        EXPECT_EQ(r.first, c.first) << c.lower << ".." << c.upper;
        EXPECT_EQ(r.last, c.last) << c.lower << ".." << c.upper;
    }
}

}  // namespace
}  // namespace ondavia
