// ondavia-cli mappage FILE -o OUT.html [--no-car-track] [--osm [--tile-url URL]]:
// the local map page the viewer writes for a file just opened (its first row
// is the current one). With --osm the keyless page, Leaflet written into it,
// so that it works wherever it is opened from.
#include <filesystem>

#include "cli/command_table.hpp"
#include "cli/commands.hpp"
#include "core/output/mappage.hpp"

namespace ondavia::cli {
namespace {

int MapPage(const std::vector<std::string>& words, std::string& out, std::string& err) {
    const std::optional<Arguments> args = ParseArguments(
        words, {{"-o", true}, {"--no-car-track", false}, {"--osm", false}, {"--tile-url", true}},
        err);
    if (!args || !ExpectOperands(*args, 1, "FILE", err)) return kUsage;
    MapPageOptions options;
    options.noCarTrack = args->Flag("--no-car-track");
    options.keyless = args->Flag("--osm");
    const std::optional<std::string> output = args->Value("-o"),
                                     tileUrl = args->Value("--tile-url");
    const std::string& file = args->operands[0];
    if (!output || output->empty()) return UsageError(err, "출력 파일(-o OUT.html)이 없습니다");
    if (tileUrl && !options.keyless)
        return UsageError(err, "--tile-url 은(는) --osm 과 함께만 쓸 수 있습니다");
    if (tileUrl) options.tileUrl = *tileUrl;
    if (options.keyless) {
        std::error_code ec;
        const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
        std::optional<LeafletFiles> leaflet =
            LoadLeaflet(ec ? std::filesystem::path() : self.parent_path());
        if (!leaflet) {
            err += "Leaflet(leaflet.js, leaflet.css)을 찾을 수 없습니다.\n";
            return kRefused;
        }
        options.leafletScript = std::move(leaflet->script);
        options.leafletStyle = std::move(leaflet->style);
    }

    std::optional<Recording> rec = OpenFile(file, err);
    if (!rec) return kRefused;
    const RoutePointTexts points = RoutePoints(rec->rows);
    if (points.empty()) {
        err += "위치 데이터가 없습니다!\n";
        return kRefused;
    }
    std::string content;
    const GridRow& first = rec->rows.front();
    const std::optional<TDTG_RECORD> marker = rec->table.Lookup(first.TimeText());
    if (marker && HasUsablePosition(*marker)) {
        content = BuildMarkerContent(*marker, options.keyless ? kSelectMapKeyless : 0);
        options.markerPoint = PointText(marker->GpsY, marker->GpsX);
    }
    if (!WriteOutput(*output, MapPageText(options, content, points),
                     "지도 페이지를 저장할 수 없습니다", err))
        return kRefused;
    out += std::to_string(points.size()) + " points\n";
    return kOk;
}

const CommandRegistration registration("mappage", MapPage);

}  // namespace
}  // namespace ondavia::cli
