// The grid row <-> chart time mapping of the cursor, the window following a
// row out of view, and the wheel and drag steps through the zoom levels.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/common/datetime.hpp"
#include "core/viewer/chartcursor.hpp"
#include "core/viewer/chartzoom.hpp"
#include "tests/support/builders.hpp"

using namespace ondavia;

namespace {

constexpr int kPivot = 2026;

// Rows at the given seconds after 10:00:00 on 26-12-10 (hundredths: the
// values are hundredths of a second after 10:00:00).
GridRows RowsAt(const std::vector<int>& at, bool hundredths = false) {
    std::vector<GridRow> rows;
    for (int v : at) {
        GridRow r{};
        const int second = hundredths ? v / 100 : v;
        const int centi = hundredths ? v % 100 : 0;
        std::string stamp = "261210" + test::ClockText(36000 + second);
        stamp += static_cast<char>('0' + centi / 10);
        stamp += static_cast<char>('0' + centi % 10);
        std::memcpy(r.stamp, stamp.data(), 14);
        r.hundredths = hundredths;
        rows.push_back(r);
    }
    return GridRows(rows);
}

DateTime At(int second) { return MakeDateTime(2026, 12, 10, 10, 0, 0) + second / 86400.0; }

}  // namespace

TEST(RowTime, ReadsTheRowsStampAsTheChartDoes) {
    const GridRows rows = RowsAt({0, 5, 3600});
    EXPECT_EQ(SecondsBetween(At(0), *RowTime(rows, 0, kPivot)), 0);
    EXPECT_EQ(SecondsBetween(At(0), *RowTime(rows, 2, kPivot)), 3600);
    EXPECT_FALSE(RowTime(rows, -1, kPivot));
    EXPECT_FALSE(RowTime(rows, 3, kPivot));
    EXPECT_FALSE(RowTime(GridRows(), 0, kPivot));

    const GridRows centis = RowsAt({0, 1, 250}, true);
    EXPECT_EQ(MillisecondsBetween(At(0), *RowTime(centis, 1, kPivot)), 10);
    EXPECT_EQ(MillisecondsBetween(At(0), *RowTime(centis, 2, kPivot)), 2500);

    std::vector<GridRow> bad(1);
    std::memcpy(bad[0].stamp,
                "261310100000"
                "00",
                14);  // month 13
    EXPECT_FALSE(RowTime(GridRows(bad), 0, kPivot));
}

TEST(RowAtTime, TheLastRowNotAfterTheTime) {
    // A gap between 10 and 20 s and two rows of one second at 30.
    const GridRows rows = RowsAt({0, 1, 2, 10, 20, 30, 30, 40});
    struct Case {
        double second;
        int row;
    } cases[] = {
        {-5, 0},                      // before the first row: the first
        {0, 0},  {1, 1},   {1.7, 1},  // a time between records is the one before
        {15, 3},                      // in the gap: the row before it
        {30, 6},                      // equal times: the last of them
        {40, 7}, {500, 7},            // at and after the end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RowAtTime(rows, At(0) + c.second / 86400.0, kPivot), c.row) << c.second;
    }
    EXPECT_EQ(RowAtTime(GridRows(), At(0), kPivot), -1);

    const GridRows centis = RowsAt({0, 1, 2, 3, 150}, true);
    EXPECT_EQ(RowAtTime(centis, *RowTime(centis, 2, kPivot), kPivot), 2);
    EXPECT_EQ(RowAtTime(centis, AddMilliseconds(1000, At(0)), kPivot), 3);
}

TEST(RowAtTime, RoundTripsEveryRowOfADay) {
    std::vector<int> seconds;
    for (int s = 0; s < 86400 - 36000; s += 7)
        seconds.push_back(s);
    const GridRows rows = RowsAt(seconds);
    for (int row = 0; row < static_cast<int>(rows.size()); row += 97)
        ASSERT_EQ(RowAtTime(rows, *RowTime(rows, row, kPivot), kPivot), row);
}

TEST(FollowPosition, BringsATimeOutOfViewToTheMiddle) {
    // A 5000 s file at 360 s windows: the scroll bar runs 0..4640.
    const DateTime start = At(0);
    const DateTime min = At(1000), max = At(1360);
    EXPECT_FALSE(FollowPosition(false, start, min, max, At(1000), 360, 4640));
    EXPECT_FALSE(FollowPosition(false, start, min, max, At(1360), 360, 4640));
    EXPECT_EQ(FollowPosition(false, start, min, max, At(3000), 360, 4640), 2820);
    EXPECT_EQ(FollowPosition(false, start, min, max, At(500), 360, 4640), 320);
    // Near the ends the window stops at them.
    EXPECT_EQ(FollowPosition(false, start, min, max, At(100), 360, 4640), 0);
    EXPECT_EQ(FollowPosition(false, start, min, max, At(4990), 360, 4640), 4640);
    // 0.01-second files count milliseconds.
    EXPECT_EQ(FollowPosition(true, start, At(0), At(3), AddMilliseconds(5000, start), 3000, 5000),
              3500);
}

