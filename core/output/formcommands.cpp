/*
 * Builds the FormCommand values that drive a map page and turns any command into a self-contained
 * JavaScript snippet. Each builder pairs one of the page's form names with its input names and the
 * button to click. FormCommandScript quotes every name and value through JsStringLiteral.
 * RemoteMapCommands puts together the ordered commands sent to a remote page for one route and one
 * marker.
 */
#include "core/output/formcommands.hpp"

#include "core/output/mappage.hpp"

namespace ondavia {

FormCommand ShowMarkerCommand(std::string_view latLng, std::string_view content) {
    return {"gps",
            {{"Latlng", std::string(latLng)}, {"Content", std::string(content)}},
            "BtnShowMarker"};
}
FormCommand ClearMarkerCommand() { return {"marker", {}, "BtnClearMarker"}; }
FormCommand ShowRouteCommand(std::string_view route) {
    return {"route", {{"LatLngStr", std::string(route)}}, "BtnShowRoute"};
}
FormCommand ClearRouteCommand() { return {"line", {}, "BtnClearRoute"}; }
FormCommand FirstRouteCommand(std::string_view route) {
    return {"first", {{"LatLngStr", std::string(route)}}, "BtnFirstShowRoute"};
}
FormCommand ClearFirstRouteCommand() { return {"fline", {}, "BtnClearFirstRoute"}; }
FormCommand RemoveMarkersCommand() { return {"markers", {}, "BtnRemoveMarkers"}; }

FormCommand ShowEventsCommand(std::string_view events) {
    return {"events", {{"EventsStr", std::string(events)}}, "BtnShowEvents"};
}
FormCommand ClearEventsCommand() { return {"noevents", {}, "BtnClearEvents"}; }

std::string EventMarkerLine(double lat, double lng, std::string_view label) {
    std::string line = MarkerLatLng(lat, lng);
    // The comma between latitude and longitude becomes a tab and another tab follows, so
    // 37.500000,127.000000 with label A gives 37.500000, tab, 127.000000, tab, A.
    line[line.find(',')] = '\t';
    line += '\t';
    for (char c : label)
        line += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? ' ' : c;
    return line;
}

bool IsMarkerCommand(const FormCommand& command) {
    return command.form == "gps" || command.form == "marker";
}

std::string FormCommandScript(const FormCommand& command) {
    // An estimate of the script's length, so the appends below rarely need to reallocate.
    size_t size = 256 + command.form.size() + command.button.size();
    for (const auto& [name, value] : command.inputs)
        size += name.size() + value.size() + 64;
    std::string js;
    js.reserve(size);
    js += "(function () {\n  var f = document.forms[";
    js += JsStringLiteral(command.form);
    // A missing form returns false before anything changes; a missing input returns false after
    // the earlier inputs were already set, and the button is then never clicked.
    js += "];\n  if (!f) return false;\n  var e;\n";
    for (const auto& [name, value] : command.inputs) {
        js += "  e = f.elements[";
        js += JsStringLiteral(name);
        js += "];\n  if (!e) return false;\n  e.value = ";
        js += JsStringLiteral(value);
        js += ";\n";
    }
    js += "  e = f.elements[";
    js += JsStringLiteral(command.button);
    // A page function that throws is the page's affair: click() reports it
    // to the page's console and returns.
    js +=
        "];\n  if (!e || typeof e.click !== 'function') return false;\n  e.click();\n"
        "  return true;\n})();";
    return js;
}

std::vector<FormCommand> RemoteMapCommands(bool noCarTrack, std::string_view route,
                                           std::string_view markerLatLng,
                                           std::string_view markerContent) {
    std::vector<FormCommand> out;
    // Spaces are trimmed only to test whether the route is blank; the untrimmed route is what gets
    // sent.
    std::string_view trimmed = route;
    while (!trimmed.empty() && trimmed.front() == ' ')
        trimmed.remove_prefix(1);
    while (!trimmed.empty() && trimmed.back() == ' ')
        trimmed.remove_suffix(1);
    // A route to show replaces only the first route; with no car track or a blank route, the first
    // route, the route line and the markers are all cleared.
    if (!noCarTrack && !trimmed.empty()) {
        out.push_back(FirstRouteCommand(route));
    } else {
        out.push_back(ClearFirstRouteCommand());
        out.push_back(ClearRouteCommand());
        out.push_back(RemoveMarkersCommand());
    }
    // The marker command always comes last, so the list holds 2 or 4 commands.
    if (!markerContent.empty())
        out.push_back(ShowMarkerCommand(markerLatLng, markerContent));
    else
        out.push_back(ClearMarkerCommand());
    return out;
}

}  // namespace ondavia
