/*
 * Builds map pages and the texts that go into them: server page addresses, JavaScript and HTML
 * escaping, coordinate and route texts, marker contents, and the page itself. The page is either
 * the script page, which loads a map script with a key, or the keyless page built on Leaflet.
 * Route points come from RoutePointTexts, all texts in one buffer with their end offsets, or from
 * RowRoute, which keeps indices of usable rows and formats each point when asked. MapPage picks
 * the template and fills a PageContext, and RenderPage writes into a Lines buffer that either
 * keeps the whole text or passes pieces of about a megabyte to an output file.
 */
#include "core/output/mappage.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "core/common/cp949.hpp"
#include "core/common/fileio.hpp"
#include "core/common/settings.hpp"
#include "core/output/pages/forms.hpp"
#include "core/output/pages/keyless_page.hpp"
#include "core/output/pages/script_page.hpp"
#include "core/output/pagetemplate.hpp"

namespace ondavia {

// ---- addresses --------------------------------------------------------------

std::string RemoteMapPagePath(int selectMap) {
    // selectMap 1 and 3 pick their own pages; every other value, 0 included, falls to the default
    // page.
    switch (selectMap) {
        case 1:
            return "/files/NvGps_GoogleMap.html";
        case 3:
            return "/files/NvGps_NaverMap.html";
        default:
            return "/files/NvGps_KakaoMap.html";
    }
}

std::string RemoteMapPageAddress(std::string_view serverUrl, int selectMap) {
    // Trailing slashes are dropped so the path's own leading slash is not doubled; an address of
    // nothing but slashes gives an empty result.
    while (!serverUrl.empty() && serverUrl.back() == '/')
        serverUrl.remove_suffix(1);
    if (serverUrl.empty()) return {};
    return std::string(serverUrl) + RemoteMapPagePath(selectMap);
}

// ---- escaping ---------------------------------------------------------------

std::string JsStringLiteral(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('\'');
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // u serves the range tests below, since char may be signed.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '\\':
                out += "\\\\";
                continue;
            case '\'':
                out += "\\'";
                continue;
            case '"':
                out += "\\\"";
                continue;
            case '\n':
                out += "\\n";
                continue;
            case '\r':
                out += "\\r";
                continue;
            case '\t':
                out += "\\t";
                continue;
            // Keeps "</script>" and "<!--" from ending or bending the script element.
            case '<':
                // A hex escape keeps the literal's value while no '<' or '>' byte appears in the
                // output.
                out += "\\x3C";
                continue;
            case '>':
                out += "\\x3E";
                continue;
            default:
                break;
        }
        // Other control bytes and DEL become a \x escape with two uppercase hex digits: byte 0x01
        // gives \x01.
        if (u < 0x20 || u == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", u);
            out += buf;
        } else if (u == 0xE2 && i + 2 < text.size() && text[i + 1] == '\x80' &&
                   (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
            // U+2028 and U+2029 end a line inside older script engines.
            out += text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            // Every other byte is copied as it is, including the bytes of other multibyte UTF-8
            // sequences.
            out.push_back(c);
        }
    }
    out.push_back('\'');
    return out;
}