TEST(WheelZoom, StepsThroughTheLevelsKeepingThePointedTime) {
    // A 1-second file of 50 000 s: slider Max 7, levels 0..5 at positions 7..2.
    const DateTime start = At(0), end = At(50000);
    struct Case {
        int position, steps;
        int spanMin, spanMax, pointer;  // seconds after start
        int wantPosition;
        int wantMin;  // seconds after start
    } cases[] = {
        // The whole file to 43 200 s around the middle: the window is pulled
        // in to the end of the file.
        {1, 1, 0, 50000, 25000, 2, 3400},
        // 43 200 s to 21 600 s with the pointer a quarter of the way across.
        {2, 1, 0, 43200, 10800, 3, 5400},
        // In at the left edge stays at the left edge.
        {5, 1, 2000, 5600, 2000, 6, 2000},
        // In at the right edge keeps the right edge.
        {6, 1, 2000, 3800, 3800, 7, 3440},
        // Out around the middle: 360 s to 1800 s.
        {7, -1, 10000, 10360, 10180, 6, 9280},
        // Out near the start: the window cannot begin before the file.
        {7, -1, 100, 460, 280, 6, 0},
        // Two notches at once.
        {5, 2, 20000, 23600, 21800, 7, 21620},
        // Out to position 1: the whole file.
        {2, -3, 0, 43200, 100, 1, 0},
    };
    for (const Case& c : cases) {
        const auto step = WheelZoom(false, start, end, c.position, 7, c.steps, At(c.spanMin),
                                    At(c.spanMax), At(c.pointer));
        ASSERT_TRUE(step) << c.position << " " << c.steps;
        EXPECT_EQ(step->position, c.wantPosition);
        EXPECT_EQ(SecondsBetween(start, step->axisMin), c.wantMin) << c.position << " " << c.steps;
        // The zoom from that edge puts the pointed time where it was.
        const ZoomResult z = ApplyZoom(false, start, end, step->position, 7, step->axisMin, {});
        if (step->position > 1 && c.pointer - c.spanMin > 0 && c.spanMax - c.pointer > 0 &&
            c.wantMin > 0 && z.max < end) {
            const double before =
                static_cast<double>(c.pointer - c.spanMin) / (c.spanMax - c.spanMin);
            const double after =
                static_cast<double>(SecondsBetween(z.min, At(c.pointer))) / z.windowLength;
            EXPECT_NEAR(before, after, 1.0 / z.windowLength);
        }
    }
    // At either end of the slider the wheel does nothing.
    EXPECT_FALSE(WheelZoom(false, start, end, 7, 7, 1, At(0), At(360), At(10)));
    EXPECT_FALSE(WheelZoom(false, start, end, 1, 7, -1, start, end, At(10)));
    // 0.01-second files: a 20 s file, Max 4, 3 s at position 4.
    const auto centi =
        WheelZoom(true, start, AddMilliseconds(20000, start), 3, 4, 1, AddMilliseconds(6000, start),
                  AddMilliseconds(12000, start), AddMilliseconds(9000, start));
    ASSERT_TRUE(centi);
    EXPECT_EQ(centi->position, 4);
    EXPECT_EQ(MillisecondsBetween(start, centi->axisMin), 7500);
}

TEST(PanPosition, WholeArrowStepsFromThePress) {
    struct Case {
        int from;
        double units;
        int small, max, want;
    } cases[] = {
        {1000, 0, 60, 4640, 1000},    {1000, 29, 60, 4640, 1000},   // less than half a step
        {1000, 31, 60, 4640, 940},    {1000, -31, 60, 4640, 1060},  // pointer left: later
        {1000, 300, 60, 4640, 700},   {1000, 5000, 60, 4640, 0},    // stops at the start
        {4600, -300, 60, 4640, 4640},                               // and at the end
        {0, -2500, 1000, 5000, 3000},                               // milliseconds
    };
    for (const Case& c : cases)
        EXPECT_EQ(PanPosition(c.from, c.units, c.small, c.max), c.want) << c.from << " " << c.units;
}
