// The keyless map drawn natively: tiles asked for as a tile server wants
// (only the view, two at a time, named, cached), the route, its labels, the
// marker and its balloon, the events and the stretch where their positions
// project, and the map panel driving it as it drives the page.
#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>
#include <cmath>
#include <memory>

#include "core/data/recording.hpp"
#include "core/output/mappage.hpp"
#include "core/output/webmercator.hpp"
#include "gui/app/appstate.hpp"
#include "gui/views/mapview.hpp"
#include "gui/views/nativemap.hpp"
#include "tests/support/builders.hpp"
#include "tests/support/loopbackserver.hpp"
#include "tests/support/maprows.hpp"

using namespace ondavia;
using namespace ondavia::gui;
using test::FourRows;
using test::LoadInto;
using test::LoopbackServer;
using test::MakeHeader;
using test::MakeRecord;
using test::RecordFields;
using test::Row;

namespace {

constexpr int kWaitMs = 20000;

// The colour of a generated tile: different for neighbours, the same for
// the same tile every time.
QColor TileColour(int zoom, int x, int y) {
    return QColor::fromRgb(40 + (x * 37 + zoom * 11) % 160, 40 + (y * 53) % 160, 200);
}

// /tiles/z/x/y.png -> a 256-pixel PNG of that tile's colour.
QByteArray TileFor(const QString& path) {
    const QStringList parts = path.section('/', 2).chopped(4).split('/');
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(TileColour(parts.value(0).toInt(), parts.value(1).toInt(), parts.value(2).toInt()));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The tile paths a view asks for.
QSet<QString> PathsOf(const NativeMap& map) {
    QSet<QString> paths;
    const TileRange r = map.VisibleTiles();
    for (int y = r.yMin; y <= r.yMax; ++y)
        for (int x = r.xMin; x <= r.xMax; ++x)
            paths << QString::fromStdString(
                TileAddress("/tiles/{z}/{x}/{y}.png", x, y, map.Zoom()));
    return paths;
}

// The tile note's box, drawn over the map where it shows.
QColor NoteColour() {
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.fill(QColor(0xf2, 0xef, 0xe9));
    QPainter p(&probe);
    p.fillRect(probe.rect(), QColor(255, 255, 240, 235));
    p.end();
    return probe.pixelColor(0, 0);
}

bool Reddish(QColor c) { return c.red() > 180 && c.green() < 110 && c.blue() < 110; }
bool Bluish(QColor c) { return c.blue() > 180 && c.red() < 110 && c.green() < 110; }
bool Orange(QColor c) {
    return c.red() > 220 && c.green() > 120 && c.green() < 190 && c.blue() < 80;
}

QPoint Rounded(QPointF p) {
    return {static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y()))};
}

// How far a point lies from a polyline.
double DistanceTo(const std::vector<QPointF>& line, QPointF p) {
    double best = 1e9;
    for (size_t i = 0; i < line.size(); ++i) {
        const QPointF a = line[i];
        const QPointF b = i + 1 < line.size() ? line[i + 1] : a;
        const QPointF ab = b - a;
        const double length2 = QPointF::dotProduct(ab, ab);
        const double t =
            length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0) : 0.0;
        const QPointF d = p - (a + t * ab);
        best = std::min(best, std::hypot(d.x(), d.y()));
    }
    return best;
}

