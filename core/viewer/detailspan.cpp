/*
 * Computes the detailed graph's time window from the file's first and last times. It produces an
 * opening span around a chosen time with its scroll-bar settings, the span after each of the six
 * buttons, which buttons are enabled, and where the hover hint sits. All span arithmetic goes
 * through AddUnits and UnitsBetween with the hundredths flag, so one code path serves both seconds
 * and milliseconds. NavigateDetail shifts the span, and when the shift crosses the file's edge it
 * falls back to the two helpers that pin the window to that edge.
 */
#include "core/viewer/detailspan.hpp"

#include <algorithm>

namespace ondavia {

namespace {

constexpr int kHintWidth = 220;

// A span that ends after the file's end, pulled back to end there; it starts
// no earlier than the file does.
DetailSpan PullBackFromEnd(bool hundredths, DateTime start, DateTime end, int window) {
    DetailSpan s;
    s.max = end;
    // The clamp at start keeps a file shorter than the window shown whole: with a 100 s file and w
    // = 240, min would fall 140 s before start and is raised to start.
    s.min = AddUnits(hundredths, -static_cast<long long>(window), end);
    if (s.min < start) s.min = start;
    return s;
}

// A span that starts before the file's start, moved up to start there; it
// ends no later than the file does.
DetailSpan PushOnFromStart(bool hundredths, DateTime start, DateTime end, int window) {
    DetailSpan s;
    s.min = start;
    // A file shorter than the window ends the span at end, so the span never reaches past the last
    // second.
    s.max = AddUnits(hundredths, window, start);
    if (s.max > end) s.max = end;
    return s;
}

}  // namespace

int DetailWindowLength(bool hundredths) { return hundredths ? 2000 : 240; }

int DetailStep(bool hundredths) {
    const int w = DetailWindowLength(hundredths);
    // Seconds give 240 / 4 = 60; hundredths give 2000 / 2 = 1000.
    return hundredths ? w / 2 : w / 4;
}

DetailStart FirstDetailSpan(bool hundredths, DateTime start, DateTime end, DateTime centre) {
    DetailStart r;
    const int w = DetailWindowLength(hundredths);
    r.windowLength = w;

    // With w = 240 and centre 300 s after start, min is centre - 120 and max is centre + 120, so
    // the centre sits in the middle unless an edge intervenes.
    DateTime min = AddUnits(hundredths, -static_cast<long long>(w / 2), centre);
    if (min < start) min = start;
    DateTime max = AddUnits(hundredths, w, min);
    // A window reaching past the end slides back so that it ends at end, then clamps again at
    // start for files shorter than the window.
    if (max > end) {
        max = end;
        min = AddUnits(hundredths, -static_cast<long long>(w), end);
        if (min < start) min = start;
    }
    r.span = {min, max};

    r.scroll.min = 0;
    r.scroll.smallChange = hundredths ? 1000 : 60;
    r.scroll.largeChange = hundredths ? 5000 : 600;
    // A file no longer than the window would give a negative range.
    r.scroll.max = std::max(
        0, UnitsBetween(hundredths, start, AddUnits(hundredths, -static_cast<long long>(w), end)));
    // The position is the span's offset from start in units, clamped into [0, max] so the scroll
    // bar never gets an out-of-range value.
    r.scroll.position = std::clamp(UnitsBetween(hundredths, start, min), 0, r.scroll.max);
    r.scroll.enabled = r.scroll.max > 0;
    return r;
}

DetailSpan NavigateDetail(bool hundredths, DetailNav button, DateTime start, DateTime end,
                          DetailSpan current) {
    const int w = DetailWindowLength(hundredths);
    const int step = DetailStep(hundredths);
    const bool leftward =
        button == DetailNav::LeftEnd || button == DetailNav::Previous || button == DetailNav::Left;
    // A button on a side the span already touches returns the span unchanged, before any
    // arithmetic.
    if (leftward ? current.min <= start : current.max >= end) return current;

    DetailSpan s;
    switch (button) {
        case DetailNav::LeftEnd:
            return PushOnFromStart(hundredths, start, end, w);
        case DetailNav::Previous:
            // Previous and Next move a whole window so the new span adjoins the old one; Left and
            // Right move one edge by a step and rebuild the full window from it.
            s.max = current.min;
            s.min = AddUnits(hundredths, -static_cast<long long>(w), current.min);
            break;
        case DetailNav::Left:
            s.max = AddUnits(hundredths, -static_cast<long long>(step), current.max);
            s.min = AddUnits(hundredths, -static_cast<long long>(w), s.max);
            break;
        case DetailNav::Right:
            s.min = AddUnits(hundredths, step, current.min);
            s.max = AddUnits(hundredths, w, s.min);
            break;
        case DetailNav::Next:
            s.min = current.max;
            s.max = AddUnits(hundredths, w, current.max);
            break;
        case DetailNav::RightEnd:
            return PullBackFromEnd(hundredths, start, end, w);
    }
    // Only the side moved toward is checked, and each helper pins the window to that edge at full
    // length where the file allows.
    if (leftward && s.min < start) return PushOnFromStart(hundredths, start, end, w);
    if (!leftward && s.max > end) return PullBackFromEnd(hundredths, start, end, w);
    return s;
}

DetailNavEnabled UpdateNavButtons(DateTime start, DateTime end, DetailSpan span) {
    return {span.min > start, span.max < end};
}

bool NavEnabled(const DetailNavEnabled& enabled, DetailNav button) {
    switch (button) {
        case DetailNav::LeftEnd:
        case DetailNav::Previous:
        case DetailNav::Left:
            return enabled.left;
        case DetailNav::Right:
        case DetailNav::Next:
        case DetailNav::RightEnd:
            return enabled.right;
    }
    // Reached only for a value outside the six listed enumerators.
    return false;
}

HintPlace DetailHintPlace(int chartLeft, int chartTop, int x, int y, int panelWidth) {
    HintPlace p;
    // Centres the 220 px hint on the pointer and clamps it within [0, panelWidth - 220]; std::max
    // keeps the upper bound at least 0, so clamp's low <= high precondition holds on a narrow
    // panel.
    p.left = std::clamp(chartLeft + x - kHintWidth / 2, 0, std::max(0, panelWidth - kHintWidth));
    p.top = chartTop + y - 110;
    // Near the top edge the hint moves below the pointer instead.
    if (p.top < 10) p.top = chartTop + y + 20;
    return p;
}

}  // namespace ondavia
