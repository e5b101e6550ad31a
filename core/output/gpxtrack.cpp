/*
 * Writes GPX 1.1 text from grid rows: a fixed header, one trkpt per row whose position is usable
 * and in range, then the closing tags. Each point carries the time GpxTime builds from the row's
 * own date-time text, plus speed and course in the track point extension. Progress is polled every
 * kExportProgressStep rows and once at the end; a false answer ends the walk and marks the result
 * stopped.
 */
#include "core/output/gpxtrack.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/common/datetime.hpp"
#include "core/output/mappage.hpp"

namespace ondavia {

namespace {

// HTML escaping serves XML too; control characters have no place in XML 1.0.
std::string XmlText(std::string_view text) {
    std::string out = HtmlText(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') c = '?';
    return out;
}

// The schema's ranges: a position outside them is no position.
bool InRange(const GridRow& row) {
    // A NaN coordinate fails both comparisons, so it is dropped too.
    return std::fabs(row.gpsY) <= 90.0 && std::fabs(row.gpsX) <= 180.0;
}

void AppendPoint(std::string& out, const GridRow& row, int pivotYear) {
    char buf[160];
    // Six decimals keep a millionth of a degree.
    std::snprintf(buf, sizeof buf, "      <trkpt lat=\"%.6f\" lon=\"%.6f\">", row.gpsY, row.gpsX);
    out += buf;
    const std::string time = GpxTime(row, pivotYear);
    if (!time.empty()) out += "<time>" + time + "</time>";
    out += "<extensions><gpxtpx:TrackPointExtension>";
    // km/h on the recorder, metres per second in GPX.
    std::snprintf(buf, sizeof buf, "<gpxtpx:speed>%.3f</gpxtpx:speed>",
                  std::max(row.speed, 0) / 3.6);
    out += buf;
    // Course is written only for 0 to 359 degrees; any other value leaves it out.
    if (row.azimuth >= 0 && row.azimuth < 360) {
        std::snprintf(buf, sizeof buf, "<gpxtpx:course>%d</gpxtpx:course>", row.azimuth);
        out += buf;
    }
    out += "</gpxtpx:TrackPointExtension></extensions></trkpt>\n";
}

}  // namespace

std::string GpxTime(const GridRow& row, int pivotYear) {
    char stamp[24];
    size_t size = row.WriteDateTimeText(stamp);
    // Hundredths become milliseconds with one more digit.
    if (row.hundredths) stamp[size++] = '0';
    std::optional<DateTime> at = TryParseDateTime(std::string_view(stamp, size), pivotYear);
    if (!at) return {};
    // The offset is fixed text, not taken from the row; the pattern with fractional digits is used
    // only when the row has hundredths.
    return FormatDateTime(
        row.hundredths ? "yyyy-mm-ddThh:nn:ss.zz+09:00" : "yyyy-mm-ddThh:nn:ss+09:00", *at);
}

GpxText GpxTrackText(const GridRows& rows, std::string_view trackName, int pivotYear,
                     const ExportProgress& progress) {
    GpxText gpx;
    std::string& out = gpx.text;
    // Reserved at about 200 bytes a row plus 1 KB for the header and closing tags.
    out.reserve(rows.size() * 200 + 1024);
    out +=
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<gpx version=\"1.1\" creator=\"Ondavia\"\n"
        "  xmlns=\"http://www.topografix.com/GPX/1/1\"\n"
        "  xmlns:gpxtpx=\"http://www.garmin.com/xmlschemas/TrackPointExtension/v2\"\n"
        "  xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
        "  xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 "
        "http://www.topografix.com/GPX/1/1/gpx.xsd "
        "http://www.garmin.com/xmlschemas/TrackPointExtension/v2 "
        "http://www.garmin.com/xmlschemas/TrackPointExtensionv2.xsd\">\n"
        "  <trk>\n"
        "    <name>";
    out += XmlText(trackName);
    out += "</name>\n    <trkseg>\n";
    for (size_t i = 0; i < rows.size(); ++i) {
        if (HasUsablePosition(rows[i]) && InRange(rows[i])) {
            AppendPoint(out, rows[i], pivotYear);
            ++gpx.points;
        }
        // i + 1 is the count of rows walked, so with a step of 4096 the callback sees 4096, 8192
        // and so on; on false the text is returned without its closing tags.
        if (progress && (i + 1) % kExportProgressStep == 0 && !progress(i + 1)) {
            gpx.stopped = true;
            return gpx;
        }
    }
    out += "    </trkseg>\n  </trk>\n</gpx>\n";
    // The final call reports every row; a stop here leaves the text complete but still marks it
    // stopped.
    if (progress && !progress(rows.size())) gpx.stopped = true;
    return gpx;
}

}  // namespace ondavia
