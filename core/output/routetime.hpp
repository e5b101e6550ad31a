// The route time window's rules: which times it accepts, and the route
// through the rows between them.
#pragma once

#include <string>
#include <string_view>

#include "core/data/record.hpp"

namespace ondavia {

inline constexpr const char* kRouteStartOutsideMessage =
    "시작 시간이 선택한 자료의 운행시간 내에 있어야 합니다.";
inline constexpr const char* kRouteEndOutsideMessage =
    "종료 시간이 선택한 자료의 운행시간 내에 있어야 합니다.";

enum class RouteTimeVerdict { Accepted, StartOutside, EndOutside };

struct RouteTimeCheck {
    RouteTimeVerdict verdict = RouteTimeVerdict::Accepted;
    std::string start;  // "hh:nn:ss" chosen (also filled when refused)
    std::string end;
};

// givenStart/givenEnd: the file's first and last time ("hh:nn:ss");
// startEdit/endEdit: the window's two edits ("hh:nn"). An unchanged edit keeps
// the given second; a changed start takes :00 and a changed end :59. Times of
// day are compared as text, so a file running past midnight refuses every
// choice with StartOutside.
RouteTimeCheck CheckRouteTime(std::string_view givenStart, std::string_view givenEnd,
                              std::string_view startEdit, std::string_view endEdit);

// The route through the rows whose time text lies in [start, end] (text
// comparison) and which have a usable position, joined as JoinRoute does.
std::string RouteBetween(const GridRows& rows, std::string_view start, std::string_view end);

}  // namespace ondavia