std::string HtmlText(std::string_view text) {
    // Both kinds of quote are escaped, so the result can stand in text or inside an attribute
    // value quoted either way.
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

// ---- positions --------------------------------------------------------------

namespace {

// Writes the coordinate into buf (at least 400 bytes); returns its length.
size_t WriteCoordinate(char* buf, size_t size, double v) {
    // Zero, negative zero included, and NaN or infinity all write "0".
    if (v == 0 || !std::isfinite(v)) {
        buf[0] = '0';
        return 1;
    }
    const double magnitude = std::fabs(v);
    // A recorder gives millionths of a degree. When v is the double nearest
    // to such a number, rounding it to fifteen significant digits (at least
    // six decimals below 10^8) gives that number back exactly: its digits
    // are written straight from the integer.
    if (magnitude >= 1 && magnitude < 1e8) {
        // NOLINTNEXTLINE(bugprone-incorrect-roundings): exactness is checked below
        const auto millionths = static_cast<std::int64_t>(magnitude * 1e6 + 0.5);
        // The round trip decides the fast path: 127.0275 gives 127027500 millionths, and 127027500
        // / 1e6 compares equal to the double, so its digits come from the integer; a value with
        // more decimals fails and takes the general path.
        if (static_cast<double>(millionths) / 1e6 == magnitude) {
            char* p = buf;
            if (v < 0) *p++ = '-';
            // Whole degrees come first: 127 from 127027500.
            p = std::to_chars(p, buf + size, millionths / 1'000'000).ptr;
            auto fraction = static_cast<int>(millionths % 1'000'000);
            if (fraction != 0) {
                int digits = 6;
                // Trailing zeros of the fraction are dropped: 27500 with 6 digits becomes 275 with
                // 4.
                while (fraction % 10 == 0) {
                    fraction /= 10;
                    --digits;
                }
                *p++ = '.';
                // Digits are filled from the right, so the fraction's leading zeros appear: 275 in
                // 4 places is written .0275.
                for (int i = digits - 1; i >= 0; --i) {
                    p[i] = static_cast<char>('0' + fraction % 10);
                    fraction /= 10;
                }
                p += digits;
            }
            return static_cast<size_t>(p - buf);
        }
    }
    // Fifteen significant digits: as many decimals as the integer part leaves.
    // Powers of ten up to 10^15 are exact doubles, so comparing with them
    // finds the exponent without a logarithm.
    static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    int exponent = 0;
    // From 1 up to 1e15 the exponent is counted against the exact table: 345.6 stops at exponent
    // 2.
    if (magnitude >= 1 && magnitude < kTens[15]) {
        while (magnitude >= kTens[exponent + 1])
            ++exponent;
    } else {
        // Outside that range log10 gives the exponent, and pow checks that it is not one too high.
        exponent = static_cast<int>(std::floor(std::log10(magnitude)));
        if (magnitude < std::pow(10.0, exponent)) --exponent;  // log10 a hair high
    }
    // 14 - exponent decimals leave fifteen significant digits: exponent 2 gives 12 decimals, and
    // 0.000123, exponent -4, gives 18; the clamp keeps decimals from 0 to 340.
    const int decimals = std::clamp(14 - exponent, 0, 340);
    auto [end, ec] = std::to_chars(buf, buf + size, v, std::chars_format::fixed, decimals);
    if (ec != std::errc()) {
        buf[0] = '0';
        return 1;
    }
    char* p = end;
    if (decimals > 0) {
        // Trailing zeros and a bare point are cut: 345.600000000000 becomes 345.6.
        while (p[-1] == '0')
            --p;
        if (p[-1] == '.') --p;
    }
    if (p - buf == 2 && buf[0] == '-' && buf[1] == '0') {  // rounded to nothing
        buf[0] = '0';
        return 1;
    }
    return static_cast<size_t>(p - buf);
}

void AppendCoordinate(std::string& out, double v) {
    char buf[400];
    // The 400 bytes are the size WriteCoordinate is written for.
    out.append(buf, WriteCoordinate(buf, sizeof buf, v));
}

}  // namespace

std::string CoordinateText(double degrees) {
    std::string out;
    AppendCoordinate(out, degrees);
    return out;
}

// Latitude, a comma and a blank, then longitude; 37.5 and 127 give "37.5, 127", since trailing
// zeros are cut.
std::string PointText(double lat, double lng) {
    std::string out;
    out.reserve(24);
    AppendCoordinate(out, lat);
    out += ", ";
    AppendCoordinate(out, lng);
    return out;
}

std::string MarkerLatLng(double lat, double lng) {
    char buf[700];
    // Unlike PointText, always six decimals and no blank: 37.5 and 127 give
    // "37.500000,127.000000". The 700-byte buffer holds the widest %.6f text of two doubles.
    std::snprintf(buf, sizeof buf, "%.6f,%.6f", lat, lng);
    return buf;
}

RoutePointTexts::RoutePointTexts(std::initializer_list<std::string_view> points) {
    for (std::string_view p : points)
        Add(p);
}

void RoutePointTexts::Add(std::string_view point) {
    // All points share one string; ends_ records where each point ends in it.
    text_ += point;
    ends_.push_back(text_.size());
}

void RoutePointTexts::Reserve(size_t points, size_t bytes) {
    ends_.reserve(points);
    text_.reserve(bytes);
}

namespace {

// "lat, lng" of a row into buf (at least 800 bytes); returns its length.
size_t WritePoint(char* buf, const GridRows::Position& row) {
    // Each coordinate gets 400 bytes, hence the 800-byte buffers of the callers; latitude, gpsY,
    // comes first.
    size_t length = WriteCoordinate(buf, 400, row.gpsY);
    buf[length++] = ',';
    buf[length++] = ' ';
    return length + WriteCoordinate(buf + length, 400, row.gpsX);
}

}  // namespace

RoutePointTexts RoutePoints(const GridRows& rows) {
    RoutePointTexts points;
    // Most points read "dd.dddddd, ddd.dddddd".
    points.Reserve(rows.size(), rows.size() * 22);
    char buf[800];
    for (size_t i = 0; i < rows.size(); ++i) {
        const GridRows::Position row = rows.PositionAt(i);
        // Only usable positions become points, so a point's index need not equal its row's index.
        if (UsablePosition(row.state, row.gpsX, row.gpsY))
            points.Add(std::string_view(buf, WritePoint(buf, row)));
    }
    return points;
}

RowRoute::RowRoute(const GridRows& rows) : rows_(rows) {
    usable_.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const GridRows::Position row = rows.PositionAt(i);
        if (UsablePosition(row.state, row.gpsX, row.gpsY))
            usable_.push_back(static_cast<std::uint32_t>(i));
    }
}

