// The map panel in the real browser engine, headless: the local page with a
// stand-in maps script that records what the page asks of it, and remote
// pages of our own on a loopback HTTP server that record the commands they
// receive. Also the route time window and the map size button.
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <cmath>
#include <memory>
#include "tests/support/findchild.hpp"

#include "core/data/recording.hpp"
#include "core/output/mappage.hpp"
#include "gui/app/application.hpp"
#include "gui/app/appstate.hpp"
#include "gui/app/services.hpp"
#include "gui/viewer/eventspanel.hpp"
#include "gui/viewer/mainwindow.hpp"
#include "gui/views/mapview.hpp"
#include "gui/views/routetimewindow.hpp"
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
using test::Route;
using test::Row;

namespace {

// Upper bound in milliseconds for one page load or one JavaScript answer; it is WaitFor's default
// and the wait used for every loadFinished spy, so a page that never loads fails after 30 s rather
// than hanging the run.
constexpr int kPageTimeoutMs = 30000;

// Reads a fixture file from the ONDAVIA_MAP_FIXTURES folder. A missing file ends the whole run
// through qFatal instead of failing one test, because the page script and remote page served below
// come from these files.
QByteArray Fixture(const char* name) {
    QFile f(QDir(QStringLiteral(ONDAVIA_MAP_FIXTURES)).filePath(QString::fromUtf8(name)));
    if (!f.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", name);
    return f.readAll();
}

// Runs the event loop until done() or the time is up.
bool WaitFor(const std::function<bool()>& done, int ms = kPageTimeoutMs) {
    // The deadline starts before the first check, so `ms` bounds the whole wait, including the
    // time done() itself takes.
    QDeadlineTimer deadline(ms);
    // done() is checked before any waiting, so a condition that already holds returns true at once
    // without touching the event loop.
    while (!done()) {
        // Returns false instead of failing the test, so each caller decides what a time-out means,
        // usually by wrapping the call in QVERIFY.
        if (deadline.hasExpired()) return false;
        // Each pass lets queued work run for up to 20 ms: runJavaScript callbacks, loopback socket
        // reads and view timers. The 2 ms sleep that follows keeps an idle loop from spinning a
        // core.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qSleep(2);
    }
    return true;
}

// ---- data -------------------------------------------------------------------

QJsonArray Point(double lat, double lng) { return QJsonArray{lat, lng}; }

// Leaflet gives the centre back from whole pixels: near enough is within a
// pixel at zoom 12 (about 40 m).
bool Near(const QJsonArray& at, double lat, double lng) {
    // The tolerance is 4e-4 degrees on each axis. For example, a centre read back as (37.5203,
    // 127.0198) is near (37.52, 127.02), because both differences are below 4e-4. The size check
    // rejects a missing or malformed centre, which arrives as an empty array.
    return at.size() == 2 && std::abs(at[0].toDouble() - lat) < 4e-4 &&
           std::abs(at[1].toDouble() - lng) < 4e-4;
}

// The point lies inside the map's visible bounds.
bool InView(const QJsonObject& page, double lat, double lng) {
    // kLeafletState stores the bounds as [south, west, north, east], so the point must satisfy
    // south ≤ lat ≤ north and west ≤ lng ≤ east, edges included. A page without a map has no
    // "bounds" key, gives an empty array, and fails the size check.
    const QJsonArray b = page["bounds"].toArray();
    return b.size() == 4 && lat >= b[0].toDouble() && lng >= b[1].toDouble() &&
           lat <= b[2].toDouble() && lng <= b[3].toDouble();
}

// The centre within a few pixels of the point at the page's zoom.
bool CentredNear(const QJsonObject& page, double lat, double lng) {
    // The tolerance of 2e-3 is five times Near's, for views that Leaflet fits to a route, where
    // the centre is computed rather than set. For FourRows the fitted centre should be the
    // midpoint (37.52, 127.02), and a reading of 37.5215 still passes.
    const QJsonArray at = page["center"].toArray();
    return at.size() == 2 && std::abs(at[0].toDouble() - lat) < 2e-3 &&
           std::abs(at[1].toDouble() - lng) < 2e-3;
}

// A plain tile, 256 pixels square.
QByteArray TilePng() {
    // Builds one 256×256 image of a single colour and encodes it as PNG in memory through QBuffer.
    // The fixtures hand these bytes to the loopback server as its tile answer, so a tile loads
    // without any outside network.
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(QColor(170, 211, 223));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// What the keyless page shows, read from Leaflet's own objects in the
// shape the stand-in script reports for the other page.
const char* const kLeafletState = R"(JSON.stringify((function () {
  var s = {maps: map ? 1 : 0, lines: [], markers: [], info: null};
  if (!map) return s;
  var c = map.getCenter();
  s.center = [c.lat, c.lng];
  s.zoom = map.getZoom();
  var b = map.getBounds();
  s.bounds = [b.getSouth(), b.getWest(), b.getNorth(), b.getEast()];
  s.scrollwheel = map.scrollWheelZoom.enabled();
  s.size = [map.getSize().x, map.getSize().y];
  s.note = getComputedStyle(document.getElementById('tile-note')).display;
  s.tilesLoaded = document.querySelectorAll('img.leaflet-tile-loaded').length;
  s.attribution = document.querySelector('.leaflet-control-attribution').textContent;
  map.eachLayer(function (l) {
    if (l instanceof L.Polyline) {
      var ll = l.getLatLngs();
      s.lines.push({color: l.options.color, weight: l.options.weight, points: ll.length,
                    first: [ll[0].lat, ll[0].lng], last: [ll[ll.length - 1].lat, ll[ll.length - 1].lng],
                    drawn: !!(l._path && l._path.getAttribute('d'))});
    } else if (l instanceof L.Marker) {
      var p = l.getLatLng();
      s.markers.push({label: l.options.title || null, at: [p.lat, p.lng],
                      shown: !!(l._icon && l._icon.offsetWidth > 0)});
    }
  });
  if (map.hasLayer(infowindow)) {
    var body = infowindow.getElement().querySelector('.leaflet-popup-content');
    s.info = {content: infowindow.getContent(), text: body.textContent,
              elements: body.querySelectorAll('*').length};
  }
  return s;
})()))";

// ---- a map panel on its own ------------------------------------------------------

struct MapFixture {
    // The temporary folder becomes the view's PageFolder, so page files written by one test vanish
    // with its fixture. The members are declared before `panel` and `view`, so they are destroyed
    // after the panel and its child view: the MapView is never left holding a dead AppState,
    // server or folder.
    QTemporaryDir dir;
    LoopbackServer server;
    AppState state;
    Recording rec;
    QWidget panel;
    // Owned by `panel` through Qt's parent, so no delete is needed. It is created last, once the
    // settings it reads are in place.
    MapView* view;

    // selectMap 0, the default, builds the local page. The routes serve the maps script, the probe
    // and both remote page paths from the loopback server, and every address in the settings
    // points there, so no test leaves the machine.
    explicit MapFixture(int selectMap = 0) {
        server.routes["/maps/api/js"] =
            Route{200, Fixture("standin-maps.js"), "application/javascript"};
        server.routes["/probe"] = Route{200, "ok"};
        server.routes["/files/NvGps_GoogleMap.html"] = Route{200, Fixture("remote-page.html")};
        server.routes["/files/NvGps_NaverMap.html"] = Route{200, Fixture("remote-page.html")};
        // A reference into the live state. Tests also change these settings after construction
        // (the probe address, NoCarTrack, the tile address) and expect the view to use the new
        // values on its next call.
        TDtgSetValue& s = state.ViewerSettings;
        s.GpsView = true;
        s.SelectMap = selectMap;
        s.MapScriptUrl = server.Url("/maps/api/js").toStdString();
        s.MapApiKey = "TESTKEY";
        s.MapProbeUrl = server.Url("/probe").toStdString();
        s.MapServerUrl = server.Url("/").toStdString();
        s.MapTileUrl = server.Url("/tiles/{z}/{x}/{y}.png").toStdString();
        // Set before the view exists, so the first tile request the keyless page makes already
        // gets an image.
        server.tile = TilePng();
        // The panel is shown at 800×500 before the view is built. keylessPageDrawsTheWholeFile
        // later compares the map's height with the panel's.
        panel.resize(800, 500);
        panel.show();
        view = new MapView(state, &panel);
        view->PageFolder = dir.path();
        // Shortens the probe time-out to 800 ms, so the silent-probe tests finish in about a
        // second and ProbeWaitMs stays at 5.8 s.
        view->ProbeTimeoutMs = 800;
    }
    void Load(const std::vector<RecordFields>& rows, bool hundredths = false) {
        // QVERIFY inside a member returns only from Load. The test is marked failed, but the
        // calling body keeps running.
        QVERIFY(LoadInto(rec, rows, hundredths));
        // Set before Hand, so the view sees the hundredths flag together with the new recording.
        state.HundredthsData = hundredths;
        Hand();
    }
    // Hands the loaded file to the map as the shown file does, its first row current.
    void Hand() {
        // make_shared<const Recording>(rec) copies rec, so the view gets its own immutable copy
        // and later loads into fx.rec do not reach it until Hand runs again. Row(0) then makes the
        // first row current, as opening a file does.
        view->SetRecording(std::make_shared<const Recording>(rec));
        Row(0);
    }
    // The grid's current row.
    void Row(int row) { view->SetCurrentRecord(row); }
    // ShowRouteOnMap, then waits for its end (the probe answers later).
    void ShowRoute() {
        // The spy exists before the call, so an emission made inside ShowRouteOnMap is caught and
        // no wait happens. Otherwise it waits up to ProbeWaitMs for the delayed probe answer. The
        // wait's result is ignored on purpose, since callers check the state that follows.
        QSignalSpy shown(view, &MapView::RouteShown);
        view->ShowRouteOnMap();
        if (shown.isEmpty()) shown.wait(ProbeWaitMs());
    }
    // The probe's own time-out plus 5 s of margin for the engine, 5800 ms with the fixture's
    // setting.
    int ProbeWaitMs() const { return view->ProbeTimeoutMs + 5000; }
    // ShowRouteOnMap, then waits for the new page.
    bool ShowAndWait() {
        ShowRoute();
        // No web view means the route ended in a message instead of a page, so there is no load to
        // wait for.
        if (!view->WebBrowserMap) return false;
        QSignalSpy loaded(view->WebBrowserMap, &QWebEngineView::loadFinished);
        // Accepts a load that the spy has recorded even if wait() itself reports false.
        return loaded.wait(kPageTimeoutMs) || !loaded.isEmpty();
    }
    QVariant Js(const QString& script) {
        // The result lives in a shared_ptr owned by the callback too. If WaitFor gives up and Js
        // returns first, a late callback still writes into live memory rather than a dead stack
        // frame. On a time-out Js returns an invalid QVariant, which reads as empty text or false.
        auto result = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
        // World 0 is the page's main world, so the script sees the page's own globals such as
        // `map`, `marker`, `standIn` and `received`.
        view->WebBrowserMap->page()->runJavaScript(script, 0, [result](const QVariant& v) {
            *result = {true, v};
        });
        WaitFor([result] { return result->first; });
        return result->second;
    }
    QJsonObject Leaflet() {
        // kLeafletState returns JSON text. If it fails or times out, fromJson gives an empty
        // object, whose lookups then read as 0, null or empty.
        return QJsonDocument::fromJson(Js(kLeafletState).toString().toUtf8()).object();
    }
    bool ClickLeafletMarker() {
        // Fires Leaflet's own click event on the page's global position marker, which opens its
        // popup as a user click would. Returns false when `marker` holds no marker.
        return Js("marker ? (marker.fire('click'), true) : false").toBool();
    }
    QJsonObject Page() {
        // Reads the state recorded by the script served at /maps/api/js; state() is expected to
        // return JSON text. If that script never loaded, '{}' gives an empty object, so
        // page["maps"] reads 0.
        return QJsonDocument::fromJson(
                   Js("window.standIn ? standIn.state() : '{}'").toString().toUtf8())
            .object();
    }
    QJsonArray Received() {
        // `received` is the list the remote fixture page keeps of the commands it got. Before any
        // command arrives, the fallback gives an empty array.
        return QJsonDocument::fromJson(
                   Js("JSON.stringify(window.received || [])").toString().toUtf8())
            .array();
    }
    // Waits until `count` commands have been answered by the page.
    bool Answered(QSignalSpy& spy, int count) {
        // The spy is captured by reference and re-read on each poll. `>=` keeps extra answers
        // beyond `count` from failing the wait.
        return WaitFor([&] { return spy.count() >= count; });
    }
};

