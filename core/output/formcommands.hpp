// The form commands that drive a map page, local or remote: each fills the
// inputs of one of the page's forms and clicks its button.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ondavia {

// Set each listed input of the named form, in order, then click its button.
struct FormCommand {
    std::string form;
    std::vector<std::pair<std::string, std::string>> inputs;
    std::string button;

    bool operator==(const FormCommand&) const = default;
};

FormCommand ShowMarkerCommand(std::string_view latLng, std::string_view content);  // "gps"
FormCommand ClearMarkerCommand();                                                  // "marker"
FormCommand ShowRouteCommand(std::string_view route);                              // "route"
FormCommand ClearRouteCommand();                                                   // "line"
FormCommand FirstRouteCommand(std::string_view route);  // "first", remote pages only
FormCommand ClearFirstRouteCommand();                   // "fline", remote pages only
FormCommand RemoveMarkersCommand();                     // "markers", remote pages only
// The keyless page's event markers: one "lat<TAB>lng<TAB>label" line each.
FormCommand ShowEventsCommand(std::string_view events);  // "events", keyless page only
FormCommand ClearEventsCommand();                        // "noevents", keyless page only
// One line of ShowEventsCommand's text; control characters in the label
// become blanks, so a label never splits a line or a field.
std::string EventMarkerLine(double lat, double lng, std::string_view label);

// True for the commands that only replace the position marker, so that a
// later one makes an earlier, unsent one pointless.
bool IsMarkerCommand(const FormCommand& command);

// JavaScript run in the page for a command. It evaluates to true when the
// form, every input and the button were found (and the button clicked),
// false otherwise; it never throws into the page.
std::string FormCommandScript(const FormCommand& command);

// What a remote page is sent for the current route and marker, in order.
std::vector<FormCommand> RemoteMapCommands(bool noCarTrack, std::string_view route,
                                           std::string_view markerLatLng,
                                           std::string_view markerContent);

}  // namespace ondavia