std::string RowRoute::operator[](size_t i) const {
    char buf[800];
    return std::string(buf, WritePoint(buf, rows_.PositionAt(usable_[i])));
}

GeoPoint RowRoute::At(size_t i) const {
    const GridRows::Position row = rows_.PositionAt(usable_[i]);
    return {row.gpsY, row.gpsX};
}

std::vector<GeoPoint> RowRoute::Positions() const {
    std::vector<GeoPoint> out;
    out.reserve(size());
    for (size_t i = 0; i < size(); ++i)
        out.push_back(At(i));
    return out;
}

std::string JoinRoute(const RoutePointTexts& points) {
    std::string out;
    // One extra byte per point covers the commas between them.
    out.reserve(points.TextBytes() + points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        // Points are joined with a bare comma while each point holds a comma and a blank, so
        // "37.5, 127" and "37.6, 127.1" give "37.5, 127,37.6, 127.1"; ParseJoinedRoute reads this
        // form back.
        if (i > 0) out.push_back(',');
        out += points[i];
    }
    return out;
}

std::vector<std::string> MarkerContentLines(const TDTG_RECORD& record, int selectMap) {
    const std::string when = Cp949ToUtf8(record.InfoDateTime.View());
    // Brake 1 shows ON; any other value shows OFF.
    const char* brake = record.Brake == 1 ? "ON" : "OFF";
    char values[160];
    // Map choices 0 and 1 and the keyless page get the spaced form; any other choice gets
    // bracketed lines with no blanks between the values.
    if (selectMap == 0 || selectMap == 1 || selectMap == kSelectMapKeyless) {
        // The casts drop the fraction of speed, RPM and distance.
        std::snprintf(values, sizeof values, "%dKm/h  *  %dRPM  *  B:%s  *  D:%dKm",
                      static_cast<int>(record.Speed), static_cast<int>(record.RPM), brake,
                      static_cast<int>(record.Km));
        return {when, values};
    }
    std::snprintf(values, sizeof values, "%dKm/h*%dRPM*B:%s*D:%dKm ]",
                  static_cast<int>(record.Speed), static_cast<int>(record.RPM), brake,
                  static_cast<int>(record.Km));
    return {"[ " + when + " ]", std::string(" [ ") + values};
}