// A press, moves and a release, delivered straight to the widget.
void Drag(QWidget& w, QPoint from, QPoint to) {
    auto send = [&w](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, w.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&w, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// ---- the map panel with the native keyless map ------------------------------------

struct Fixture {
    QTemporaryDir dir;
    LoopbackServer server;
    AppState state;
    Recording rec;
    QWidget panel;
    MapView* view;

    Fixture() {
        server.tileMaker = TileFor;
        server.tileCacheControl = "max-age=86400";
        TDtgSetValue& s = state.ViewerSettings;
        s.GpsView = true;
        s.SelectMap = kSelectMapKeyless;
        s.MapTileUrl = server.Url("/tiles/{z}/{x}/{y}.png").toStdString();
        panel.resize(800, 500);
        panel.show();
        view = new MapView(state, &panel);
        view->PageFolder = dir.path();
        view->TileCacheFolder = dir.filePath("tiles");
    }
    NativeMap* Map() const { return view->NativeMapView; }
    // Loads the rows, hands them over with `row` current and shows the route,
    // then waits for its tiles.
    bool Show(const std::vector<RecordFields>& rows, int row = 0) {
        if (!LoadInto(rec, rows)) return false;
        view->SetRecording(std::make_shared<const Recording>(rec));
        view->SetCurrentRecord(row);
        view->FormShow();
        view->ShowRouteOnMap();
        return Map() && Settle();
    }
    bool Settle() {
        QSignalSpy settled(Map(), &NativeMap::TilesSettled);
        return settled.wait(kWaitMs) || !settled.isEmpty();
    }
    void Move(int row) {
        view->SetCurrentRecord(row);
        view->GridTextViewFocusedRecordChanged();
    }
    QImage Grab() const { return Map()->grab().toImage(); }
};

}  // namespace

class NativeMapTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        qputenv(kNativeMapVariable, "1");
        QStandardPaths::setTestModeEnabled(true);
    }

    // The fitted view's tiles and nothing else, two at a time, named.
    void tilesOfTheFittedViewTwoAtATime() {
        Fixture fx;
        fx.server.tileDelayMs = 40;
        QVERIFY(fx.Show(FourRows()));
        NativeMap& map = *fx.Map();
        QCOMPARE(map.objectName(), QStringLiteral("NativeMap"));
        const GeoBounds b = BoundsOf(RowRoute(fx.rec.rows).Positions());
        QCOMPARE(map.Zoom(), FitZoom(b.southWest, b.northEast, 800, 500));
        const QSet<QString> paths = PathsOf(map);
        QVERIFY(paths.size() > 2);
        QCOMPARE(QSet<QString>(fx.server.requests.begin(), fx.server.requests.end()), paths);
        QCOMPARE(fx.server.requests.size(), paths.size());  // none twice
        // Two at a time, as the tile servers ask, and the two used.
        QCOMPARE(fx.server.mostWaiting, 2);
        for (const QString& agent : fx.server.userAgents)
            QVERIFY2(
                QRegularExpression(QStringLiteral("^Ondavia/\\d+\\.\\d+")).match(agent).hasMatch(),
                qPrintable(agent));
        QVERIFY(!map.TileNoteShown());
        QVERIFY(fx.Grab().pixelColor(12, 500 - 26) != NoteColour());

        // Each tile is painted where it lies: the middle of every tile in view
        // has that tile's colour, unless the route or a label covers it.
        const QImage image = fx.Grab();
        const std::vector<QPointF> route = map.RouteScreenPoints();
        const TileRange r = map.VisibleTiles();
        int probed = 0;
        for (int y = r.yMin; y <= r.yMax; ++y) {
            for (int x = r.xMin; x <= r.xMax; ++x) {
                const QPoint p = Rounded(map.ScreenPoint(
                    UnprojectFromWorld({x * 256.0 + 128, y * 256.0 + 128}, map.Zoom())));
                if (!image.rect().adjusted(0, 0, -60, -80).contains(p)) continue;
                if (DistanceTo(route, p) < 18) continue;
                QCOMPARE(image.pixelColor(p), TileColour(map.Zoom(), x, y));
                ++probed;
            }
        }
        QVERIFY(probed >= 2);
    }

    // A second map over the same view takes every tile from the disk cache.
    void secondViewFromTheDiskCache() {
        // One server for both maps: the cache knows its tiles by address.
        LoopbackServer server;
        server.tileMaker = TileFor;
        server.tileCacheControl = "max-age=86400";
        QTemporaryDir cache;
        for (int round = 0; round < 2; ++round) {
            Fixture fx;
            fx.view->TileCacheFolder = cache.path();
            fx.state.ViewerSettings.MapTileUrl =
                server.Url(QStringLiteral("/tiles/{z}/{x}/{y}.png")).toStdString();
            QVERIFY(fx.Show(FourRows()));
            QCOMPARE(fx.Map()->CacheFolder(), cache.path());
            const int tiles = static_cast<int>(PathsOf(*fx.Map()).size());
            if (round == 0) {
                QCOMPARE(server.requests.size(), tiles);
                QCOMPARE(fx.Map()->TilesFromDiskCache(), 0);
            } else {
                QCOMPARE(server.requests.size(), tiles);  // none more
                QCOMPARE(fx.Map()->TilesFromDiskCache(), tiles);
                QVERIFY(!fx.Map()->TileNoteShown());
                const QImage image = fx.Grab();
                QCOMPARE(image.pixelColor(2, 2).blue(), 200);  // a tile, not the background
            }
        }
    }

    // Failing tiles: a plain background, the note, the route still drawn.
    void failedTilesLeaveTheNote_data() {
        QTest::addColumn<QString>("why");
        QTest::newRow("refused") << QStringLiteral("refused");
        QTest::newRow("not found") << QStringLiteral("not found");
        QTest::newRow("not an image") << QStringLiteral("not an image");
        QTest::newRow("no address") << QStringLiteral("no address");
    }
    void failedTilesLeaveTheNote() {
        QFETCH(QString, why);
        Fixture fx;
        QString url = fx.server.Url(QStringLiteral("/tiles/{z}/{x}/{y}.png"));
        if (why == "refused") url = LoopbackServer::RefusedUrl(QStringLiteral("/t/{z}/{x}/{y}"));
        if (why == "not found") url = fx.server.Url(QStringLiteral("/missing/{z}/{x}/{y}.png"));
        if (why == "not an image") fx.server.tileMaker = [](const QString&) { return "<html>"; };
        if (why == "no address") url = QStringLiteral("{z}{x}{y}");
        fx.state.ViewerSettings.MapTileUrl = url.toStdString();
        QVERIFY(fx.Show(FourRows()));
        NativeMap& map = *fx.Map();
        QVERIFY(map.TileNoteShown());
        QVERIFY(map.isVisible());
        QVERIFY(!fx.view->LblMapMessage->isVisible());
        const QImage image = fx.Grab();
        QCOMPARE(image.pixelColor(3, 3), QColor(0xf2, 0xef, 0xe9));
        // The route is drawn over the plain background all the same.
        const std::vector<QPointF> route = map.RouteScreenPoints();
        QVERIFY(Reddish(image.pixelColor(Rounded((route[1] + route[2]) / 2))));
        // The note's pale box at the bottom left, the credit's at the bottom right.
        QCOMPARE(image.pixelColor(12, image.height() - 26), NoteColour());
        QVERIFY(image.pixelColor(image.width() - 3, image.height() - 3).lightness() >= 248);
    }

    // Tiles waiting for a view that has moved on are never asked for.
    void tilesLeftBehindAreNotFetched() {
        Fixture fx;
        fx.server.tileDelayMs = 150;
        QVERIFY(LoadInto(fx.rec, FourRows()));
        fx.view->SetRecording(std::make_shared<const Recording>(fx.rec));
        fx.view->FormShow();
        fx.view->ShowRouteOnMap();
        NativeMap& map = *fx.Map();
        QVERIFY(QTest::qWaitFor([&] { return fx.server.requests.size() >= 2; }, kWaitMs));
        const QSet<QString> before = PathsOf(map);
        map.SetView({-33.86, 151.2}, 9);  // far away at once
        const QSet<QString> after = PathsOf(map);
        QVERIFY(QTest::qWaitFor(
            [&] { return map.TileRequestsInFlight() == 0 && map.TilesQueued() == 0; }, kWaitMs));
        int old = 0;
        for (const QString& path : std::as_const(fx.server.requests)) {
            if (before.contains(path))
                ++old;
            else
                QVERIFY2(after.contains(path), qPrintable(path));
        }
        QCOMPARE(old, 2);  // only those already out
        QCOMPARE(fx.server.requests.size(), old + after.size());
    }

    // The line, the S and E labels and the marker stand where the route's
    // positions project at the fitted view.
    void routeDrawnWhereItsPointsProject() {
        Fixture fx;
        QVERIFY(fx.Show(FourRows(), 2));
        NativeMap& map = *fx.Map();
        const RowRoute route(fx.rec.rows);
        const std::vector<QPointF> drawn = map.RouteScreenPoints();
        QCOMPARE(drawn.size(), route.size());
        // The view: centred on the route's box at the fitted zoom.
        const GeoBounds b = BoundsOf(route.Positions());
        const WorldPoint sw = ProjectToWorld(b.southWest, map.Zoom());
        const WorldPoint ne = ProjectToWorld(b.northEast, map.Zoom());
        const double left = std::floor((sw.x + ne.x) / 2 - 400);
        const double top = std::floor((sw.y + ne.y) / 2 - 250);
        for (size_t i = 0; i < route.size(); ++i) {
            const WorldPoint w = ProjectToWorld(route.At(i), map.Zoom());
            QVERIFY2(std::abs(drawn[i].x() - (w.x - left)) < 1e-6 &&
                         std::abs(drawn[i].y() - (w.y - top)) < 1e-6,
                     qPrintable(QString::number(i)));
            // Inside the view less its padding.
            QVERIFY(drawn[i].x() >= 23.5 && drawn[i].x() <= 800 - 23.5);
            QVERIFY(drawn[i].y() >= 23.5 && drawn[i].y() <= 500 - 23.5);
        }
        const QImage image = fx.Grab();
        for (size_t i = 0; i + 1 < drawn.size(); ++i) {
            const QPointF mid = (drawn[i] + drawn[i + 1]) / 2;
            QVERIFY2(Reddish(image.pixelColor(Rounded(mid))), qPrintable(QString::number(i)));
        }
        // The labels are red boxes on the ends; white letters in them.
        for (const QPointF& end : {drawn.front(), drawn.back()}) {
            for (const QPointF d : {QPointF(-6, 0), QPointF(6, 0), QPointF(0, -6), QPointF(0, 6)})
                QVERIFY(Reddish(image.pixelColor(Rounded(end + d))));
            QCOMPARE(image.pixelColor(Rounded(end + QPointF(0, 13))).red() > 180 &&
                         image.pixelColor(Rounded(end + QPointF(0, 13))).green() < 110,
                     false);  // 20 pixels across, no more
        }
        // The marker of row 2 stands on its position, the pin above it.
        QCOMPARE(*map.MarkerPosition(), (GeoPoint{37.52, 127.02}));
        const QPointF pin = map.ScreenPoint({37.52, 127.02});
        QVERIFY(Reddish(image.pixelColor(Rounded(pin + QPointF(0, -10)))));
        QVERIFY(fx.view->LblStartEndRoute->isVisible());
    }

    // The marker goes with the grid's row; the view follows only when it leaves.
    void markerFollowsTheGridRow() {
        Fixture fx;
        QVERIFY(fx.Show(FourRows()));
        NativeMap& map = *fx.Map();
        const GeoPoint fitted = map.Centre();
        struct Step {
            int row;
            std::optional<GeoPoint> marker;
        } steps[] = {
            {3, GeoPoint{37.54, 127.04}}, {1, std::nullopt},   // the GPS fault row: no marker
            {2, GeoPoint{37.52, 127.02}}, {-1, std::nullopt},  // no current row
            {0, GeoPoint{37.5, 127.0}},
        };
        for (const Step& s : steps) {
            fx.Move(s.row);
            QCOMPARE(map.MarkerPosition().has_value(), s.marker.has_value());
            if (s.marker) QCOMPARE(*map.MarkerPosition(), *s.marker);
            QCOMPARE(map.Centre(), fitted);  // every point is in the fitted view
        }
        // Zoomed in on the start, the end's row brings the view to it.
        map.SetView({37.5, 127.0}, 16);
        fx.Move(3);
        QVERIFY(std::abs(map.Centre().lat - 37.54) < 1e-4);
        QVERIFY(std::abs(map.Centre().lng - 127.04) < 1e-4);
        QCOMPARE(map.Zoom(), 16);
        // A row still well inside the view leaves it where it is.
        const GeoPoint here = map.Centre();
        const WorldPoint w = ProjectToWorld(map.Centre(), 16);
        const GeoPoint inside = UnprojectFromWorld({w.x + 100, w.y + 50}, 16);
        map.ShowMarker(inside, {QStringLiteral("x")});
        QCOMPARE(map.Centre(), here);
        // Past the inner 90 per cent it moves.
        const GeoPoint edge = UnprojectFromWorld({w.x + 390, w.y}, 16);
        map.ShowMarker(edge, {QStringLiteral("x")});
        QVERIFY(std::abs(map.Centre().lng - edge.lng) < 1e-6);
    }

    // The record's values in the balloon, character for character.
    void balloonShowsFileTextAsText() {
        RecordFields odd = Row("100000", "037500000", "127000000");
        odd.date = "'\"<b>\\";
        odd.time = "</i>&;";
        Fixture fx;
        QVERIFY(fx.Show({odd, Row("100001", "037510000", "127010000")}));
        NativeMap& map = *fx.Map();
        QVERIFY(!map.BalloonOpen());
        // A click on the pin opens it; a click beside closes it.
        const QPoint pin = Rounded(map.ScreenPoint({37.5, 127.0}) + QPointF(0, -8));
        QTest::mouseClick(&map, Qt::LeftButton, {}, pin);
        QVERIFY(map.BalloonOpen());
        QCOMPARE(map.BalloonText(),
                 QStringLiteral("'\"-<b->\\ </:i>:&;\n50Km/h  *  1500RPM  *  B:OFF  *  D:10Km"));
        QTest::mouseClick(&map, Qt::LeftButton, {}, QPoint(30, 30));
        QVERIFY(!map.BalloonOpen());

        // Painted as characters: the tags take their width in the balloon.
        auto balloonWidth = [&map](const QStringList& lines) {
            map.ShowMarker({37.5, 127.0}, lines, false);
            map.OpenBalloon();
            const QImage image = map.grab().toImage();
            const QPoint tip = Rounded(map.ScreenPoint({37.5, 127.0}));
            const int y = tip.y() - 16 - 10 - 4;  // inside the balloon's box, below the text
            int white = 0;
            for (int x = 0; x < image.width(); ++x)
                white += image.pixelColor(x, y) == QColor(Qt::white) ? 1 : 0;
            return white;
        };
        const int plain = balloonWidth({QStringLiteral("WWWWWWWW")});
        const int tagged = balloonWidth({QStringLiteral("<b>WWWWWWWW</b>")});
        QVERIFY2(tagged - plain >= QFontMetrics(map.font()).horizontalAdvance("<b></b>") / 3,
                 qPrintable(QStringLiteral("%1 %2").arg(plain).arg(tagged)));
    }

    // Event markers at their positions with their labels; the stretch in blue.
    void eventsAndStretch() {
        Fixture fx;
        QVERIFY(fx.Show(FourRows()));
        NativeMap& map = *fx.Map();
        std::vector<EventEntry> entries(3);
        entries[0] = {EventKind{false, 0}, 0, 0, "10:00:00", 50, true, 37.505, 127.03};
        entries[1] = {EventKind{true, 1}, 1, 1, "10:00:01", 50, false, 0, 0};  // no position
        entries[2] = {EventKind{true, 2}, 2, 2, "10:00:02", 50, true, 37.535, 127.005};
        fx.view->ShowEvents(entries);
        const QImage image = fx.Grab();
        const struct {
            GeoPoint at;
            QString label;
        } expected[] = {
            {{37.505, 127.03},
             QString::fromStdString(EventKindName(entries[0].kind)) + " 10:00:00"},
            {{37.535, 127.005},
             QString::fromStdString(EventKindName(entries[2].kind)) + " 10:00:02"},
        };
        for (const auto& e : expected) {
            const QPointF p = map.ScreenPoint(e.at);
            QVERIFY2(Orange(image.pixelColor(Rounded(p))), qPrintable(e.label));
            QCOMPARE(map.EventLabelAt(p + QPointF(3, 0)), e.label);
        }
        QCOMPARE(map.EventLabelAt(map.ScreenPoint({37.52, 127.0})), QString());
        // A tooltip shows its label character for character, markup and all.
        map.SetEvents({{{37.505, 127.03}, QStringLiteral("<b>과속</b> & 10:00")}});
        const QPoint at = Rounded(map.ScreenPoint({37.505, 127.03}));
        QHelpEvent help(QEvent::ToolTip, at, map.mapToGlobal(at));
        QApplication::sendEvent(&map, &help);
        QTextDocument shown;
        shown.setHtml(QToolTip::text());
        QCOMPARE(shown.toPlainText(), QStringLiteral("<b>과속</b> & 10:00"));
        QToolTip::hideText();
        fx.view->ShowEvents(entries);
        // The file goes: its route and markers with it.
        fx.view->SetRecording(nullptr);
        QVERIFY(!map.HasRoute());
        QCOMPARE(map.EventLabelAt(map.ScreenPoint(expected[0].at)), QString());

        // The route time stretch: blue over the red, the view on its start.
        Fixture st;
        std::vector<RecordFields> rows;
        const char* times[] = {"100000", "100010", "100020", "100030", "100040", "100050"};
        for (int i = 0; i < 6; ++i) {
            const std::string lat = "0375" + std::to_string(i) + "0000";
            const std::string lon = "127" + std::to_string(i) + "00000";
            rows.push_back(Row(times[i], lat.c_str(), lon.c_str()));
        }
        st.view->AskRouteTime = [](QString& start, QString& end) {
            start = QStringLiteral("10:00:20");
            end = QStringLiteral("10:00:40");
            return 1;
        };
        QVERIFY(st.Show(rows));
        NativeMap& m = *st.Map();
        const int zoom = m.Zoom();
        QTest::mouseDClick(st.view->LblStartEndRoute, Qt::LeftButton);
        const std::vector<QPointF> stretch = m.StretchScreenPoints();
        QCOMPARE(stretch.size(), size_t{3});
        QCOMPARE(m.Zoom(), zoom);
        QVERIFY(std::abs(m.Centre().lat - 37.52) < 1e-6);
        QVERIFY(std::abs(m.Centre().lng - 127.2) < 1e-6);
        const QImage drawn = st.Grab();
        QVERIFY(Bluish(drawn.pixelColor(Rounded((stretch[0] + stretch[1]) / 2))));
        QCOMPARE(m.RouteScreenPoints().size(), size_t{6});  // the red route stays beneath
    }

    // Wheel about the pointer, drag, the buttons; any size; no track.
    void viewControls() {
        Fixture fx;
        QVERIFY(fx.Show(FourRows()));
        NativeMap& map = *fx.Map();
        const int zoom = map.Zoom();
        const GeoPoint under = {37.51, 127.01};
        const QPointF at = map.ScreenPoint(under);
        QWheelEvent wheel(at, map.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&map, &wheel);
        QCOMPARE(map.Zoom(), zoom + 1);
        const QPointF after = map.ScreenPoint(under);
        QVERIFY(std::abs(after.x() - at.x()) < 1.01 && std::abs(after.y() - at.y()) < 1.01);

        const QPointF before = map.ScreenPoint(under);
        Drag(map, QPoint(300, 200), QPoint(340, 230));
        const QPointF moved = map.ScreenPoint(under) - before;
        QVERIFY(std::abs(moved.x() - 40) < 1.01 && std::abs(moved.y() - 30) < 1.01);

        auto* in = map.findChild<QToolButton*>(QStringLiteral("BtnZoomIn"));
        auto* out = map.findChild<QToolButton*>(QStringLiteral("BtnZoomOut"));
        QVERIFY(in && out);
        QVERIFY(in->geometry().right() > 700 && out->geometry().bottom() > 400);
        for (int i = 0; i < 30; ++i)
            in->click();
        QCOMPARE(map.Zoom(), kMaxMapZoom);
        for (int i = 0; i < 30; ++i)
            out->click();
        QCOMPARE(map.Zoom(), kMinMapZoom);

        // Any size: fitted anew from the start, nothing asked for beyond it.
        const struct { int w, h; } sizes[] = {{1, 1}, {30, 20}, {2400, 1400}};
        for (const auto& s : sizes) {
            fx.panel.resize(s.w, s.h);
            fx.view->ShowRouteOnMap();
            QVERIFY(!map.grab().isNull());
            QVERIFY(map.Zoom() >= kMinMapZoom && map.Zoom() <= kMaxMapZoom);
        }

        // Without the track: no line, no labels, the first point in the middle.
        fx.panel.resize(800, 500);
        fx.state.ViewerSettings.NoCarTrack = true;
        fx.view->ShowRouteOnMap();
        QVERIFY(map.RouteScreenPoints().empty());
        QCOMPARE(map.Zoom(), kUnfittedZoom);
        QVERIFY(std::abs(map.Centre().lat - 37.5) < 1e-9);
        QVERIFY(!fx.view->LblStartEndRoute->isVisible());
    }

    // Without positions the message as before; the other maps without the
    // engine give way to a message and the viewer goes on.
    void messagesInsteadOfTheMap() {
        Fixture fx;
        std::vector<RecordFields> rows = FourRows();
        for (RecordFields& r : rows)
            r.state = "11";
        fx.Show(rows);
        QCOMPARE(fx.view->LblMapMessage->text(), QString::fromUtf8(kNoPositionMessage));
        QVERIFY(!fx.Map() || !fx.Map()->isVisible());

        if (BrowserEngineBuilt()) QSKIP("the other maps are drawn by the browser engine here");
        for (int selectMap : {0, 1, 3}) {
            Fixture other;
            other.state.ViewerSettings.SelectMap = selectMap;
            other.Show(FourRows());
            QCOMPARE(other.view->LblMapMessage->text(), QString::fromUtf8(kMapUnavailableMessage));
            QVERIFY(other.view->LblMapMessage->isVisible());
            QVERIFY(!other.Map());
            other.Move(2);  // nothing to drive, nothing breaks
        }
    }
};

QTEST_MAIN(NativeMapTest)
#include "nativemap_test.moc"
