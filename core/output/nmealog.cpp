/*
 * Turns grid rows into an NMEA GPS log. AppendRmcLine makes one "$GPRMC" sentence with its XOR
 * checksum per row. BuildGpsLog appends these in row order and checks the progress callback as it
 * goes. GpsLogText returns whatever was built, but WriteGpsLog writes only a finished text.
 * ListNameOf and GpsLogPath derive the log's name from the data file's name.
 */
#include "core/output/nmealog.hpp"

#include <cmath>
#include <cstdio>

#include "core/common/cp949.hpp"
#include "core/common/datetime.hpp"
#include "core/common/fileio.hpp"
#include "core/common/text.hpp"
#include "core/output/mappage.hpp"

namespace ondavia {

double NmeaCoordinate(double degrees) {
    const double whole = std::trunc(degrees);
    // Example: 37.5 gives 3700 + 0.5 * 60 = 3730, and -37.5 gives -3730, since trunc rounds toward
    // zero.
    return whole * 100.0 + (degrees - whole) * 60.0;
}

void AppendRmcLine(std::string& out, const GridRow& row, int pivotYear) {
    char stamp[24];
    const size_t stampSize = row.WriteDateTimeText(stamp);
    const DateTime at = ParseDateTimeText(std::string_view(stamp, stampSize), 0, pivotYear);
    const DateParts d = DecodeDate(at);
    const TimeParts t = DecodeTime(at);

    char body[160];
    // Latitude comes from gpsY and longitude from gpsX, with hemispheres fixed as N and E. The
    // status is 'A' for a usable position, else 'V'.
    int n = std::snprintf(
        body, sizeof body, "GPRMC,%02d%02d%02d,%c,%.6f,N,%.6f,E,000.0,%.1f,%02d%02d%02d,,", t.hour,
        t.minute, t.second, HasUsablePosition(row) ? 'A' : 'V', NmeaCoordinate(row.gpsY),
        NmeaCoordinate(row.gpsX), static_cast<double>(row.azimuth), d.day, d.month, d.year % 100);
    // Coordinates come from nine-digit fields, so the body always fits.
    const std::string_view text(body, static_cast<size_t>(n));
    out += '$';
    out += text;
    out += '*';
    // The checksum covers only the text between '$' and '*', which is why the body is formatted
    // without them.
    out += XorChecksumHex(text);
    out += "\r\n";
}

namespace {

// Appends the log's lines to out; false when progress stopped it part way.
bool BuildGpsLog(std::string& out, const GridRows& rows, int pivotYear,
                 const ExportProgress& progress) {
    out.reserve(rows.size() * 72);
    for (size_t i = 0; i < rows.size(); ++i) {
        AppendRmcLine(out, rows[i], pivotYear);
        if (progress && (i + 1) % kExportProgressStep == 0 && !progress(i + 1)) return false;
    }
    // A last call reports the full count, so progress can still refuse at the end. With no
    // callback the build always succeeds.
    return !progress || progress(rows.size());
}

}  // namespace

std::string GpsLogText(const GridRows& rows, int pivotYear, const ExportProgress& progress) {
    std::string out;
    BuildGpsLog(out, rows, pivotYear, progress);
    return out;
}

bool WriteGpsLog(const std::filesystem::path& path, const GridRows& rows, int pivotYear,
                 const ExportProgress& progress) {
    std::string text;
    // A stopped log is never written: the earlier file stays as it was.
    if (!BuildGpsLog(text, rows, pivotYear, progress)) return false;
    return WriteOutputFile(path, text).ok();
}

std::string ListNameOf(std::string_view upperName) {
    std::string name = Cp949ToUtf8(upperName);
    // The match is case-sensitive: "A.TXT" gives "A", but "a.txt" stays whole.
    if (name.ends_with(".TXT")) name.resize(name.size() - 4);
    return name;
}

std::filesystem::path GpsLogPath(const std::filesystem::path& folder, std::string_view name) {
    return folder / PathFromText(std::string(name) + ".LOG");
}

}  // namespace ondavia
