/*
 * Sizes the main window from the work area and splits the body height between the chart pane and
 * the lower pane. It also picks the grid panel's width from the wide flag and the file layout.
 */
#include "core/viewer/windowlayout.hpp"

#include <algorithm>
#include <cmath>

namespace ondavia {

MainWindowSize MainWindowSizeFor(int workRight, int workBottom) {
    MainWindowSize s;
    s.width = std::max(workRight, 800);
    s.height = std::max(workBottom - 1, 565);
    // Shorter windows give the chart a larger share; for example, a work-area bottom of 1040 gives
    // height 1039 and share 0.6.
    s.chartShare = s.height < 734 ? 0.705 : s.height < 766 ? 0.67 : 0.6;
    return s;
}

BodySplit SplitBody(int clientHeight, int chartTop, int statusBarHeight, double chartShare) {
    int available = std::max(0, clientHeight - chartTop - statusBarHeight);
    BodySplit b;
    // The lower pane takes the remainder, so both heights always sum to available; 600 px at 0.6
    // gives 360 and 240.
    b.chartHeight = static_cast<int>(std::lround(available * chartShare));
    b.lowerTop = chartTop + b.chartHeight;
    b.lowerHeight = available - b.chartHeight;
    return b;
}

int GridPanelWidth(bool wide, FileLayout layout) {
    if (!wide) return 246;
    return layout == FileLayout::ExtendedLines ? 1032 : 795;
}

}  // namespace ondavia