std::string BuildMarkerContent(const TDTG_RECORD& record, int selectMap) {
    std::string out;
    for (const std::string& line : MarkerContentLines(record, selectMap)) {
        // Each line is HTML-escaped on its own, and the <br> tag that joins them is left as
        // markup.
        if (!out.empty()) out += "<br>";
        out += HtmlText(line);
    }
    return out;
}

std::vector<GeoPoint> ParseJoinedRoute(std::string_view joined) {
    std::vector<GeoPoint> out;
    // Reads one number after skipping blanks; from_chars also reads inf and nan, so a value that
    // is not finite counts as a failure.
    auto number = [&joined](size_t& at, double& value) {
        while (at < joined.size() && joined[at] == ' ')
            ++at;
        const char* begin = joined.data() + at;
        const auto [end, ec] = std::from_chars(begin, joined.data() + joined.size(), value);
        if (ec != std::errc() || !std::isfinite(value)) return false;
        at += static_cast<size_t>(end - begin);
        return true;
    };
    size_t at = 0;
    // Each pass reads lat, comma, lng and an optional trailing comma; the walk stops at the first
    // malformed pair and keeps the pairs read before it, so "1, 2,x" gives one point.
    while (at < joined.size()) {
        GeoPoint p;
        if (!number(at, p.lat) || at >= joined.size() || joined[at] != ',') break;
        ++at;
        if (!number(at, p.lng)) break;
        out.push_back(p);
        if (at < joined.size() && joined[at] != ',') break;
        ++at;
    }
    return out;
}

std::string StartEndRouteText(std::string_view start, std::string_view end) {
    // The start and end texts arrive in CP949 and are converted to UTF-8 after their fixed labels.
    return "시작:" + Cp949ToUtf8(start) + "   종료:" + Cp949ToUtf8(end);
}

// ---- the local page -----------------------------------------------------------

std::string MapScriptAddress(std::string_view scriptUrl, std::string_view apiKey) {
    std::string out(scriptUrl);
    // Parameters follow a '?', or a '&' when the address already has a query.
    out.push_back(out.find('?') == std::string::npos ? '?' : '&');
    if (!apiKey.empty()) {
        // The key is a settings value: percent-encode all but the unreserved set.
        out += "key=";
        for (char c : apiKey) {
            const auto u = static_cast<unsigned char>(c);
            if (std::isalnum(u) || c == '-' || c == '_' || c == '.' || c == '~') {
                out.push_back(c);
            } else {
                char buf[4];
                // Every byte outside letters, digits and - _ . ~ becomes % with two uppercase hex
                // digits: a blank gives %20.
                std::snprintf(buf, sizeof buf, "%%%02X", u);
                out += buf;
            }
        }
        out.push_back('&');
    }
    // sensor=false is always the last parameter, with or without a key.
    out += "sensor=false";
    return out;
}

namespace {

// The page's lines, kept whole, or handed to a sink in pieces of about
// kPiece bytes as they fill (a route of millions of points is then never
// held as one text).
class Lines {
  public:
    using Sink = std::function<bool(std::string_view)>;
    // One piece is 2^20 bytes, a mebibyte.
    static constexpr size_t kPiece = size_t{1} << 20;

    explicit Lines(size_t reserve, Sink sink = {}) : sink_(std::move(sink)) {
        // With a sink the buffer seldom holds much more than one piece, so the reserve is capped
        // near kPiece.
        text_.reserve(sink_ ? std::min(reserve, kPiece + 4096) : reserve);
    }
    Lines& operator<<(std::string_view s) {
        text_ += s;
        return *this;
    }
    void End() {
        text_ += "\r\n";
        // Pieces are handed over only at line ends, so no line is split between two pieces.
        if (sink_ && text_.size() >= kPiece) Pass();
    }
    void Line(std::string_view s) {
        text_ += s;
        End();
    }
    // Meant for a Lines without a sink; with a sink the text has already been passed on piece by
    // piece.
    std::string Take() { return std::move(text_); }
    // Hands the rest to the sink; false when any piece was refused.
    bool Finish() {
        Pass();
        return ok_;
    }

