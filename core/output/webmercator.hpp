// Web Mercator arithmetic for a map drawn from 256-pixel raster tiles: a
// position's world pixel at a zoom and back, the tiles that cover a view,
// the zoom that fits a box into a view, the address of one tile, and a
// route thinned to what a zoom can show.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ondavia {

inline constexpr int kMapTileSize = 256;
// Beyond this latitude the projection runs off the square world.
inline constexpr double kMaxMercatorLatitude = 85.0511287798066;
inline constexpr int kMinMapZoom = 1;
inline constexpr int kMaxMapZoom = 19;
// The margin kept round a route fitted into the view, in pixels.
inline constexpr int kFitPadding = 24;

struct GeoPoint {
    double lat = 0;
    double lng = 0;
    bool operator==(const GeoPoint&) const = default;
};

// A point in world pixels: (0, 0) at 180°W on the top edge, growing east
// and south; the world is kMapTileSize * 2^zoom pixels square.
struct WorldPoint {
    double x = 0;
    double y = 0;
    bool operator==(const WorldPoint&) const = default;
};

// The world's width in pixels at a zoom.
double WorldSize(int zoom);
// Latitude is clamped to ±kMaxMercatorLatitude first.
WorldPoint ProjectToWorld(GeoPoint point, int zoom);
GeoPoint UnprojectFromWorld(WorldPoint point, int zoom);

// Tile columns and rows, both ends included. Rows lie inside the world;
// columns may run past its edges (TileAddress wraps them round).
struct TileRange {
    int xMin = 0;
    int xMax = -1;
    int yMin = 0;
    int yMax = -1;
    bool empty() const { return xMax < xMin || yMax < yMin; }
    bool operator==(const TileRange&) const = default;
};
// The tiles that a view of width x height pixels whose top-left corner lies
// at origin (world pixels at zoom) touches.
TileRange TilesCovering(WorldPoint origin, int width, int height, int zoom);

// The largest zoom (kMinMapZoom..kMaxMapZoom) at which the box from
// southWest to northEast fits a view of width x height less `padding` on
// every side; a single point gets kMaxMapZoom, a view too small for its
// padding kMinMapZoom.
int FitZoom(GeoPoint southWest, GeoPoint northEast, int width, int height,
            int padding = kFitPadding);
// The smallest box holding every point; {} for none.
struct GeoBounds {
    GeoPoint southWest;
    GeoPoint northEast;
};
GeoBounds BoundsOf(const std::vector<GeoPoint>& points);

// The tile's address from a template: {z}, {x}, {y}; {s} one of a, b, c by
// (x + y) % 3; {r} nothing. Other braces are kept as they stand. x is
// wrapped into the world first.
std::string TileAddress(std::string_view urlTemplate, int x, int y, int zoom);

// The indices of the points worth drawing at a zoom: the first, then each
// that lies at least minPixels from the last one kept, and always the last.
// points are world pixels at zoom 0 (ProjectToWorld(p, 0)).
std::vector<std::uint32_t> ThinRoute(const std::vector<WorldPoint>& points, int zoom,
                                     double minPixels = 1.0);

}  // namespace ondavia