// The position marker is the one marker with no title: the route's ends carry "S" and "E", and
// events carry their names. An empty object comes back when none exists, and its "at" reads as an
// empty QJsonArray, which is how localPageOptions writes "no marker".
QJsonObject PositionMarker(const QJsonObject& page) {
    for (const auto& m : page["markers"].toArray())
        if (m.toObject()["label"].isNull()) return m.toObject();
    return {};
}

// Skips the unlabelled position marker and sorts the rest, so layer order does not matter: markers
// added as S, E give {"E", "S"}.
QStringList Labels(const QJsonObject& page) {
    QStringList labels;
    for (const auto& m : page["markers"].toArray())
        if (!m.toObject()["label"].isNull()) labels << m.toObject()["label"].toString();
    labels.sort();
    return labels;
}

// Keeps the order the page received, unlike Labels, because command order is part of what is
// checked. For example, {"form":"gps","button":"BtnShowMarker"} gives "gps.BtnShowMarker".
QStringList Forms(const QJsonArray& received) {
    QStringList forms;
    for (const auto& c : received)
        forms << c.toObject()["form"].toString() + "." + c.toObject()["button"].toString();
    return forms;
}

// Builds the expected balloon text without going through MapView. It loads the rows into a fresh
// Recording, looks the row's record up by its time text, and formats it with BuildMarkerContent
// for the given map choice. A failed lookup formats a default TDTG_RECORD. `row` must be below the
// number of loaded rows, since the index is not checked.
QString Content(const std::vector<RecordFields>& rows, int row, int selectMap) {
    Recording rec;
    LoadInto(rec, rows);
    const auto record = rec.table.Lookup(rec.rows[static_cast<size_t>(row)].TimeText());
    return QString::fromStdString(BuildMarkerContent(record.value_or(TDTG_RECORD{}), selectMap));
}

}  // namespace

// QtTest runs the private slots in the order they are declared. Each test builds its own fixture
// or window, so only `messages`, which init clears, carries over between them.
class MapViewTest : public QObject {
    Q_OBJECT

    QStringList messages;

  private slots:
    void initTestCase() {
        // Test mode points QStandardPaths at test folders, so pageGoesToAPerUserFolder writes
        // under a test location rather than the user's real data folder.
        QStandardPaths::setTestModeEnabled(true);
        // These are the pages' tests: the keyless map too is drawn by its
        // page here, not natively.
        qputenv(kNativeMapVariable, "0");
        InstallFontSubstitutes();
        // Every message box in the run is recorded as "title|text", the form routeTimeWindow
        // builds for its expected errors, instead of being shown.
        SetMessageHook([this](const QString& title, const QString& text) {
            messages << title + "|" + text;
            return false;
        });
    }
    // Runs before each test function and each data row, so checks such as messages.size() == 1 see
    // only the current test's messages.
    void init() { messages.clear(); }

    // ---- the local page ----------------------------------------------------------

    void localPageDrawsTheWholeFile() {
        // The whole-file case on the local page: the page address is fixed by FormShow, while the
        // page file, the key in the script request and the probe appear only once the route is
        // shown.
        MapFixture fx;
        fx.Load(FourRows());
        fx.view->FormShow();
        QCOMPARE(fx.state.MapPageAddress, fx.dir.filePath("NvGps_GoogleMap.html"));
        QVERIFY(fx.ShowAndWait());
        QVERIFY(QFileInfo::exists(fx.state.MapPageAddress));
        // The key from the settings travels as a query on the script request; the exact path shows
        // how the page asks for the script.
        QVERIFY(fx.server.requests.contains("/maps/api/js?key=TESTKEY&sensor=false"));
        QVERIFY(fx.server.requests.contains("/probe"));

        const QJsonObject page = fx.Page();
        QCOMPARE(page["maps"].toInt(), 1);
        QCOMPARE(page["zoom"].toInt(), 12);
        QCOMPARE(page["center"].toArray(), Point(37.5, 127));
        // The default of true makes a missing "scrollwheel" key fail the check instead of passing
        // as false.
        QCOMPARE(page["scrollwheel"].toBool(true), false);
        QCOMPARE(page["mapTypeControlPosition"].toInt(), 12);  // RIGHT_TOP: the second entry wins
        QCOMPARE(page["infoMaxWidth"].toInt(), 280);
        const QJsonArray lines = page["lines"].toArray();
        QCOMPARE(lines.size(), 1);
        const QJsonObject red = lines[0].toObject();
        QCOMPARE(red["color"].toString(), QStringLiteral("#FF0000"));
        QCOMPARE(red["weight"].toInt(), 2);
        QCOMPARE(red["geodesic"].toBool(), true);
        // FourRows has four rows, but the line holds three points; its ends are the first and last
        // rows with a position.
        QCOMPARE(red["points"].toInt(), 3);  // the GPS fault is left out
        QCOMPARE(red["first"].toArray(), Point(37.5, 127));
        QCOMPARE(red["last"].toArray(), Point(37.54, 127.04));
        QCOMPARE(Labels(page), (QStringList{"E", "S"}));
        for (const auto& m : page["markers"].toArray()) {
            const QJsonObject o = m.toObject();
            if (o["label"] == "S") QCOMPARE(o["at"].toArray(), Point(37.5, 127));
            if (o["label"] == "E") QCOMPARE(o["at"].toArray(), Point(37.54, 127.04));
        }
        // The position marker starts at row 0, the row Hand made current.
        QCOMPARE(PositionMarker(page)["at"].toArray(), Point(37.5, 127));
        // No balloon is open until the marker is clicked.
        QVERIFY(page["info"].isNull());

        // The click goes through the page's own marker handler, so the balloon content is what the
        // page itself put there.
        QCOMPARE(fx.Js("standIn.clickMarker()").toBool(), true);
        const QJsonObject info = fx.Page()["info"].toObject();
        QCOMPARE(info["content"].toString(), Content(FourRows(), 0, 0));
        // The text joins the content's lines without the <br> between them, which is why the stamp
        // runs straight into the speed.
        QCOMPARE(info["text"].toString(),
                 QStringLiteral("26-12-10 10:00:0050Km/h  *  1500RPM  *  B:OFF  *  D:10Km"));

        QVERIFY(fx.view->WebBrowserMap->isVisible());
        QVERIFY(!fx.view->LblMapMessage->isVisible());
        QVERIFY(fx.view->LblStartEndRoute->isVisible());
        // The label shows the first and last stamps of the whole file, not of the stretch with
        // positions.
        QCOMPARE(fx.view->LblStartEndRoute->text(),
                 QStringLiteral("시작:26-12-10 10:00:00   종료:26-12-10 10:00:03"));
        QVERIFY(fx.state.MapReady);
    }

