// Web Mercator arithmetic of the map drawn without a page, and the route's
// positions as numbers beside the texts the page is written from.
#include <gtest/gtest.h>

#include <cmath>

#include "core/data/recording.hpp"
#include "core/output/mappage.hpp"
#include "core/output/webmercator.hpp"
#include "tests/support/synthetic.hpp"

namespace ondavia {
namespace {

TEST(WebMercator, ProjectsKnownPoints) {
    struct Case {
        GeoPoint at;
        int zoom;
        WorldPoint world;
    } cases[] = {
        {{0, 0}, 0, {128, 128}},
        {{0, 0}, 3, {1024, 1024}},
        {{kMaxMercatorLatitude, -180}, 1, {0, 0}},
        {{-kMaxMercatorLatitude, 180}, 2, {1024, 1024}},
        // Beyond the projection's edge the latitude is clamped.
        {{89.9, 0}, 1, {256, 0}},
        {{-90, 0}, 1, {256, 512}},
        {{0, 90}, 1, {384, 256}},
        // Seoul city hall at zoom 12, in tile 3492/1586.
        {{37.566535, 126.977969}, 12, {894138.1412, 406063.3247}},
    };
    for (const Case& c : cases) {
        const WorldPoint w = ProjectToWorld(c.at, c.zoom);
        EXPECT_NEAR(w.x, c.world.x, 1e-3) << c.at.lat << "," << c.at.lng << " z" << c.zoom;
        EXPECT_NEAR(w.y, c.world.y, 1e-3) << c.at.lat << "," << c.at.lng << " z" << c.zoom;
    }
    EXPECT_EQ(static_cast<int>(ProjectToWorld({37.566535, 126.977969}, 12).x) / kMapTileSize, 3492);
    EXPECT_EQ(static_cast<int>(ProjectToWorld({37.566535, 126.977969}, 12).y) / kMapTileSize, 1586);
}

TEST(WebMercator, UnprojectGoesBack) {
    const GeoPoint points[] = {{37.566535, 126.977969}, {35.1, 129.04}, {-33.86, 151.2},
                               {85.05, -179.99},        {0, 0},         {-60.5, -70.25}};
    for (const GeoPoint& p : points) {
        for (int zoom : {0, 1, 9, 19}) {
            const GeoPoint back = UnprojectFromWorld(ProjectToWorld(p, zoom), zoom);
            EXPECT_NEAR(back.lat, p.lat, 1e-9) << zoom;
            EXPECT_NEAR(back.lng, p.lng, 1e-9) << zoom;
        }
    }
}

TEST(WebMercator, TilesCoveringAView) {
    struct Case {
        WorldPoint origin;
        int width, height, zoom;
        TileRange range;
    } cases[] = {
        {{0, 0}, 256, 256, 1, {0, 0, 0, 0}},        // exactly one tile
        {{0, 0}, 257, 256, 1, {0, 1, 0, 0}},        // one pixel into the next column
        {{255, 255}, 2, 2, 1, {0, 1, 0, 1}},        // four tiles meet under the view
        {{100, -300}, 300, 700, 1, {0, 1, 0, 1}},   // rows clamped to the world
        {{-200, 10}, 100, 100, 2, {-1, -1, 0, 0}},  // west of the antimeridian
        {{894000, 406000}, 800, 500, 12, {3492, 3495, 1585, 1587}},
        {{0, 0}, 0, 100, 3, {}},  // no view, no tiles
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TilesCovering(c.origin, c.width, c.height, c.zoom), c.range)
            << c.origin.x << "," << c.origin.y << " " << c.width << "x" << c.height;
    }
    EXPECT_TRUE(TilesCovering({0, 0}, 0, 100, 3).empty());
}

TEST(WebMercator, FitZoom) {
    // 752 pixels wide (800 less twice 24) at zoom 10 is exactly this many degrees.
    const double exact = 752.0 / (256 * 1024) * 360;
    struct Case {
        GeoPoint sw, ne;
        int width, height;
        int zoom;
    } cases[] = {
        {{0, 0}, {0, 1}, 800, 500, 10},                // 728 px at 10, 1456 at 11
        {{0, 0}, {0, exact}, 800, 500, 10},            // fits exactly: not a zoom out
        {{0, 0}, {0, exact * 1.01}, 800, 500, 9},      // one per cent too wide
        {{37.5, 127}, {37.5, 127}, 800, 500, 19},      // one point: closest in
        {{37.5, 127}, {37.54, 127.04}, 800, 500, 13},  // the height decides
        {{-60, -170}, {70, 170}, 800, 500, 1},         // the world at the least zoom
        {{37.5, 127}, {37.6, 127.1}, 40, 40, 1},       // smaller than its padding
        {{37.5, 127}, {37.6, 127.1}, 0, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FitZoom(c.sw, c.ne, c.width, c.height), c.zoom)
            << c.ne.lat << "," << c.ne.lng << " " << c.width << "x" << c.height;
    }
    // The fitted box lies inside the view less its padding at the zoom found.
    const GeoBounds b = BoundsOf({{37.52, 127.03}, {37.5, 127.0}, {37.54, 127.04}});
    EXPECT_EQ(b.southWest, (GeoPoint{37.5, 127.0}));
    EXPECT_EQ(b.northEast, (GeoPoint{37.54, 127.04}));
    const int zoom = FitZoom(b.southWest, b.northEast, 800, 500);
    const WorldPoint a = ProjectToWorld(b.southWest, zoom);
    const WorldPoint z = ProjectToWorld(b.northEast, zoom);
    EXPECT_LE(a.y - z.y, 500 - 48);
    EXPECT_GT(2 * (a.y - z.y), 500 - 48);  // one zoom more would not fit
}

TEST(WebMercator, TileAddress) {
    const char* osm = "https://tile.openstreetmap.org/{z}/{x}/{y}.png";
    struct Case {
        const char* url;
        int x, y, zoom;
        const char* address;
    } cases[] = {
        {osm, 3493, 1587, 12, "https://tile.openstreetmap.org/12/3493/1587.png"},
        {"https://{s}.t.example/{z}/{x}/{y}{r}.png", 0, 0, 1, "https://a.t.example/1/0/0.png"},
        {"https://{s}.t.example/{z}/{x}/{y}{r}.png", 1, 0, 1, "https://b.t.example/1/1/0.png"},
        {"https://{s}.t.example/{z}/{x}/{y}{r}.png", 1, 1, 2, "https://c.t.example/2/1/1.png"},
        {"https://{s}.t.example/{z}/{x}/{y}{r}.png", 2, 2, 2, "https://b.t.example/2/2/2.png"},
        // Columns past the world's edges wrap round.
        {osm, -1, 0, 2, "https://tile.openstreetmap.org/2/3/0.png"},
        {osm, 5, 1, 2, "https://tile.openstreetmap.org/2/1/1.png"},
        // Unknown and unclosed braces stay as they are.
        {"http://h/{z}/{x}/{y}?k={key}&{", 1, 2, 3, "http://h/3/1/2?k={key}&{"},
        {"no braces", 1, 2, 3, "no braces"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TileAddress(c.url, c.x, c.y, c.zoom), c.address) << c.url;
}

TEST(WebMercator, ThinRouteKeepsOnePointAPixel) {
    // Points a quarter pixel apart at zoom 10, then a jump.
    const double px = 1.0 / 1024;  // one pixel at zoom 10, in zoom-0 pixels
    std::vector<WorldPoint> points;
    for (int i = 0; i < 9; ++i)
        points.push_back({100 + i * px / 4, 100});
    points.push_back({100 + 50 * px, 100});
    struct Case {
        int zoom;
        std::vector<std::uint32_t> kept;
    } cases[] = {
        {10, {0, 4, 8, 9}},                    // every fourth point is a pixel on
        {11, {0, 2, 4, 6, 8, 9}},              // at twice the scale every second
        {12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},  // a pixel apart: all
        {5, {0, 9}},                           // first and last always
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThinRoute(points, c.zoom), c.kept) << c.zoom;
    EXPECT_TRUE(ThinRoute({}, 3).empty());
    EXPECT_EQ(ThinRoute({{1, 1}}, 3), (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(ThinRoute({{1, 1}, {1, 1}}, 3), (std::vector<std::uint32_t>{0, 1}));
}

TEST(RoutePositions, SameRowsAsThePageTexts) {
    // A whole synthetic day, GPS faults and missing positions included: the
    // numbers stand for the same rows, in the same order, as the page's texts.
    LoadOptions options;
    options.upperName = "20261210-BENCH001-S-01-AAAAAAA.TXT";
    options.pivotYear = 2026;
    Recording rec;
    ASSERT_TRUE(LoadRecordingBytes(test::SyntheticDayFile(20'000, false), options, rec).ok());
    const RowRoute route(rec.rows);
    const RoutePointTexts texts = RoutePoints(rec.rows);
    const std::vector<GeoPoint> positions = route.Positions();
    ASSERT_GT(positions.size(), 1000u);
    ASSERT_EQ(positions.size(), texts.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        ASSERT_EQ(PointText(positions[i].lat, positions[i].lng), texts[i]) << i;
        ASSERT_EQ(route.At(i), positions[i]) << i;
    }
    // The joined form the page is sent reads back to the same numbers.
    EXPECT_EQ(ParseJoinedRoute(JoinRoute(texts)), positions);
}

TEST(RoutePositions, ParseJoinedRoute) {
    struct Case {
        const char* joined;
        std::vector<GeoPoint> points;
    } cases[] = {
        {"", {}},
        {"37.5, 127", {{37.5, 127}}},
        {"37.5, 127,37.7, 127.2", {{37.5, 127}, {37.7, 127.2}}},
        {"-33.86, 151.2,0, 0", {{-33.86, 151.2}, {0, 0}}},
        // A broken pair ends the reading; what came before stays.
        {"37.5, 127,37.7", {{37.5, 127}}},
        {"37.5, 127,x, 1", {{37.5, 127}}},
        {"37.5; 127", {}},
        {"37.5, 127 ,1, 2", {{37.5, 127}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseJoinedRoute(c.joined), c.points) << c.joined;
}

}  // namespace
}  // namespace ondavia
