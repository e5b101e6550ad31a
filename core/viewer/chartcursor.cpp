/*
 * Maps between grid rows and chart times, and turns mouse actions on the chart into slider and
 * scroll positions. RowTime reads a row's stamp as a date-time, and RowAtTime halves the row range
 * by calling RowTime on each probe. FollowPosition, WheelZoom and PanPosition count in the whole
 * units of chartzoom and look up its level rows; they return positions for the caller to pass on
 * to the zoom and scroll steps. No state is kept between calls.
 */
#include "core/viewer/chartcursor.hpp"

#include <algorithm>
#include <cmath>

#include "core/viewer/chartzoom.hpp"

namespace ondavia {

std::optional<DateTime> RowTime(const GridRows& rows, long long row, int pivotYear) {
    if (row < 0 || static_cast<size_t>(row) >= rows.size()) return std::nullopt;
    // The 24 bytes must hold what WriteDateTimeText writes plus one appended digit.
    char text[24];
    const auto index = static_cast<size_t>(row);
    size_t length = rows[index].WriteDateTimeText(text);
    // "yy-mm-dd hh:nn:ss.zz" reads as milliseconds with one more digit.
    if (rows.Hundredths(index)) text[length++] = '0';
    return TryParseDateTime(std::string_view(text, length), pivotYear);
}

int RowAtTime(const GridRows& rows, DateTime t, int pivotYear) {
    if (rows.empty()) return -1;
    // The first row whose time is after t; the one before it is the answer.
    long long lo = 0;
    auto hi = static_cast<long long>(rows.size());
    // Rows before lo are not after t or are unreadable, and rows from hi on are after t. Example:
    // times 10, 20, 30 and t = 25 end with lo = 2, giving row 1; t = 5 ends with lo = 0, and
    // max(0, -1) gives row 0.
    while (lo < hi) {
        const long long mid = lo + (hi - lo) / 2;
        const std::optional<DateTime> time = RowTime(rows, mid, pivotYear);
        if (!time || *time <= t)
            lo = mid + 1;
        else
            hi = mid;
    }
    return static_cast<int>(std::max(0LL, lo - 1));
}

std::optional<int> FollowPosition(bool hundredths, DateTime start, DateTime spanMin,
                                  DateTime spanMax, DateTime t, int windowLength, int scrollMax) {
    // Both edges are inclusive, so a t on an edge counts as in view.
    if (t >= spanMin && t <= spanMax) return std::nullopt;
    const long long at = UnitsBetween(hundredths, start, t);
    // Example: t 500 units after start with a 360-unit window gives 320, which puts t in the
    // middle.
    const long long position = at - windowLength / 2;
    return static_cast<int>(std::clamp<long long>(position, 0, std::max(0, scrollMax)));
}

std::optional<WheelZoomStep> WheelZoom(bool hundredths, DateTime start, DateTime end, int position,
                                       int barMax, int steps, DateTime spanMin, DateTime spanMax,
                                       DateTime pointer) {
    // Example: position 7 with barMax 7 and one notch in stays at 7, so there is no step.
    const int next = std::clamp(position + steps, 1, std::max(1, barMax));
    if (next == position) return std::nullopt;
    WheelZoomStep step;
    step.position = next;
    step.axisMin = start;
    if (next == 1) return step;  // the whole file

    const int lastLevel = hundredths ? 2 : 5;
    // Example: barMax 7 and next 3 give level 4, a 21600-second window. The clamp keeps the index
    // on a table row, so the dereference always has a value.
    const ZoomLevel level = *ZoomLevelFor(hundredths, std::clamp(barMax - next, 0, lastLevel));
    // At least 1, so an empty span does not divide by zero.
    const int shown = std::max(1, UnitsBetween(hundredths, spanMin, spanMax));
    const DateTime at = std::clamp(pointer, spanMin, spanMax);
    // The pointer's share of the way across the chart stays the same.
    const double share = static_cast<double>(UnitsBetween(hundredths, spanMin, at)) / shown;
    const long long pointerUnits = UnitsBetween(hundredths, start, at);
    const auto left = pointerUnits - std::llround(share * level.window);
    const int fileUnits = UnitsBetween(hundredths, start, end);
    // This is the latest left edge whose window still ends at the file's end, and 0 when the
    // window is longer than the file.
    const long long lastLeft = std::max(0, fileUnits - level.window);
    step.axisMin = AddUnits(hundredths, std::clamp<long long>(left, 0, lastLeft), start);
    return step;
}

int PanPosition(int pressPosition, double unitsDragged, int smallChange, int scrollMax) {
    const int stepSize = std::max(1, smallChange);
    // Example: a step of 60 and a 95-unit drag round to 2 steps, so the position moves 120 units
    // back.
    const auto steps = std::llround(unitsDragged / stepSize);
    const long long position = pressPosition - steps * stepSize;
    return static_cast<int>(std::clamp<long long>(position, 0, std::max(0, scrollMax)));
}

}  // namespace ondavia
