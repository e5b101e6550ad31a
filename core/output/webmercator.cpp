/*
 * Converts between latitude/longitude and world pixels on a Web Mercator map of 256-pixel tiles,
 * and derives view values from that projection: covering tiles, a fitting zoom, tile addresses and
 * a thinned route. FitZoom and ThinRoute work at zoom 0 and scale by the same power of two that
 * WorldSize applies.
 */
#include "core/output/webmercator.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ondavia {

// kMapTileSize * 2^zoom: 256 at zoom 0, 512 at zoom 1.
double WorldSize(int zoom) { return std::ldexp(static_cast<double>(kMapTileSize), zoom); }

WorldPoint ProjectToWorld(GeoPoint point, int zoom) {
    const double size = WorldSize(zoom);
    const double lat = std::clamp(point.lat, -kMaxMercatorLatitude, kMaxMercatorLatitude);
    const double sinLat = std::sin(lat * std::numbers::pi / 180.0);
    const double x = (point.lng + 180.0) / 360.0;
    const double y = 0.5 - std::log((1 + sinLat) / (1 - sinLat)) / (4 * std::numbers::pi);
    // Latitude 0, longitude 0 gives x = y = 0.5, the world's centre: (128, 128) at zoom 0.
    return {x * size, y * size};
}

GeoPoint UnprojectFromWorld(WorldPoint point, int zoom) {
    const double size = WorldSize(zoom);
    const double x = point.x / size - 0.5;
    const double y = 0.5 - point.y / size;
    const double lat =
        90.0 - 360.0 * std::atan(std::exp(-y * 2 * std::numbers::pi)) / std::numbers::pi;
    // Longitude is not wrapped, so x outside [0, size) gives values beyond ±180.
    return {lat, 360.0 * x};
}

TileRange TilesCovering(WorldPoint origin, int width, int height, int zoom) {
    if (width <= 0 || height <= 0) return {};
    const int last = (1 << zoom) - 1;
    // floor rather than truncation keeps pixels left of or above the world in negative tiles.
    auto tile = [](double pixel) { return static_cast<int>(std::floor(pixel / kMapTileSize)); };
    TileRange range;
    range.xMin = tile(origin.x);
    // The last pixel is origin + width - 1: a 256-wide view at x 0 covers column 0 only, not
    // column 1.
    range.xMax = tile(origin.x + width - 1);
    range.yMin = std::max(0, tile(origin.y));
    range.yMax = std::min(last, tile(origin.y + height - 1));
    return range;
}

int FitZoom(GeoPoint southWest, GeoPoint northEast, int width, int height, int padding) {
    const double w = width - 2.0 * padding;
    const double h = height - 2.0 * padding;
    if (w <= 0 || h <= 0) return kMinMapZoom;
    const WorldPoint a = ProjectToWorld(southWest, 0);
    const WorldPoint b = ProjectToWorld(northEast, 0);
    const double bx = std::fabs(b.x - a.x);
    const double by = std::fabs(b.y - a.y);
    double scale = INFINITY;
    // scale is view pixels per zoom-0 pixel and its log2 is the zoom: a box 1 zoom-0 pixel wide in
    // 512 free pixels gives scale 512, zoom 9.
    if (bx > 0) scale = std::min(scale, w / bx);
    if (by > 0) scale = std::min(scale, h / by);
    // Reached only when both extents are zero, that is a single point.
    if (!std::isfinite(scale)) return kMaxMapZoom;
    // Rounded to hundredths before the floor, so that a box that fits
    // exactly is not pushed a zoom out by the last bit of a logarithm.
    const double zoom = std::floor(std::round(std::log2(scale) * 100) / 100);
    return static_cast<int>(std::clamp(zoom, double{kMinMapZoom}, double{kMaxMapZoom}));
}

GeoBounds BoundsOf(const std::vector<GeoPoint>& points) {
    if (points.empty()) return {};
    GeoBounds b{points.front(), points.front()};
    for (const GeoPoint& p : points) {
        b.southWest.lat = std::min(b.southWest.lat, p.lat);
        b.southWest.lng = std::min(b.southWest.lng, p.lng);
        b.northEast.lat = std::max(b.northEast.lat, p.lat);
        b.northEast.lng = std::max(b.northEast.lng, p.lng);
    }
    return b;
}

std::string TileAddress(std::string_view urlTemplate, int x, int y, int zoom) {
    const int count = 1 << zoom;
    // Wraps into [0, count) for negative x too: at zoom 2, x -1 becomes 3 and x 5 becomes 1.
    x = ((x % count) + count) % count;
    std::string out;
    out.reserve(urlTemplate.size() + 16);
    size_t i = 0;
    while (i < urlTemplate.size()) {
        const size_t open = urlTemplate.find('{', i);
        // An unclosed brace ends the scan; the remainder is copied unchanged below.
        if (open == std::string_view::npos) break;
        const size_t close = urlTemplate.find('}', open);
        if (close == std::string_view::npos) break;
        out.append(urlTemplate.substr(i, open - i));
        const std::string_view key = urlTemplate.substr(open + 1, close - open - 1);
        if (key == "z") {
            out += std::to_string(zoom);
        } else if (key == "x") {
            out += std::to_string(x);
        } else if (key == "y") {
            out += std::to_string(y);
        } else if (key == "s") {
            // Uses the wrapped x: x 3, y 2 gives 5 % 3 = 2, so "c".
            out.push_back("abc"[(x + y) % 3]);
        } else if (key == "r") {
            // no high-resolution tiles asked for
        } else {
            out.append(urlTemplate.substr(open, close - open + 1));
        }
        i = close + 1;
    }
    out.append(urlTemplate.substr(std::min(i, urlTemplate.size())));
    return out;
}

std::vector<std::uint32_t> ThinRoute(const std::vector<WorldPoint>& points, int zoom,
                                     double minPixels) {
    std::vector<std::uint32_t> kept;
    if (points.empty()) return kept;
    // Compared at zoom 0, where minPixels shrinks by the zoom's scale.
    const double step = minPixels / std::ldexp(1.0, zoom);
    // Squared distances are compared, so no square root is taken per point.
    const double step2 = step * step;
    kept.push_back(0);
    WorldPoint last = points.front();
    const size_t n = points.size();
    // The final point is left out here and appended after the loop, so a lone point yields only
    // index 0.
    for (size_t i = 1; i + 1 < n; ++i) {
        const double dx = points[i].x - last.x;
        const double dy = points[i].y - last.y;
        // Distance is measured from the last point kept, not the previous one, so a slow drift is
        // kept once it adds up to a step.
        if (dx * dx + dy * dy >= step2) {
            kept.push_back(static_cast<std::uint32_t>(i));
            last = points[i];
        }
    }
    if (n > 1) kept.push_back(static_cast<std::uint32_t>(n - 1));
    return kept;
}

}  // namespace ondavia