    // Each row varies NoCarTrack and the current row. FourRows' row 1 has no position, so rows
    // with currentRow 1 expect no position marker, written as an empty markerAt.
    void localPageOptions_data() {
        QTest::addColumn<bool>("noCarTrack");
        QTest::addColumn<int>("currentRow");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QJsonArray>("markerAt");  // empty: no position marker
        QTest::addColumn<bool>("routeLabel");
        QTest::newRow("no car track")
            << true << 0 << 0 << QStringList{} << Point(37.5, 127) << false;
        QTest::newRow("current row without position")
            << false << 1 << 1 << QStringList{"E", "S"} << QJsonArray{} << true;
        QTest::newRow("no car track, no position")
            << true << 1 << 0 << QStringList{} << QJsonArray{} << false;
        // After a settings change another row may be current: the marker
        // stands where its text says.
        QTest::newRow("later current row")
            << false << 2 << 1 << QStringList{"E", "S"} << Point(37.52, 127.02) << true;
    }
    // Unlike the first test, the current row is changed after loading and before the page is
    // written, so the page's first drawing must already use that row.
    void localPageOptions() {
        QFETCH(bool, noCarTrack);
        QFETCH(int, currentRow);
        QFETCH(int, lines);
        QFETCH(QStringList, labels);
        QFETCH(QJsonArray, markerAt);
        QFETCH(bool, routeLabel);
        MapFixture fx;
        fx.state.ViewerSettings.NoCarTrack = noCarTrack;
        fx.Load(FourRows());
        // Load left row 0 current, and this moves it before FormShow and the route.
        fx.Row(currentRow);
        fx.view->FormShow();
        QVERIFY(fx.ShowAndWait());
        const QJsonObject page = fx.Page();
        QCOMPARE(page["maps"].toInt(), 1);
        QCOMPARE(page["lines"].toArray().size(), lines);
        QCOMPARE(Labels(page), labels);
        QCOMPARE(PositionMarker(page)["at"].toArray(), markerAt);
        // The balloon is only checked when a position marker exists; its content must be that
        // row's, not row 0's.
        if (!markerAt.isEmpty()) {
            QVERIFY(fx.Js("standIn.clickMarker()").toBool());
            QCOMPARE(fx.Page()["info"].toObject()["content"].toString(),
                     Content(FourRows(), currentRow, 0));
        }
        // The start/end label is tied to the route line: it is hidden whenever NoCarTrack removes
        // the line.
        QCOMPARE(fx.view->LblStartEndRoute->isVisible(), routeLabel);
        QVERIFY(fx.view->WebBrowserMap->isVisible());
    }

    // Two files in turn through one view: the second page must replace the first completely.
    // FormShow comes before any file here, the reverse of the other tests.
    void onePointRoute() {
        MapFixture fx;
        fx.view->FormShow();
        fx.Load(FourRows());
        QVERIFY(fx.ShowAndWait());
        QCOMPARE(fx.Page()["lines"].toArray()[0].toObject()["points"].toInt(), 3);
        // The next file gets a fresh page at the same address.
        fx.Load({Row("100000", "037500000", "127000000")});
        QVERIFY(fx.ShowAndWait());
        const QJsonObject page = fx.Page();
        QCOMPARE(page["maps"].toInt(), 1);
        QCOMPARE(page["lines"].toArray().size(), 1);
        QCOMPARE(page["lines"].toArray()[0].toObject()["points"].toInt(), 1);
        // The one point carries the line, both ends and the position marker, so every marker
        // stands at (37.5, 127).
        for (const auto& m : page["markers"].toArray())
            QCOMPARE(m.toObject()["at"].toArray(), Point(37.5, 127));
        QCOMPARE(Labels(page), (QStringList{"E", "S"}));
    }

    // After the first drawing, each grid move is sent to the live page as a command. The answers
    // arrive as CommandAnswered(name, ok), counted in order.
    void markerFollowsTheGrid() {
        MapFixture fx;
        fx.Load(FourRows());
        fx.view->FormShow();
        QVERIFY(fx.ShowAndWait());
        QSignalSpy answered(fx.view, &MapView::CommandAnswered);

        fx.Row(2);
        // Row() only changes the current record; this call is what sends the command to the page,
        // as the grid's focus change does.
        fx.view->GridTextViewFocusedRecordChanged();
        QVERIFY(fx.Answered(answered, 1));
        QCOMPARE(answered[0], (QVariantList{"gps", true}));
        QJsonObject page = fx.Page();
        QCOMPARE(PositionMarker(page)["at"].toArray(), Point(37.52, 127.02));
        // On this page a grid move also recentres the map on the marker.
        QCOMPARE(page["center"].toArray(), Point(37.52, 127.02));
        QVERIFY(fx.Js("standIn.clickMarker()").toBool());
        QCOMPARE(fx.Page()["info"].toObject()["content"].toString(), Content(FourRows(), 2, 0));

        // A row without a position clears the marker and its balloon only.
        fx.Row(1);
        fx.view->GridTextViewFocusedRecordChanged();
        QVERIFY(fx.Answered(answered, 2));
        // A row without a position sends the "marker" command, which clears rather than moves.
        QCOMPARE(answered[1], (QVariantList{"marker", true}));
        page = fx.Page();
        QVERIFY(PositionMarker(page).isEmpty());
        QVERIFY(page["info"].isNull());
        // The red line and the S/E markers survive the clearing.
        QCOMPARE(page["lines"].toArray().size(), 1);
        QCOMPARE(Labels(page), (QStringList{"E", "S"}));
    }

    // The date and time fields carry quotes, angle brackets, a backslash and an ampersand. The
    // balloon must show them as text both in the first page and through a later command.
    void fileTextStaysText() {
        // Quotes, angle brackets and a backslash in the stamp of a damaged file.
        RecordFields odd = Row("100000", "037500000", "127000000");
        odd.date = "'\"<b>\\";
        odd.time = "</i>&;";
        const std::vector<RecordFields> rows{odd, Row("100001", "037510000", "127010000")};
        const QString shown =
            QStringLiteral("'\"-<b->\\ </:i>:&;50Km/h  *  1500RPM  *  B:OFF  *  D:10Km");
        MapFixture fx;
        fx.Load(rows);
        fx.view->FormShow();
        QVERIFY(fx.ShowAndWait());
        // Had the stamp broken the page's script, no line would have been drawn.
        QCOMPARE(fx.Page()["lines"].toArray().size(), 1);  // the page's script ran whole
        QVERIFY(fx.Js("standIn.clickMarker()").toBool());
        QJsonObject info = fx.Page()["info"].toObject();
        QCOMPARE(info["text"].toString(), shown);
        // One element means the file's brackets became text, not tags.
        QCOMPARE(info["elements"].toInt(), 1);  // the <br> and nothing else

        // The same text through the form command.
        QSignalSpy answered(fx.view, &MapView::CommandAnswered);
        // Moving to row 1 and back to row 0 makes row 0's text arrive through the form command
        // instead of from the page as first written. Both rows have positions, so two gps answers
        // are expected.
        fx.Row(1);
        fx.view->GridTextViewFocusedRecordChanged();
        fx.Row(0);
        fx.view->GridTextViewFocusedRecordChanged();
        QVERIFY(fx.Answered(answered, 2));
        QVERIFY(fx.Js("standIn.clickMarker()").toBool());
        info = fx.Page()["info"].toObject();
        QCOMPARE(info["content"].toString(), Content(rows, 0, 0));
        QCOMPARE(info["text"].toString(), shown);
        QCOMPARE(info["elements"].toInt(), 1);
        // Plain text keeps the label from rendering the stamp's brackets as markup.
        QCOMPARE(fx.view->LblStartEndRoute->textFormat(), Qt::PlainText);
    }

