// The grid's current row on the chart: the chart time of a grid row, the row
// under a chart time, and where the chart's time window goes so that a row
// out of view comes into it. Also the chart's mouse navigation: the wheel
// steps through the zoom levels around the pointer, a drag pans by whole
// scroll steps.
//
// Spans and positions are counted in whole units from the file's start, as
// the zoom slider and scroll bar count them: seconds for 1-second files,
// milliseconds for 0.01-second files (`hundredths`).
#pragma once

#include <optional>

#include "core/common/datetime.hpp"
#include "core/data/gridrows.hpp"

namespace ondavia {

// The chart time of a grid row: its date-time text read as a date-time, as
// the chart's span is read from the first and last rows. nullopt for a row
// out of range or one whose stamp is not a date-time.
std::optional<DateTime> RowTime(const GridRows& rows, long long row, int pivotYear);

// The row under a chart time: the last row whose time is not after t (the
// first row for a time before it), found by halving in the file's order;
// rows whose stamps cannot be read count as earlier. -1 without rows.
int RowAtTime(const GridRows& rows, DateTime t, int pivotYear);

// The scroll position that brings t into a zoomed window [spanMin, spanMax]
// when it lies outside it: t in the middle of the window, kept within
// [0, scrollMax]. nullopt when t is already in view.
std::optional<int> FollowPosition(bool hundredths, DateTime start, DateTime spanMin,
                                  DateTime spanMax, DateTime t, int windowLength, int scrollMax);

// A turn of the wheel over the chart: `steps` notches (positive: zoom in)
// move the slider by as many positions within [1, barMax]. The new window
// keeps the time under the pointer where it was across the chart, as far as
// the file's ends allow; axisMin is the left edge to zoom from (whole units
// after start), which the zoom then pulls back at the file's end.
struct WheelZoomStep {
    int position = 1;
    DateTime axisMin = 0;
};
std::optional<WheelZoomStep> WheelZoom(bool hundredths, DateTime start, DateTime end, int position,
                                       int barMax, int steps, DateTime spanMin, DateTime spanMax,
                                       DateTime pointer);

// A drag across the chart by `unitsDragged` (positive: the pointer moved
// right, showing earlier times): the scroll position reached from
// pressPosition in whole arrow steps, as the scroll bar's arrows would, kept
// within [0, scrollMax].
int PanPosition(int pressPosition, double unitsDragged, int smallChange, int scrollMax);

}  // namespace ondavia