  private:
    void Pass() {
        // After the first refused piece the sink is never called again, and later text is still
        // dropped.
        if (ok_ && !text_.empty()) ok_ = sink_(text_);
        text_.clear();
    }

    Sink sink_;
    std::string text_;
    bool ok_ = true;
};

// The bytes a page takes, near enough to reserve them.
template <class Route>
size_t PageBytes(const MapPageOptions& options, std::string_view markerContent,
                 const Route& points) {
    // Point texts plus an allowance per point for the template text around each, 8 bytes on the
    // keyless page and 32 otherwise; with no car track the points count for nothing.
    const size_t pointBytes =
        options.noCarTrack ? 0 : points.TextBytes() + points.size() * (options.keyless ? 8 : 32);
    return pointBytes + 16384 + markerContent.size() * 2 + options.leafletScript.size() +
           options.leafletStyle.size();
}

// Declared ahead because MapPage calls it before its definition further down.
template <class Route>
void LeafletPage(const MapPageOptions& options, std::string_view markerContent, const Route& points,
                 Lines& page);

// Route: RoutePointTexts or RowRoute (the point texts in order).
template <class Route>
void MapPage(const MapPageOptions& options, std::string_view markerContent, const Route& points,
             Lines& page) {
    if (options.keyless) {
        LeafletPage(options, markerContent, points, page);
        return;
    }
    // An empty route puts both the first and the last point at "0, 0".
    const std::string first = points.empty() ? std::string("0, 0") : std::string(points.front());
    const std::string last = points.empty() ? first : std::string(points.back());
    // The address is HTML-escaped and the marker content made into a quoted JavaScript literal
    // before either goes into the template.
    const std::string scriptAddress = HtmlText(MapScriptAddress(options.scriptUrl, options.apiKey));
    const std::string content = JsStringLiteral(markerContent);
    const PageContext context{{{"scriptAddress", scriptAddress},
                               {"first", first},
                               {"last", last},
                               {"markerPoint", options.markerPoint},
                               {"markerContent", content}},
                              {{"track", !options.noCarTrack},
                               {"marker", !markerContent.empty()},
                               {"markerPoint", !options.markerPoint.empty()}},
                              {{"forms", pages::k_forms}}};
    RenderPage(pages::k_script_page, context, points, page);
}

}  // namespace

std::string MapPageText(const MapPageOptions& options, std::string_view markerContent,
                        const RoutePointTexts& points) {
    // No sink is given, so the whole page is kept in memory and returned as one text.
    Lines page(PageBytes(options, markerContent, points));
    MapPage(options, markerContent, points, page);
    return page.Take();
}

// ---- the keyless page -----------------------------------------------------------

