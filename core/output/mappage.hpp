// The map: the local page the viewer writes, the form commands that drive a
// map page (local or remote), and the texts built from a recording for them:
// route and marker positions, the marker's info-window text, the route time
// window's rules. All texts are UTF-8; every value taken from a data file is
// escaped for the place it goes (HTML text, JavaScript string literal).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/common/fileio.hpp"
#include "core/common/settings.hpp"
#include "core/data/position.hpp"
#include "core/data/record.hpp"
#include "core/output/formcommands.hpp"
#include "core/output/routetime.hpp"
#include "core/output/webmercator.hpp"

namespace ondavia {

inline constexpr const char* kMapPageFileName = "NvGps_GoogleMap.html";
// The keyless page and the Leaflet files it loads from beside itself.
inline constexpr const char* kKeylessMapPageFileName = "NvGps_OsmMap.html";
inline constexpr const char* kLeafletScriptFileName = "leaflet.js";
inline constexpr const char* kLeafletStyleFileName = "leaflet.css";
// The note the keyless page shows over the map while tiles fail to load.
inline constexpr const char* kTilesUnavailableNote =
    "지도 타일을 불러올 수 없습니다. 경로와 표시만 그립니다.";

// Path of the remote page on the map server for a SelectMap value (not 0):
// 1 Google, 3 Naver, anything else Kakao.
std::string RemoteMapPagePath(int selectMap);
// serverUrl (trailing "/" optional) + the page's path; empty when serverUrl is.
std::string RemoteMapPageAddress(std::string_view serverUrl, int selectMap);

// ---- escaping -----------------------------------------------------------------

// The text as a single-quoted JavaScript string literal, quotes included.
// Safe inside a <script> element as well: "<" and ">" are written as escapes.
std::string JsStringLiteral(std::string_view text);
// The text as HTML character data (also safe inside a quoted attribute).
std::string HtmlText(std::string_view text);

// ---- positions ----------------------------------------------------------------

// A coordinate in decimal with up to 15 significant digits, no trailing zeros.
std::string CoordinateText(double degrees);
// "lat, lng": one point of a route.
std::string PointText(double lat, double lng);
// "%.6f,%.6f": the position of the marker.
std::string MarkerLatLng(double lat, double lng);

// The point texts of a route, kept end to end in one text: a route of
// millions of points costs its characters and one offset each, not a heap
// string apiece.
class RoutePointTexts {
  public:
    RoutePointTexts() = default;
    RoutePointTexts(std::initializer_list<std::string_view> points);

    void Add(std::string_view point);
    void Reserve(size_t points, size_t bytes);
    size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::string_view operator[](size_t i) const {
        const size_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(text_).substr(begin, ends_[i] - begin);
    }
    std::string_view front() const { return (*this)[0]; }
    std::string_view back() const { return (*this)[size() - 1]; }
    // The characters of every point, without separators.
    size_t TextBytes() const { return text_.size(); }
    bool operator==(const RoutePointTexts& other) const = default;

  private:
    std::string text_;
    std::vector<size_t> ends_;
};

// Point texts of every row with a usable position, in row order.
RoutePointTexts RoutePoints(const GridRows& rows);

// The same route read from the rows as it is used: the page of an 8-hour
// 0.01-second file is written without its point texts all held at once.
class RowRoute {
  public:
    explicit RowRoute(const GridRows& rows);
    size_t size() const { return usable_.size(); }
    bool empty() const { return usable_.empty(); }
    std::string operator[](size_t i) const;
    std::string front() const { return (*this)[0]; }
    std::string back() const { return (*this)[size() - 1]; }
    // The position of point i as numbers: the same row as operator[].
    GeoPoint At(size_t i) const;
    // Every point as numbers, in order (for a map drawn without a page).
    std::vector<GeoPoint> Positions() const;
    // Near enough to reserve room: most points take 22 characters.
    size_t TextBytes() const { return size() * 22; }

  private:
    GridRows rows_;                      // shares the recording's storage
    std::vector<std::uint32_t> usable_;  // rows with a usable position
};
// Point texts joined by "," (no blank): the route as one form value.
std::string JoinRoute(const RoutePointTexts& points);
// A joined route (JoinRoute, RouteBetween) read back as numbers: pairs of
// numbers separated by ","; a pair that is not two numbers ends the reading.
std::vector<GeoPoint> ParseJoinedRoute(std::string_view joined);

// The marker's info-window text for a record: an HTML fragment whose values
// are escaped. selectMap 0 or 1, and the keyless page the viewer writes like
// that of 0, give the spaced layout; others the bracketed.
std::string BuildMarkerContent(const TDTG_RECORD& record, int selectMap);
// The same info-window text as plain lines (nothing escaped): for a map that
// shows it as text, never as markup.
std::vector<std::string> MarkerContentLines(const TDTG_RECORD& record, int selectMap);

// "시작:%s   종료:%s" with two date-time texts (cp949 bytes from the rows).
std::string StartEndRouteText(std::string_view start, std::string_view end);

// ---- the local page -----------------------------------------------------------

struct MapPageOptions {
    std::string scriptUrl = kDefaultMapScriptUrl;  // the maps script, without query
    std::string apiKey;                            // added as key=... when not empty
    bool noCarTrack = false;                       // no whole-file line, no S and E markers
    // Where the initial position marker stands (a point text); the first point
    // of the route when empty.
    std::string markerPoint;

    // The keyless page: Leaflet over raster tiles instead of the maps script.
    bool keyless = false;
    std::string tileUrl = kDefaultTileUrl;  // {z}/{x}/{y}; the default when empty
    // Leaflet's script and style written into the page, so that it works
    // alone wherever it lies; when empty the page loads leaflet.js and
    // leaflet.css from its own folder.
    std::string leafletScript;
    std::string leafletStyle;
};

// Leaflet as the keyless page needs it.
struct LeafletFiles {
    std::string script;
    std::string style;
};
// Reads leaflet.js and leaflet.css from the first folder that holds both:
// programDir/leaflet (copied there by the build), then the system's copy.
// nullopt when neither can be read.
std::optional<LeafletFiles> LoadLeaflet(const std::filesystem::path& programDir);

// The maps script address with its query: key (when given) and sensor=false.
std::string MapScriptAddress(std::string_view scriptUrl, std::string_view apiKey);

// The whole page (the maps script's, or the keyless one when options.keyless),
// lines ending in CR LF. points holds at least one point text; markerContent
// may be empty (no initial marker). Both kinds offer the same forms, inputs,
// buttons and functions.
std::string MapPageText(const MapPageOptions& options, std::string_view markerContent,
                        const RoutePointTexts& points);

// Writes the page as it is built to a new file beside path, renamed over it
// once whole, so a failure leaves the previous page as it was. Fails when
// points is empty or the file cannot be written.
WriteResult WriteMapPage(const std::filesystem::path& path, const MapPageOptions& options,
                         std::string_view markerContent, const RoutePointTexts& points);
WriteResult WriteMapPage(const std::filesystem::path& path, const MapPageOptions& options,
                         std::string_view markerContent, const RowRoute& points);

}  // namespace ondavia