    // Six rows, row 1 without a position. The red whole-file line has five points, and each chosen
    // stretch is drawn in blue, replacing only the previous blue line.
    void chosenRouteReplacesOnlyTheEarlierBlue() {
        std::vector<RecordFields> rows = FourRows();
        rows.push_back(Row("100004", "037550000", "127050000"));
        rows.push_back(Row("100005", "037560000", "127060000"));
        MapFixture fx;
        fx.Load(rows);
        fx.view->FormShow();
        QVERIFY(fx.ShowAndWait());
        QSignalSpy sent(fx.view, &MapView::CommandSent);
        QSignalSpy answered(fx.view, &MapView::CommandAnswered);
        QStringList asked;
        int result = 1;
        QString chosenStart, chosenEnd;
        // Replaces the route time dialog. It records the stretch the view proposes, hands back the
        // chosen times, and returns `result`, where 1 is OK and 0 is Cancel.
        fx.view->AskRouteTime = [&](QString& start, QString& end) {
            asked << start + "~" + end;
            start = chosenStart;
            end = chosenEnd;
            return result;
        };
        // Each call sets the dialog's answer, then triggers the label's double-click, which opens
        // the dialog.
        auto choose = [&](const char* s, const char* e, int r = 1) {
            chosenStart = s;
            chosenEnd = e;
            result = r;
            fx.view->LblStartEndRouteDblClick();
        };

        choose("10:00:01", "10:00:04");
        // The proposal is the whole file, from its first stamp to its last.
        QCOMPARE(asked, QStringList{"10:00:00~10:00:05"});
        QVERIFY(fx.Answered(answered, 1));
        // 10:00:02–10:00:05 covers rows 2 to 5, all with positions, hence a blue line of four
        // points from (37.52, 127.02) to (37.56, 127.06). Only two lines remain, so the blue line
        // from the first choice was removed.
        choose("10:00:02", "10:00:05");
        QVERIFY(fx.Answered(answered, 2));
        QCOMPARE(answered[1], (QVariantList{"route", true}));
        QJsonObject page = fx.Page();
        const QJsonArray lines = page["lines"].toArray();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].toObject()["color"].toString(), QStringLiteral("#FF0000"));
        QCOMPARE(lines[0].toObject()["points"].toInt(), 5);
        const QJsonObject blue = lines[1].toObject();
        QCOMPARE(blue["color"].toString(), QStringLiteral("blue"));
        QCOMPARE(blue["weight"].toInt(), 3);
        QCOMPARE(blue["points"].toInt(), 4);
        QCOMPARE(blue["first"].toArray(), Point(37.52, 127.02));
        QCOMPARE(blue["last"].toArray(), Point(37.56, 127.06));
        // After a choice, the map centres on the first point of the chosen stretch.
        QCOMPARE(page["center"].toArray(), Point(37.52, 127.02));
        QCOMPARE(Labels(page), (QStringList{"E", "S"}));
        QCOMPARE(fx.view->LblStartEndRoute->text(),
                 QStringLiteral("시작:26-12-10 10:00:02   종료:26-12-10 10:00:05"));
        // Pairs are written as "lat, lng" and joined by commas with no space, so four points make
        // "37.52, 127.02,37.54, 127.04,...".
        QCOMPARE(QString::fromStdString(fx.view->RouteLatLngStr),
                 QStringLiteral("37.52, 127.02,37.54, 127.04,37.55, 127.05,37.56, 127.06"));

        // A stretch without positions, and Cancel, change nothing.
        const int before = sent.count();
        // 10:00:01–10:00:01 holds only row 1, which has no position, so there is nothing to draw.
        // The Cancel that follows (result 0) must not change anything either.
        choose("10:00:01", "10:00:01");
        choose("10:00:00", "10:00:05", 0);
        QCOMPARE(sent.count(), before);
        QCOMPARE(fx.view->LblStartEndRoute->text(),
                 QStringLiteral("시작:26-12-10 10:00:02   종료:26-12-10 10:00:05"));

        // 0.01-second files have no route window.
        asked.clear();
        // Only the flag changes, with no reload: the double-click now shows no dialog at all, so
        // AskRouteTime is never called.
        fx.state.HundredthsData = true;
        fx.view->LblStartEndRouteDblClick();
        QVERIFY(asked.isEmpty());
    }

    // The connection probe never holds the window: ShowRouteOnMap returns at
    // once, the answer comes later, and a newer call wins over an older
    // probe still out.
    void probeAnswersLaterAndTheNewestWins() {
        MapFixture fx;
        // A silent route accepts the connection but never answers, so the probe ends only by its
        // 800 ms time-out.
        Route slow;
        slow.silent = true;
        fx.server.routes["/slow"] = slow;
        fx.state.ViewerSettings.MapProbeUrl = fx.server.Url("/slow").toStdString();
        fx.Load(FourRows());
        fx.view->FormShow();
        QSignalSpy shown(fx.view, &MapView::RouteShown);
        fx.view->ShowRouteOnMap();
        // Zero right after the call shows that ShowRouteOnMap returned before the probe finished.
        QCOMPARE(shown.count(), 0);  // back before the probe has answered
        QVERIFY(!fx.state.MapReady);
        QVERIFY(shown.wait(fx.ProbeWaitMs()));
        // The time-out ends in RouteShown(false) and the no-internet message.
        QCOMPARE(shown.at(0).at(0).toBool(), false);
        QCOMPARE(fx.view->LblMapMessage->text(), QString::fromUtf8(kNoInternetMessage));

        // A slow probe, then a newer one that answers: the slow one's
        // time-out must not undo the newer route.
        shown.clear();
        // The first call starts a probe to /slow. The setting then changes, and the second call
        // starts a probe to /probe, which answers.
        fx.view->ShowRouteOnMap();
        fx.state.ViewerSettings.MapProbeUrl = fx.server.Url("/probe").toStdString();
        fx.view->ShowRouteOnMap();
        QVERIFY(shown.wait(fx.ProbeWaitMs()));
        QVERIFY(fx.state.MapReady);
        // Waiting ProbeTimeoutMs + 500, 1300 ms, lets the older probe's time-out fire; it must
        // neither emit again nor hide the map.
        QTest::qWait(fx.view->ProbeTimeoutMs + 500);
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown.at(0).at(0).toBool(), true);
        QVERIFY(!fx.view->LblMapMessage->isVisible());
    }

    // Each row turns off one thing the map needs and expects its own message in the panel.
    void messagesInsteadOfAMap_data() {
        QTest::addColumn<bool>("gpsView");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("positions");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QString>("message");
        QTest::newRow("map not used")
            << false << true << true << true << QString::fromUtf8(kMapNotUsedMessage);
        QTest::newRow("no internet")
            << true << false << true << true << QString::fromUtf8(kNoInternetMessage);
        QTest::newRow("no positions")
            << true << true << false << true << QString::fromUtf8(kNoPositionMessage);
        QTest::newRow("page not writable")
            << true << true << true << false << QString::fromUtf8(kMapPageNotWrittenMessage);
    }
    void messagesInsteadOfAMap() {
        QFETCH(bool, gpsView);
        QFETCH(bool, online);
        QFETCH(bool, positions);
        QFETCH(bool, writable);
        QFETCH(QString, message);
        MapFixture fx;
        fx.state.ViewerSettings.GpsView = gpsView;
        // A refused address makes the probe fail on connecting rather than by time-out.
        if (!online)
            fx.state.ViewerSettings.MapProbeUrl = LoopbackServer::RefusedUrl("/").toStdString();
        // A plain file sits where the page folder's parent should be, so no folder can be made
        // below it and the page cannot be written.
        if (!writable) {
            QFile blocker(fx.dir.filePath("file"));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            fx.view->PageFolder = fx.dir.filePath("file/below-a-file");
        }
        std::vector<RecordFields> rows = FourRows();
        // Every row gets state "11", which the "no positions" row expects to leave the file
        // without a position to draw.
        if (!positions)
            for (RecordFields& r : rows)
                r.state = "11";
        fx.Load(rows);
        fx.view->FormShow();
        QSignalSpy sent(fx.view, &MapView::CommandSent);
        fx.ShowRoute();
        QCOMPARE(fx.view->LblMapMessage->text(), message);
        QVERIFY(fx.view->LblMapMessage->isVisible());
        // The web view may not exist at all, or exists and is hidden; either passes.
        QVERIFY(!fx.view->WebBrowserMap || !fx.view->WebBrowserMap->isVisible());
        QVERIFY(!fx.view->LblStartEndRoute->isVisible());
        QVERIFY(!fx.state.MapReady);
        // No page file is left behind when the map is not shown.
        QVERIFY(!QFileInfo::exists(fx.state.MapPageAddress));
        // With no map shown, grid moves send no commands.
        fx.Row(2);
        fx.view->GridTextViewFocusedRecordChanged();
        QCOMPARE(sent.count(), 0);

        // ClearView switches the message to the no-data one, whatever message was there before.
        fx.view->ClearView();
        QCOMPARE(fx.view->LblMapMessage->text(), QString::fromUtf8(kNoDataMessage));
        QVERIFY(fx.view->LblMapMessage->isVisible());
    }

    void pageGoesToAPerUserFolder() {
        MapFixture fx;
        // An empty PageFolder makes the view choose its folder itself. With test mode on, this
        // resolves to the test AppLocalDataLocation.
        fx.view->PageFolder.clear();
        fx.view->FormShow();
        const QFileInfo page(fx.state.MapPageAddress);
        QCOMPARE(page.fileName(), QStringLiteral("NvGps_GoogleMap.html"));
        QCOMPARE(page.absolutePath(),
                 QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
        QVERIFY(QFileInfo(page.absolutePath()).isWritable());
    }

    // ---- the keyless page (Leaflet) ------------------------------------------------

    void keylessPageDrawsTheWholeFile() {
        // The keyless page, built from Leaflet files written next to it. It never probes and never
        // starts the load timer, not even when StartLoadTimer is called.
        MapFixture fx(kSelectMapKeyless);
        fx.Load(FourRows());
        fx.view->FormShow();
        QCOMPARE(fx.state.MapPageAddress, fx.dir.filePath("NvGps_OsmMap.html"));
        QVERIFY(fx.ShowAndWait());
        QVERIFY(QFileInfo::exists(fx.dir.filePath("leaflet.js")));
        QVERIFY(QFileInfo::exists(fx.dir.filePath("leaflet.css")));
        QVERIFY(!fx.server.requests.contains("/probe"));  // no probe for this page
        // Checked both before and after StartLoadTimer: the timer belongs to the remote pages
        // only.
        QVERIFY(!fx.view->TimerLoadMap->isActive());
        fx.view->StartLoadTimer();
        QVERIFY(!fx.view->TimerLoadMap->isActive());

        QJsonObject page = fx.Leaflet();
        QCOMPARE(page["maps"].toInt(), 1);
        // The whole route fitted to the panel: centred on it, closer than the
        // page's opening zoom, every point in view.
        QVERIFY(page["zoom"].toInt() >= 12);
        QVERIFY(CentredNear(page, 37.52, 127.02));
        QVERIFY(InView(page, 37.5, 127));
        QVERIFY(InView(page, 37.54, 127.04));
        QCOMPARE(page["scrollwheel"].toBool(true), false);
        const QJsonArray lines = page["lines"].toArray();
        QCOMPARE(lines.size(), 1);
        const QJsonObject red = lines[0].toObject();
        QCOMPARE(red["color"].toString(), QStringLiteral("#FF0000"));
        QCOMPARE(red["weight"].toInt(), 2);
        QCOMPARE(red["points"].toInt(), 3);
        QCOMPARE(red["first"].toArray(), Point(37.5, 127));
        QCOMPARE(red["last"].toArray(), Point(37.54, 127.04));
        // "drawn" means the line's SVG path has a 'd' attribute, so it is on screen, not just in
        // the layer list.
        QVERIFY(red["drawn"].toBool());
        QCOMPARE(Labels(page), (QStringList{"E", "S"}));
        for (const auto& m : page["markers"].toArray()) {
            const QJsonObject o = m.toObject();
            // Each marker's icon has a width, so it is laid out and visible.
            QVERIFY(o["shown"].toBool());
            if (o["label"] == "E") QCOMPARE(o["at"].toArray(), Point(37.54, 127.04));
        }
        QCOMPARE(PositionMarker(page)["at"].toArray(), Point(37.5, 127));
        QVERIFY(page["info"].isNull());
        QVERIFY(page["attribution"].toString().contains("© OpenStreetMap contributors"));

        // Tiles come from the tile address at the page's zoom, and cover the view.
        QVERIFY(WaitFor([&] { return fx.Leaflet()["tilesLoaded"].toInt() > 0; }));
        const QString zoom = QString::number(page["zoom"].toInt());
        // Tile requests must follow the address pattern at the zoom read earlier; for zoom 13, a
        // path like /tiles/13/7000/3200.png matches.
        QVERIFY(
            fx.server.requests.filter(QRegularExpression("^/tiles/" + zoom + "/\\d+/\\d+\\.png$"))
                .size() > 0);
        // The tile note stays hidden once tiles load.
        QCOMPARE(fx.Leaflet()["note"].toString(), QStringLiteral("none"));

        QVERIFY(fx.ClickLeafletMarker());
        const QJsonObject info = fx.Leaflet()["info"].toObject();
        QCOMPARE(info["content"].toString(), Content(FourRows(), 0, kSelectMapKeyless));
        QCOMPARE(info["text"].toString(),
                 QStringLiteral("26-12-10 10:00:0050Km/h  *  1500RPM  *  B:OFF  *  D:10Km"));

        QVERIFY(fx.view->WebBrowserMap->isVisible());
        QVERIFY(fx.view->LblStartEndRoute->isVisible());
        QVERIFY(fx.state.MapReady);

        // A larger panel (the enlarged map) gives a larger map.
        const int before = fx.Leaflet()["size"].toArray()[1].toInt();
        fx.panel.resize(800, 900);
        QVERIFY(WaitFor([&] { return fx.Leaflet()["size"].toArray()[1].toInt() > before; }));
        QCOMPARE(fx.Leaflet()["size"].toArray()[1].toInt(), 900);
    }

    void keylessPageCommands_data() {
        QTest::addColumn<bool>("noCarTrack");
        QTest::newRow("whole-file line") << false;
        QTest::newRow("no car track") << true;
    }
    // Runs the grid, route and clearing commands on the keyless page, with and without the
    // whole-file line. Six rows are used, so the fitted route spans 37.5 to 37.56.
    void keylessPageCommands() {
        QFETCH(bool, noCarTrack);
        std::vector<RecordFields> rows = FourRows();
        rows.push_back(Row("100004", "037550000", "127050000"));
        rows.push_back(Row("100005", "037560000", "127060000"));
        MapFixture fx(kSelectMapKeyless);
        fx.state.ViewerSettings.NoCarTrack = noCarTrack;
        fx.Load(rows);
        fx.view->FormShow();
        QVERIFY(fx.ShowAndWait());
        QJsonObject page = fx.Leaflet();
        // NoCarTrack removes both the line and the S/E markers, but the position marker remains.
        QCOMPARE(page["lines"].toArray().size(), noCarTrack ? 0 : 1);
        QCOMPARE(Labels(page), (noCarTrack ? QStringList() : QStringList{"E", "S"}));
        QCOMPARE(PositionMarker(page)["at"].toArray(), Point(37.5, 127));
        QCOMPARE(fx.view->LblStartEndRoute->isVisible(), !noCarTrack);

        // The marker follows the grid; a row without a position clears it.
        QSignalSpy answered(fx.view, &MapView::CommandAnswered);
        fx.Row(2);
        fx.view->GridTextViewFocusedRecordChanged();
        QVERIFY(fx.Answered(answered, 1));
        QCOMPARE(answered[0], (QVariantList{"gps", true}));
        page = fx.Leaflet();
        QCOMPARE(PositionMarker(page)["at"].toArray(), Point(37.52, 127.02));
        // In view, and the view stays where it was (a fitted route stays fitted).
        QVERIFY(InView(page, 37.52, 127.02));
        // The view does not move with the marker. With a line it stays fitted on the six-row
        // route's midpoint, (37.5+37.56)/2 = 37.53 and (127+127.06)/2 = 127.03. Without one, it
        // stays on row 0's (37.5, 127).
        QVERIFY(CentredNear(page, noCarTrack ? 37.5 : 37.53, noCarTrack ? 127 : 127.03));
        QVERIFY(fx.ClickLeafletMarker());
        QCOMPARE(fx.Leaflet()["info"].toObject()["content"].toString(),
                 Content(rows, 2, kSelectMapKeyless));
        fx.Row(1);
        fx.view->GridTextViewFocusedRecordChanged();
        QVERIFY(fx.Answered(answered, 2));
        QCOMPARE(answered[1], (QVariantList{"marker", true}));
        page = fx.Leaflet();
        QVERIFY(PositionMarker(page).isEmpty());
        QVERIFY(page["info"].isNull());
        QCOMPARE(page["lines"].toArray().size(), noCarTrack ? 0 : 1);

        // A chosen route is blue and replaces only the earlier blue one.
        int chosen = 0;
        // The first call reads `chosen` as 0, giving start 10:00:01; `chosen` becomes 1, so end is
        // 10:00:04. The second call reads 1, giving 10:00:02; `chosen` becomes 2, so end is
        // 10:00:05.
        fx.view->AskRouteTime = [&](QString& start, QString& end) {
            start = chosen++ ? "10:00:02" : "10:00:01";
            end = chosen > 1 ? "10:00:05" : "10:00:04";
            return 1;
        };
        fx.view->LblStartEndRouteDblClick();
        QVERIFY(fx.Answered(answered, 3));
        fx.view->LblStartEndRouteDblClick();
        QVERIFY(fx.Answered(answered, 4));
        QCOMPARE(answered[3], (QVariantList{"route", true}));
        page = fx.Leaflet();
        const QJsonArray lines = page["lines"].toArray();
        // Without the whole-file line, the blue line is the only one.
        QCOMPARE(lines.size(), noCarTrack ? 1 : 2);
        if (!noCarTrack)
            QCOMPARE(lines[0].toObject()["color"].toString(), QStringLiteral("#FF0000"));
        const QJsonObject blue = lines.last().toObject();
        QCOMPARE(blue["color"].toString(), QStringLiteral("blue"));
        QCOMPARE(blue["weight"].toInt(), 3);
        QCOMPARE(blue["points"].toInt(), 4);
        QCOMPARE(blue["first"].toArray(), Point(37.52, 127.02));
        QCOMPARE(blue["last"].toArray(), Point(37.56, 127.06));
        // The chosen route centres on its first point, read back within a pixel.
        QVERIFY(Near(page["center"].toArray(), 37.52, 127.02));
        QCOMPARE(Labels(page), (QStringList{"E", "S"}));

        // Clearing the chosen route leaves the whole-file line.
        fx.view->WebBrowserMap->page()->runJavaScript(
            QString::fromStdString(FormCommandScript(ClearRouteCommand())));
        QVERIFY(WaitFor(
            [&] { return fx.Leaflet()["lines"].toArray().size() == (noCarTrack ? 0 : 1); }));
    }

    // Both the file's stamp and the tile address carry quotes and tags. The Leaflet page must
    // still run its script, show the stamp as text, and load tiles from the odd address.
    void keylessPageKeepsFileTextAsText() {
        RecordFields odd = Row("100000", "037500000", "127000000");
        odd.date = "'\"<b>\\";
        odd.time = "</i>&;";
        const std::vector<RecordFields> rows{odd, Row("100001", "037510000", "127010000")};
        const QString shown =
            QStringLiteral("'\"-<b->\\ </:i>:&;50Km/h  *  1500RPM  *  B:OFF  *  D:10Km");
        MapFixture fx(kSelectMapKeyless);
        // A tile address with quotes and a closing tag stays a string.
        fx.state.ViewerSettings.MapTileUrl =
            (fx.server.Url("/tiles/{z}/{x}/{y}.png") + "?a='</script><b>\"").toStdString();
        fx.Load(rows);
        fx.view->FormShow();
        QVERIFY(fx.ShowAndWait());
        QCOMPARE(fx.Leaflet()["lines"].toArray().size(), 1);  // the page's script ran whole
        QVERIFY(fx.ClickLeafletMarker());
        QJsonObject info = fx.Leaflet()["info"].toObject();
        QCOMPARE(info["text"].toString(), shown);
        QCOMPARE(info["elements"].toInt(), 1);  // the <br> and nothing else

        QSignalSpy answered(fx.view, &MapView::CommandAnswered);
        fx.Row(1);
        fx.view->GridTextViewFocusedRecordChanged();
        fx.Row(0);
        fx.view->GridTextViewFocusedRecordChanged();
        QVERIFY(fx.Answered(answered, 2));
        QVERIFY(fx.ClickLeafletMarker());
        info = fx.Leaflet()["info"].toObject();
        QCOMPARE(info["text"].toString(), shown);
        QCOMPARE(info["elements"].toInt(), 1);
        QVERIFY(WaitFor([&] { return fx.Leaflet()["tilesLoaded"].toInt() > 0; }));
    }

    // Tiles refused at the connection: the route, markers and balloon must still work over a blank
    // map, and the page shows its tile note.
    void keylessPageWithoutTiles() {
        MapFixture fx(kSelectMapKeyless);
        fx.state.ViewerSettings.MapTileUrl =
            LoopbackServer::RefusedUrl("/tiles/{z}/{x}/{y}.png").toStdString();
        fx.Load(FourRows());
        fx.view->FormShow();
        QVERIFY(fx.ShowAndWait());
        QVERIFY(fx.view->WebBrowserMap->isVisible());
        // The note is shown (display "block") once tile loading has failed.
        QVERIFY(WaitFor([&] { return fx.Leaflet()["note"].toString() == "block"; }));
        const QJsonObject page = fx.Leaflet();
        QCOMPARE(page["tilesLoaded"].toInt(), 0);
        QCOMPARE(page["lines"].toArray().size(), 1);
        QVERIFY(page["lines"].toArray()[0].toObject()["drawn"].toBool());
        QCOMPARE(Labels(page), (QStringList{"E", "S"}));
        for (const auto& m : page["markers"].toArray())
            QVERIFY(m.toObject()["shown"].toBool());
        // The note's text comes from the view's own message constant.
        QCOMPARE(fx.Js("document.getElementById('tile-note').textContent").toString(),
                 QString::fromUtf8(kTilesUnavailableNote));
        QVERIFY(fx.ClickLeafletMarker());
        QCOMPARE(fx.Leaflet()["info"].toObject()["content"].toString(),
                 Content(FourRows(), 0, kSelectMapKeyless));
        // Missing tiles do not make the map count as not ready.
        QVERIFY(fx.state.MapReady);
    }

    void fullDayRoute() {
        // 86,400 seconds, every one a point: no thinning.
        std::string bytes = MakeHeader() + "\r\n";
        char line[96];
        for (int i = 0; i < 86400; ++i) {
            // Each line uses i for its counters. The last two numeric fields, 126900000+i and
            // 37500000+i/2, place row 300 at (37.50015, 126.9003), the position checked at the
            // end.
            std::snprintf(line, sizeof line,
                          "%04d%07d261210%02d%02d%02d00%03d%04d0%09d%09d090+01.50-00.2000\r\n",
                          i % 10000, 100000 + i, i / 3600, i / 60 % 60, i % 60, i / 7 % 120, 1500,
                          126900000 + i, 37500000 + i / 2);
            bytes += line;
        }
        MapFixture fx;
        // The file name and pivot year are given as a file on disk would give them.
        LoadOptions o;
        o.upperName = "20261210-12345678-02.TXT";
        o.pivotYear = 2026;
        QVERIFY(LoadRecordingBytes(bytes, o, fx.rec).ok());
        QCOMPARE(fx.rec.rows.size(), size_t(86400));
        fx.Hand();
        fx.view->FormShow();
        QVERIFY(fx.ShowAndWait());
        // All 86,400 points reach the page's line.
        QCOMPARE(fx.Page()["lines"].toArray()[0].toObject()["points"].toInt(), 86400);

        // The marker follows every row the grid passes through.
        QSignalSpy answered(fx.view, &MapView::CommandAnswered);
        // Three hundred grid moves in a row, each sent as its own command, without waiting between
        // them.
        for (int row = 1; row <= 300; ++row) {
            fx.Row(row);
            fx.view->GridTextViewFocusedRecordChanged();
        }
        // Every one is answered, and each answer is a successful gps. The marker ends on row 300,
        // the last row sent.
        QVERIFY(fx.Answered(answered, 300));
        for (const auto& a : answered)
            QCOMPARE(a, (QVariantList{"gps", true}));
        QCOMPARE(PositionMarker(fx.Page())["at"].toArray(), Point(37.50015, 126.9003));
    }

    // ---- remote pages -------------------------------------------------------------

    void remoteStartupProbe_data() {
        // Each row pairs a map choice with how the server answers its page path. Only 200 and 401
        // count as available; 404, 500, no answer and a refused connection do not.
        QTest::addColumn<int>("selectMap");
        QTest::addColumn<QString>("answer");  // a status, "silent" or "refused"
        QTest::addColumn<bool>("available");
        QTest::addColumn<QString>("path");
        QTest::newRow("200") << 1 << "200" << true << "/files/NvGps_GoogleMap.html";
        QTest::newRow("401") << 3 << "401" << true << "/files/NvGps_NaverMap.html";
        QTest::newRow("404") << 2 << "404" << false << "/files/NvGps_KakaoMap.html";
        QTest::newRow("500") << -1 << "500" << false << "/files/NvGps_KakaoMap.html";
        QTest::newRow("no answer") << 4 << "silent" << false << "/files/NvGps_KakaoMap.html";
        // Refused has no path, because the whole server address is refused and no request is
        // logged.
        QTest::newRow("refused") << 1 << "refused" << false << "";
    }
    void remoteStartupProbe() {
        QFETCH(int, selectMap);
        QFETCH(QString, answer);
        QFETCH(bool, available);
        QFETCH(QString, path);
        MapFixture fx(selectMap);
        Route route{200, Fixture("remote-page.html")};
        // A silent route never answers, so FormShow can only finish by the probe's time-out.
        if (answer == "silent")
            route.silent = true;
        else if (answer != "refused")
            route.status = answer.toInt();
        fx.server.routes[path] = route;
        if (answer == "refused")
            fx.state.ViewerSettings.MapServerUrl = LoopbackServer::RefusedUrl("").toStdString();
        QElapsedTimer clock;
        clock.start();
        fx.view->FormShow();
        // FormShow waits for the start-up probe but must return within 10 s, whatever the server
        // does.
        QVERIFY(clock.elapsed() < 10000);  // bounded by the probe's timeout, never a hang
        QCOMPARE(fx.state.MapAvailable, available);
        // The loading flag is set in every case, even when the page turned out unavailable.
        QVERIFY(fx.state.MapPageLoading);
        // The page's own path is the first request the server logs.
        if (!path.isEmpty()) QCOMPARE(fx.server.requests.value(0), path);
        QCOMPARE(fx.view->LblMapMessage->isVisible(), !available);
        QCOMPARE(fx.view->WebBrowserMap && fx.view->WebBrowserMap->isVisible(), available);
        if (!available)
            QCOMPARE(fx.view->LblMapMessage->text(), QString::fromUtf8(kMapStartFailedMessage));
        fx.view->StartLoadTimer();
        // The load timer starts only for a positive map choice; the -1 row leaves it idle.
        QCOMPARE(fx.view->TimerLoadMap->isActive(), selectMap > 0);

        // A page that failed at start-up is never tried again.
        fx.Load(FourRows());
        const int requests = fx.server.requests.size();
        fx.view->ShowRouteOnMap();
        if (!available) {
            QCOMPARE(fx.server.requests.size(), requests);
            QVERIFY(!fx.state.MapReady);
        }
    }

    // The forms each case should send, in order. With NoCarTrack, the first route, the route and
    // the markers are cleared, and the gps marker is still shown.
    void remoteCommands_data() {
        QTest::addColumn<int>("selectMap");
        QTest::addColumn<bool>("noCarTrack");
        QTest::addColumn<int>("currentRow");
        QTest::addColumn<QStringList>("forms");
        const QStringList both{"first.BtnFirstShowRoute", "gps.BtnShowMarker"};
        const QStringList clear{"fline.BtnClearFirstRoute", "line.BtnClearRoute",
                                "markers.BtnRemoveMarkers"};
        QTest::newRow("route and marker") << 1 << false << 0 << both;
        QTest::newRow("bracketed marker text") << 3 << false << 2 << both;
        QTest::newRow("no position marker")
            << 1 << false << 1 << QStringList{"first.BtnFirstShowRoute", "marker.BtnClearMarker"};
        QTest::newRow("no car track") << 1 << true << 0 << clear + QStringList{"gps.BtnShowMarker"};
    }
    // Waits until the remote page has finished loading, so the commands go out at once rather than
    // queueing.
    void remoteCommands() {
        QFETCH(int, selectMap);
        QFETCH(bool, noCarTrack);
        QFETCH(int, currentRow);
        QFETCH(QStringList, forms);
        MapFixture fx(selectMap);
        fx.state.ViewerSettings.NoCarTrack = noCarTrack;
        fx.view->FormShow();
        QVERIFY(WaitFor([&] { return !fx.state.MapPageLoading; }));
        QSignalSpy answered(fx.view, &MapView::CommandAnswered);
        fx.Load(FourRows());
        fx.Row(currentRow);
        fx.ShowRoute();
        QVERIFY(fx.state.MapReady);
        QVERIFY(fx.Answered(answered, forms.size()));
        const QJsonArray received = fx.Received();
        QCOMPARE(Forms(received), forms);
        for (const auto& c : received) {
            const QJsonObject o = c.toObject();
            // The first route carries the whole file's points in RouteLatLngStr's format.
            if (o["form"] == "first")
                QCOMPARE(o["values"].toObject()["LatLngStr"].toString(),
                         QStringLiteral("37.5, 127,37.52, 127.02,37.54, 127.04"));
            if (o["form"] == "gps") {
                // The marker's position uses six decimals and no space, e.g.
                // "37.520000,127.020000" for row 2.
                QCOMPARE(o["values"].toObject()["Latlng"].toString(),
                         currentRow == 2 ? QStringLiteral("37.520000,127.020000")
                                         : QStringLiteral("37.500000,127.000000"));
                // The marker text is formatted for this map choice, which is why Content gets
                // selectMap.
                QCOMPARE(o["values"].toObject()["Content"].toString(),
                         Content(FourRows(), currentRow, selectMap));
            }
        }
        QCOMPARE(fx.view->LblStartEndRoute->isVisible(), !noCarTrack);
    }

    // The page reaches the browser 2.5 s late. Commands issued meanwhile must wait until the page
    // has loaded, and the load timer firing in between must not send them early.
    void remoteCommandsWaitForThePage() {
        MapFixture fx(1);
        fx.server.routes["/files/NvGps_GoogleMap.html"].browserDelayMs = 2500;
        QSignalSpy sent(fx.view, &MapView::CommandSent);
        QSignalSpy answered(fx.view, &MapView::CommandAnswered);
        fx.view->FormShow();
        QVERIFY(fx.state.MapAvailable);
        fx.view->StartLoadTimer();
        fx.Load(FourRows());
        // Sending is held back, yet the map already counts as ready.
        fx.ShowRoute();  // the page is still loading: the texts wait
        QVERIFY(fx.state.MapReady);
        QCOMPARE(sent.count(), 0);
        // The load timer ends within 5 s, while the delayed page is still loading.
        QVERIFY(WaitFor([&] { return !fx.view->TimerLoadMap->isActive(); }, 5000));
        QVERIFY(fx.state.MapPageLoading);  // fired while the page still loads
        QCOMPARE(sent.count(), 0);
        // Once the page loads, the two queued commands arrive and are answered. The loading flag
        // is then cleared.
        QVERIFY(fx.Answered(answered, 2));
        QVERIFY(!fx.state.MapPageLoading);
        QCOMPARE(Forms(fx.Received()),
                 (QStringList{"first.BtnFirstShowRoute", "gps.BtnShowMarker"}));
        for (const auto& a : answered)
            QCOMPARE(a.at(1).toBool(), true);

        // The timer fired once: nothing more comes by itself.
        QTest::qWait(1500);
        QCOMPARE(sent.count(), 2);
        fx.Row(2);
        fx.view->GridTextViewFocusedRecordChanged();
        QVERIFY(fx.Answered(answered, 3));
        QCOMPARE(Forms(fx.Received()).size(), 3);

        // A second document (a link followed inside the page) leaves the
        // loading state alone.
        QSignalSpy loaded(fx.view->WebBrowserMap, &QWebEngineView::loadFinished);
        // Navigating inside the page loads a second document. It must not set the loading state
        // again.
        fx.Js("location.href = location.href + '?again'");
        QVERIFY(loaded.wait(kPageTimeoutMs));
        QVERIFY(!fx.state.MapPageLoading);
    }

    // With no file loaded, the load timer's one firing sends the four clearing commands. The timer
    // is then stopped.
    void remoteTimerWithoutAFileClearsThePage() {
        MapFixture fx(1);
        QSignalSpy answered(fx.view, &MapView::CommandAnswered);
        fx.view->FormShow();
        fx.view->StartLoadTimer();
        QVERIFY(fx.Answered(answered, 4));
        QCOMPARE(Forms(fx.Received()),
                 (QStringList{"fline.BtnClearFirstRoute", "line.BtnClearRoute",
                              "markers.BtnRemoveMarkers", "marker.BtnClearMarker"}));
        QVERIFY(!fx.view->TimerLoadMap->isActive());
    }

    // ---- route time window --------------------------------------------------------------

    void routeTimeWindow_data() {
        // The edits work in hours and minutes. An edited start gets ":00" and an edited end gets
        // ":59"; a field left alone keeps the file's seconds.
        QTest::addColumn<QString>("givenStart");
        QTest::addColumn<QString>("givenEnd");
        QTest::addColumn<QString>("startEdit");  // empty: left as shown
        QTest::addColumn<QString>("endEdit");
        QTest::addColumn<QString>("error");  // empty: accepted
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        const QString startMsg =
            QStringLiteral("오류!|") + QString::fromUtf8(kRouteStartOutsideMessage);
        const QString endMsg =
            QStringLiteral("오류!|") + QString::fromUtf8(kRouteEndOutsideMessage);
        // Nothing edited, so the times come back exactly as given, seconds included.
        QTest::newRow("unchanged") << "06:12:30"
                                   << "17:45:10"
                                   << ""
                                   << ""
                                   << ""
                                   << "06:12:30"
                                   << "17:45:10";
        QTest::newRow("start 08:10") << "06:12:30"
                                     << "17:45:10"
                                     << "08:10"
                                     << ""
                                     << ""
                                     << "08:10:00"
                                     << "17:45:10";
        QTest::newRow("end 09:00") << "06:12:30"
                                   << "17:45:10"
                                   << ""
                                   << "09:00"
                                   << ""
                                   << "06:12:30"
                                   << "09:00:59";
        // Equal minutes are accepted: 08:10 to 08:10 becomes 08:10:00–08:10:59.
        QTest::newRow("end equals start") << "06:12:30"
                                          << "17:45:10"
                                          << "08:10"
                                          << "08:10"
                                          << ""
                                          << "08:10:00"
                                          << "08:10:59";
        // An end of 08:05 before a start of 08:10 is reported with the end message.
        QTest::newRow("start after end") << "06:12:30"
                                         << "17:45:10"
                                         << "08:10"
                                         << "08:05" << endMsg << ""
                                         << "";
        // A start of 00:00 lies before the file's 06:12:30, so the start message is shown.
        QTest::newRow("start before the file") << "06:12:30"
                                               << "17:45:10"
                                               << "00:00"
                                               << "" << startMsg << ""
                                               << "";
        // A stretch that wraps past midnight is refused as an outside start, even with no edits.
        QTest::newRow("past midnight") << "23:50:00"
                                       << "00:10:00"
                                       << ""
                                       << "" << startMsg << ""
                                       << "";
    }
    void routeTimeWindow() {
        QFETCH(QString, givenStart);
        QFETCH(QString, givenEnd);
        QFETCH(QString, startEdit);
        QFETCH(QString, endEdit);
        QFETCH(QString, error);
        QFETCH(QString, start);
        QFETCH(QString, end);
        TFrmEnterRouteTime w;
        w.StartTime = givenStart;
        w.EndTime = givenEnd;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("경로 시간 입력"));
        // The edits show only HH:mm, the first five characters of the given times.
        QCOMPARE(w.TEdtStartTime->text(), givenStart.left(5));
        QCOMPARE(w.TEdtEndTime->text(), givenEnd.left(5));
        if (!startEdit.isEmpty()) w.TEdtStartTime->setTime(QTime::fromString(startEdit, "HH:mm"));
        if (!endEdit.isEmpty()) w.TEdtEndTime->setTime(QTime::fromString(endEdit, "HH:mm"));
        // Calls the OK handler directly, so the dialog stays open when validation fails.
        w.BtnOkClick();
        if (error.isEmpty()) {
            QVERIFY(messages.isEmpty());
            QCOMPARE(w.result(), 1);
            QVERIFY(!w.isVisible());
            QCOMPARE(w.StartTime, start);
            QCOMPARE(w.EndTime, end);
        } else {
            QCOMPARE(messages, QStringList{error});
            QVERIFY(w.isVisible());
            QCOMPARE(w.StartTime, givenStart);  // nothing given back yet
            // On an error, focus goes to the edit that the message names: the start edit for the
            // start message, the end edit otherwise.
            QCOMPARE(w.focusWidget(), error.contains(QString::fromUtf8(kRouteStartOutsideMessage))
                                          ? static_cast<QWidget*>(w.TEdtStartTime)
                                          : static_cast<QWidget*>(w.TEdtEndTime));
        }
    }

    void routeTimeWindowKeysAndButtons() {
        TFrmEnterRouteTime w;
        w.StartTime = "06:12:30";
        w.EndTime = "17:45:10";
        w.show();
        QCOMPARE(w.BtnOk->text(), QStringLiteral("입력"));
        QCOMPARE(w.BtnCancel->text(), QStringLiteral("취소"));
        // Return in the start edit moves focus to the end edit without closing the dialog.
        QTest::keyClick(w.TEdtStartTime, Qt::Key_Return);
        QCOMPARE(w.focusWidget(), static_cast<QWidget*>(w.TEdtEndTime));
        QVERIFY(w.isVisible());
        // Enter, the keypad key, in the end edit moves focus to OK, again without closing.
        QTest::keyClick(w.TEdtEndTime, Qt::Key_Enter);
        QCOMPARE(w.focusWidget(), static_cast<QWidget*>(w.BtnOk));
        QVERIFY(w.isVisible());
        w.BtnCancel->click();
        QCOMPARE(w.result(), int(QDialog::Rejected));

        // Modal use: OK with the edits as shown gives the file's own seconds;
        // Cancel leaves the times alone.
        for (bool ok : {true, false}) {
            QString s = "06:12:30", e = "17:45:10";
            // The zero-time timer fires once EnterRouteTime's modal loop is running, and clicks OK
            // or Cancel on whichever dialog is active.
            QTimer::singleShot(0, [ok] {
                auto* d = qobject_cast<TFrmEnterRouteTime*>(QApplication::activeModalWidget());
                if (d) (ok ? d->BtnOk : d->BtnCancel)->click();
            });
            // EnterRouteTime returns 1 for OK and 0 for Cancel. With the edits untouched, OK keeps
            // the file's own seconds.
            QCOMPARE(EnterRouteTime(nullptr, s, e), ok ? 1 : 0);
            QCOMPARE(s, QStringLiteral("06:12:30"));
            QCOMPARE(e, QStringLiteral("17:45:10"));
        }
    }

    // ---- in the main window ----------------------------------------------------------

    void mainWindowMapPanel() {
        QTemporaryDir dir;
        LoopbackServer server;
        server.routes["/maps/api/js"] =
            Route{200, Fixture("standin-maps.js"), "application/javascript"};
        QDir(dir.path()).mkpath("data");
        auto write = [&](const QString& name, const std::string& bytes) {
            QFile f(dir.filePath("data/" + name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        };
        std::string file = MakeHeader() + "\r\n";
        for (const RecordFields& r : FourRows())
            file += MakeRecord(r) + "\r\n";
        write("20261210-12345678-02.TXT", file);
        RecordFields bad;
        // An RPM field that is not a number. This file must fail to load, producing one message
        // and an empty map panel.
        bad.rpm = "12x4";
        write("20261211-12345678-02.TXT",
              test::TextFile(MakeHeader(), {MakeRecord(bad), MakeRecord(bad)}));

        AppState state;
        // Settings load from the temporary folder and its INI path, so the user's own settings
        // play no part.
        LoadSettings(state, dir.path(), dir.filePath("ONDAVIA.INI"));
        state.ViewerSettings.DataFilePath = (dir.path() + "/data/").toStdString();
        state.ViewerSettings.GpsView = true;
        state.ViewerSettings.MapScriptUrl = server.Url("/maps/api/js").toStdString();
        TFrmOndavia w(state);
        w.Map()->PageFolder = dir.path();
        w.Map()->ProbeTimeoutMs = 800;
        w.show();
        w.Map()->FormShow();
        QSignalSpy shown(w.Map(), &MapView::RouteShown);
        // The grid fills at once, while RouteShown follows the probe, so the file's rows are
        // checked before waiting for the map.
        w.LayoutMainWindow(QRect(0, 0, 1366, 738));  // opens the first file
        // The file is shown at once; the map follows when the probe answers.
        QVERIFY(ondavia::test::Child<QTableView>(w, "GridTextView")->model()->rowCount() > 0);
        QVERIFY(!shown.isEmpty() || shown.wait(5000));
        QVERIFY(w.Map()->WebBrowserMap);
        QVERIFY(WaitFor([&] { return !state.MapPageLoading; }));
        QVERIFY(state.MapReady);
        QVERIFY(w.Map()->WebBrowserMap->isVisible());

        // Moving in the grid moves the marker.
        QSignalSpy answered(w.Map(), &MapView::CommandAnswered);
        // Moving the grid's current index, as a user would, must reach the map as a gps command.
        ondavia::test::Child<QTableView>(w, "GridTextView")
            ->setCurrentIndex(
                ondavia::test::Child<QTableView>(w, "GridTextView")->model()->index(3, 2));
        QVERIFY(WaitFor([&] { return answered.count() >= 1; }));
        QCOMPARE(answered[0], (QVariantList{"gps", true}));

        // The enlarged map covers the chart beside the grid, and back.
        const QRect lower = ondavia::test::Child<QWidget>(w, "PanelMap")->geometry();
        QCOMPARE(w.Map()->BtnMapWide->text(), QStringLiteral("지도확대"));
        QVERIFY(w.Map()->BtnMapWide->isEnabled());
        // Enlarging moves the map up to the chart's top and adds the chart's height to its own.
        // Focus goes to the file list.
        w.Map()->BtnMapWide->click();
        QCOMPARE(w.Map()->BtnMapWide->text(), QStringLiteral("지도축소"));
        QCOMPARE(ondavia::test::Child<QWidget>(w, "PanelMap")->y(),
                 ondavia::test::Child<QWidget>(w, "PanelChart")->y());
        QCOMPARE(ondavia::test::Child<QWidget>(w, "PanelMap")->height(),
                 ondavia::test::Child<QWidget>(w, "PanelChart")->height() + lower.height());
        QCOMPARE(w.Map()->WebBrowserMap->height(),
                 ondavia::test::Child<QWidget>(w, "PanelMap")->height());
        QCOMPARE(w.focusWidget(),
                 static_cast<QWidget*>(ondavia::test::Child<QTableWidget>(w, "GridFileListView")));
        // A second click restores the earlier geometry exactly.
        w.Map()->BtnMapWide->click();
        QCOMPARE(w.Map()->BtnMapWide->text(), QStringLiteral("지도확대"));
        QCOMPARE(ondavia::test::Child<QWidget>(w, "PanelMap")->geometry(), lower);

        // A failed load empties the map panel.
        ondavia::test::Child<QTableWidget>(w, "GridFileListView")->setCurrentCell(1, 0);
        w.GridFileListViewDblClick();
        // Opening the bad file shows one message, hides the page and the route label, and shows
        // the no-data text.
        QCOMPARE(messages.size(), 1);
        QVERIFY(!state.MapReady);
        QVERIFY(!w.Map()->WebBrowserMap->isVisible());
        QVERIFY(!w.Map()->LblStartEndRoute->isVisible());
        QVERIFY(w.Map()->LblMapMessage->isVisible());
        QCOMPARE(w.Map()->LblMapMessage->text(), QStringLiteral("선택한 자료가 없습니다!"));
    }

    // The events list on the keyless page in the main window: a marker for
    // each event, named by kind and time; a picked event moves the grid and
    // the position marker; the class box redraws the markers; the old
    // file's route is covered the moment another file opens.
    void mainWindowEventsOnTheKeylessMap() {
        QTemporaryDir dir;
        LoopbackServer server;
        server.tile = TilePng();
        QDir(dir.path()).mkpath("data");
        auto write = [&](const QString& name, const std::vector<RecordFields>& rows) {
            std::string bytes = MakeHeader() + "\r\n";
            for (const RecordFields& r : rows)
                bytes += MakeRecord(r) + "\r\n";
            QFile f(dir.filePath("data/" + name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        };
        // Taxi (the header's kind 21): one rapid deceleration, into 10:00:04.
        std::vector<RecordFields> day;
        // Six rows with positions 37.50 to 37.55. The speed falls from 46 to 26 between rows 3 and
        // 4, which makes the one event at 10:00:04.
        const char* speeds[] = {"050", "050", "040", "046", "026", "026"};
        for (int i = 0; i < 6; ++i) {
            // "10000" plus the index gives 100000 to 100005. The latitude string for i=4,
            // "037540000", reads as 37.54.
            const std::string time = "10000" + std::to_string(i);
            const std::string lat = "0375" + std::to_string(i) + "0000";
            const std::string lon = "1270" + std::to_string(i) + "0000";
            day.push_back(Row(time.c_str(), lat.c_str(), lon.c_str()));
            day.back().speed = speeds[i];
        }
        write("20261210-12345678-01.TXT", day);
        write("20261210-12345678-02.TXT", FourRows());

        AppState state;
        LoadSettings(state, dir.path(), dir.filePath("ONDAVIA.INI"));
        state.ViewerSettings.DataFilePath = (dir.path() + "/data/").toStdString();
        state.ViewerSettings.GpsView = true;
        state.ViewerSettings.SelectMap = kSelectMapKeyless;
        state.ViewerSettings.MapTileUrl = server.Url("/tiles/{z}/{x}/{y}.png").toStdString();
        TFrmOndavia w(state);
        w.Map()->PageFolder = dir.path();
        w.show();
        w.Map()->FormShow();
        w.LayoutMainWindow(QRect(0, 0, 1366, 738));  // opens the first file
        QVERIFY(w.Map()->WebBrowserMap);
        // Same as MapFixture::Js, including the shared result that stays alive for a late
        // callback.
        auto js = [&](const QString& script) {
            auto result = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
            w.Map()->WebBrowserMap->page()->runJavaScript(script, 0, [result](const QVariant& v) {
                *result = {true, v};
            });
            WaitFor([result] { return result->first; });
            return result->second;
        };
        auto leaflet = [&] {
            return QJsonDocument::fromJson(js(kLeafletState).toString().toUtf8()).object();
        };
        const QString decel = QStringLiteral("급감속 26-12-10 10:00:04");
        // Event markers are added after the page loads, so the test waits until the deceleration
        // marker appears.
        QVERIFY(WaitFor([&] { return Labels(leaflet()).contains(decel); }));
        QJsonObject page = leaflet();
        QCOMPARE(Labels(page), (QStringList{"E", "S", decel}));
        for (const auto& m : page["markers"].toArray())
            if (m.toObject()["label"] == decel) {
                // The event marker stands at row 4's position, (37.54, 127.04).
                QCOMPARE(m.toObject()["at"].toArray(), Point(37.54, 127.04));
                QVERIFY(m.toObject()["shown"].toBool());
            }
        QCOMPARE(PositionMarker(page)["at"].toArray(), Point(37.5, 127));

        // Judged as a truck: three events, three markers.
        EventsPanel* events = w.Events();
        // Choosing the truck class finds three events in the same rows, so the page redraws with
        // five labels.
        emit events->CBoxVehicleClass->activated(
            events->CBoxVehicleClass->findText(QStringLiteral("화물")));
        QVERIFY(WaitFor([&] { return Labels(leaflet()).size() == 5; }));
        QCOMPARE(Labels(leaflet()),
                 (QStringList{"E", "S", QStringLiteral("급가속 26-12-10 10:00:03"),
                              QStringLiteral("급감속 26-12-10 10:00:02"), decel}));

        // Picked: the grid and the position marker go to the event's row.
        events->PickEntry(1);
        // Picking entry 1 makes grid row 3 current, and the position marker moves to that row's
        // (37.53, 127.03).
        QCOMPARE(test::Child<QTableView>(w, "GridTextView")->currentIndex().row(), 3);
        QVERIFY(WaitFor(
            [&] { return PositionMarker(leaflet())["at"].toArray() == Point(37.53, 127.03); }));

        // Another file: the old route is covered at once, and the new page,
        // once loaded, has its own route and no events of the old file.
        QSignalSpy loaded(w.Map()->WebBrowserMap, &QWebEngineView::loadFinished);
        test::Child<QTableWidget>(w, "GridFileListView")->setCurrentCell(1, 0);
        w.GridFileListViewDblClick();
        // The cover spans the whole map panel from the moment the new file opens, and the events
        // are cleared before the new page loads.
        QWidget* cover = w.Map()->PanelMapCover;
        QVERIFY(cover->isVisible());
        QCOMPARE(cover->geometry(), w.Map()->PanelMap->rect());
        QVERIFY(w.Map()->EventsText().empty());
        QVERIFY(loaded.wait(kPageTimeoutMs) || !loaded.isEmpty());
        // The cover goes once the new page has drawn: FourRows' route of three points, with no
        // event markers.
        QVERIFY(WaitFor([&] { return !cover->isVisible(); }));
        page = leaflet();
        QCOMPARE(Labels(page), (QStringList{"E", "S"}));
        QCOMPARE(page["lines"].toArray()[0].toObject()["last"].toArray(), Point(37.54, 127.04));
        QCOMPARE(page["lines"].toArray()[0].toObject()["points"].toInt(), 3);

        // No file: neither cover nor page.
        w.ClearView();
        QVERIFY(!cover->isVisible());
        QVERIFY(!w.Map()->WebBrowserMap->isVisible());
    }
};

int main(int argc, char** argv) {
    // Runs before QApplication is constructed. QtWebEngine needs its application-wide settings in
    // place before then.
    PrepareBrowserEngine();
    QApplication app(argc, argv);
    MapViewTest test;
    // qExec takes argc and argv, so single test functions and data rows can be picked from the
    // command line.
    return QTest::qExec(&test, argc, argv);
}

#include "mapview_test.moc"
