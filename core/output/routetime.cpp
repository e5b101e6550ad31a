/*
 * Turns the route window's "hh:nn" edits into full times checked against the file's span as text,
 * and joins the positions of the rows inside the chosen times into one route string.
 */
#include "core/output/routetime.hpp"

#include <algorithm>

#include "core/data/position.hpp"
#include "core/output/mappage.hpp"

namespace ondavia {

RouteTimeCheck CheckRouteTime(std::string_view givenStart, std::string_view givenEnd,
                              std::string_view startEdit, std::string_view endEdit) {
    auto head = [](std::string_view t) { return t.substr(0, std::min<size_t>(5, t.size())); };
    auto seconds = [](std::string_view t) {
        return t.size() > 5 ? t.substr(5, 3) : std::string_view();
    };
    RouteTimeCheck r;
    r.start = std::string(startEdit);
    // Start "08:12" against a given "08:12:34" keeps ":34"; an edited "08:20" becomes "08:20:00".
    r.start += startEdit != head(givenStart) ? std::string_view(":00") : seconds(givenStart);
    r.end = std::string(endEdit);
    r.end += endEdit != head(givenEnd) ? std::string_view(":59") : seconds(givenEnd);
    // The start is judged first, so a choice with both ends outside reports StartOutside.
    if (r.start < givenStart || r.start > givenEnd)
        r.verdict = RouteTimeVerdict::StartOutside;
    else if (r.end < givenStart || r.end > givenEnd || r.end < r.start)
        r.verdict = RouteTimeVerdict::EndOutside;
    return r;
}

std::string RouteBetween(const GridRows& rows, std::string_view start, std::string_view end) {
    std::string out;
    char buf[24];
    for (const GridRow& row : rows) {
        size_t n = row.WriteDateTimeText(buf);
        // The stamp past its first nine characters is the text compared with start and end.
        std::string_view time = std::string_view(buf, n).substr(9);
        if (time < start || time > end || !HasUsablePosition(row)) continue;
        // Skipped rows add no separator, since a comma goes only before the second and later
        // points.
        if (!out.empty()) out.push_back(',');
        out += PointText(row.gpsY, row.gpsX);
    }
    return out;
}

}  // namespace ondavia