namespace {

// Raw text put inside a <script> or <style> element: an end tag in it would
// close the element early, so "</" before the element's name is bent.
std::string InlineElementText(std::string_view text, std::string_view element) {
    std::string out;
    out.reserve(text.size() + 16);
    for (size_t i = 0; i < text.size(); ++i) {
        // Looks for "</" followed by the element name, comparing the text in lower case, so the
        // element must be passed in lower case; "</SCRIPT>" becomes "<\/SCRIPT>".
        if (text[i] == '<' && i + 1 < text.size() && text[i + 1] == '/' &&
            i + 2 + element.size() <= text.size()) {
            bool same = true;
            for (size_t k = 0; k < element.size() && same; ++k)
                same = std::tolower(static_cast<unsigned char>(text[i + 2 + k])) == element[k];
            if (same) {
                out += "<\\/";
                // Skips the '/' already written as part of "<\/".
                ++i;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

}  // namespace

std::optional<LeafletFiles> LoadLeaflet(const std::filesystem::path& programDir) {
    std::vector<std::filesystem::path> folders;
    // The program's own leaflet folder is tried first, then a folder set at build time, if one was
    // set.
    if (!programDir.empty()) folders.push_back(programDir / "leaflet");
#ifdef ONDAVIA_LEAFLET_DIR
    folders.emplace_back(ONDAVIA_LEAFLET_DIR);
#endif
    for (const auto& folder : folders) {
        auto script = ReadWholeFile(folder / kLeafletScriptFileName);
        auto style = ReadWholeFile(folder / kLeafletStyleFileName);
        // Both files must come from the same folder; a folder with only one of them is passed
        // over.
        if (script && style) return LeafletFiles{std::move(*script), std::move(*style)};
    }
    return std::nullopt;
}

namespace {

template <class Route>
void LeafletPage(const MapPageOptions& options, std::string_view markerContent, const Route& points,
                 Lines& page) {
    const std::string first = points.empty() ? std::string("0, 0") : std::string(points.front());
    const std::string last = points.empty() ? first : std::string(points.back());
    // Inlined only when both texts are present; the flag tells the template which to use, and the
    // file names are passed either way.
    const bool inlined = !options.leafletScript.empty() && !options.leafletStyle.empty();
    const std::string style = inlined ? InlineElementText(options.leafletStyle, "style") : "";
    const std::string script = inlined ? InlineElementText(options.leafletScript, "script") : "";
    // An empty tile address falls back to kDefaultTileUrl.
    const std::string tileUrl =
        JsStringLiteral(options.tileUrl.empty() ? kDefaultTileUrl : options.tileUrl);
    const std::string attribution = JsStringLiteral(kTileAttributionHtml);
    const std::string note = HtmlText(kTilesUnavailableNote);
    const std::string content = JsStringLiteral(markerContent);
    const PageContext context{{{"leafletStyle", style},
                               {"leafletScript", script},
                               {"leafletStyleFile", kLeafletStyleFileName},
                               {"leafletScriptFile", kLeafletScriptFileName},
                               {"first", first},
                               {"last", last},
                               {"tileUrl", tileUrl},
                               {"attribution", attribution},
                               {"markerPoint", options.markerPoint},
                               {"markerContent", content},
                               {"tilesNote", note}},
                              {{"inlined", inlined},
                               {"track", !options.noCarTrack},
                               {"marker", !markerContent.empty()},
                               {"markerPoint", !options.markerPoint.empty()}},
                              {{"forms", pages::k_forms}}};
    RenderPage(pages::k_keyless_page, context, points, page);
}

}  // namespace

namespace {

template <class Route>
WriteResult WritePage(const std::filesystem::path& path, const MapPageOptions& options,
                      std::string_view markerContent, const Route& points) {
    // An empty route gets EINVAL before any file is opened.
    if (points.empty()) return {EINVAL};
    // Written as it is built, to a new file renamed over the page.
    OutputFile file(path);
    Lines page(PageBytes(options, markerContent, points),
               [&file](std::string_view piece) { return file.Write(piece); });
    MapPage(options, markerContent, points, page);
    // A refused piece while the file still reports ok gives EIO; otherwise the result is whatever
    // Commit returns.
    if (!page.Finish() && file.ok()) return {EIO};
    return file.Commit();
}

}  // namespace

WriteResult WriteMapPage(const std::filesystem::path& path, const MapPageOptions& options,
                         std::string_view markerContent, const RoutePointTexts& points) {
    return WritePage(path, options, markerContent, points);
}

WriteResult WriteMapPage(const std::filesystem::path& path, const MapPageOptions& options,
                         std::string_view markerContent, const RowRoute& points) {
    // RowRoute formats each point as it is written, so the route's texts are never all held at
    // once.
    return WritePage(path, options, markerContent, points);
}

}  // namespace ondavia
