// Pictures of the main window on a folder of recordings, for the README and
// for anyone checking how the window looks:
//   ondavia-screenshot DATA_DIR OUT_DIR [FILE_NAME_PART]
// writes OUT_DIR/main-full.png (whole file), main-zoomed.png (closest zoom,
// with the pointer hint), main-wide.png (wide record grid) and main-map.png
// (the map panel drawing the file's route with the test suite's stand-in maps
// script, so no internet is needed), main-osm.png (the same with the keyless
// Leaflet page, its tiles drawn here and served from loopback), and
// detail.png (the detailed graph window forty minutes into the file, with
// its pointer hint), main-menus-1366x768.png and main-menus-1920x1080.png
// (the window at those screen sizes with the recent folders menu and the
// record grid's popup open), main-cursor-1366x768.png and
// main-cursor-1920x1080.png (the chart's cursor on a picked record and the
// behaviour events marked), main-events-1366x768.png and
// main-events-1920x1080.png (the day summary and the events list with an
// event picked, on the keyless map with its event markers) and
// chart-report.pdf (the chart report with its summary block).
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTableView>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#ifdef ONDAVIA_HAVE_WEBENGINE
#include <QWebEnginePage>
#include <QWebEngineView>
#endif
#include <algorithm>
#include <cstdio>

#include "core/common/settings.hpp"
#include "core/driving/behaviours.hpp"
#include "core/viewer/chartcursor.hpp"
#include "core/viewer/eventlist.hpp"
#include "gui/app/application.hpp"
#include "gui/output/chartreport.hpp"
#include "gui/viewer/chartpanel.hpp"
#include "gui/viewer/eventspanel.hpp"
#include "gui/viewer/mainwindow.hpp"
#include "gui/views/chartview.hpp"
#include "gui/views/detailwindow.hpp"
#include "gui/views/mapview.hpp"
#include "tests/support/findchild.hpp"
#include "tools/screenshot/layout.hpp"

using namespace ondavia::gui;

namespace {
bool Save(QWidget* w, const QString& path) {
    QApplication::processEvents();
    bool ok = w->grab().save(path);
    // Beside the picture, what it shows as text (NAME.layout).
    QString layout = path;
    layout.replace(QRegularExpression(QStringLiteral("\\.png$")), QStringLiteral(".layout"));
    ok = ondavia::tools::WriteLayout(w, layout) && ok;
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}
}  // namespace

// Serves a plain generated tile for every request on a loopback port, so
// that the keyless map draws a tiled background without the internet.
class TileServer : public QObject {
  public:
    TileServer() {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                s->setParent(this);
                connect(s, &QTcpSocket::readyRead, this, [this, s] { Answer(s); });
            }
        });
    }
    QString TileUrl() const {
        return QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(server_.serverPort());
    }

  private:
    void Answer(QTcpSocket* s) {
        const QByteArray request = s->readAll();
        if (!request.contains("\r\n\r\n")) return;
        const QByteArray path = request.split(' ').value(1);
        // A light land colour with a faint grid and the tile's own address.
        QImage tile(256, 256, QImage::Format_RGB32);
        tile.fill(QColor(242, 239, 233));
        QPainter p(&tile);
        p.setPen(QColor(214, 208, 198));
        for (int i = 0; i < 256; i += 32) {
            p.drawLine(i, 0, i, 255);
            p.drawLine(0, i, 255, i);
        }
        p.setPen(QColor(170, 160, 150));
        p.drawText(QRect(0, 0, 256, 256), Qt::AlignCenter, QString::fromLatin1(path));
        p.end();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        tile.save(&buffer, "PNG");
        s->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                 QByteArray::number(png.size()) + "\r\nConnection: close\r\n\r\n" + png);
        s->disconnectFromHost();
    }
    QTcpServer server_;
};

// The stand-in maps script kept with the tests, found from this source file.
QString StandInScript() {
    return QDir(QStringLiteral(ONDAVIA_MAP_FIXTURES))
        .absoluteFilePath(QStringLiteral("standin-maps.js"));
}

int main(int argc, char** argv) {
    PrepareBrowserEngine();
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: ondavia-screenshot DATA_DIR OUT_DIR [FILE_NAME_PART]\n");
        return 2;
    }
    const QString data = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + '/';
    const QString out = QString::fromLocal8Bit(argv[2]);
    const QString part = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("-S-");
    QDir().mkpath(out);
    InstallFontSubstitutes();

    QTemporaryDir settingsDir;
    const QString ini = settingsDir.filePath("ONDAVIA.INI");
    const std::filesystem::path iniPath = ini.toStdString();
    if (!ondavia::WriteSettingString(iniPath, ondavia::kSectionCompany, ondavia::kKeyCompanyName,
                                     "Ondavia") ||
        !ondavia::WriteSettingString(iniPath, ondavia::kSectionPathname, ondavia::kKeyDataFilePath,
                                     data.toStdString()))
        return 1;
    // Recent folders as a fleet office's would read, one of them long.
    {
        ondavia::SettingsFiles files{iniPath, {}};
        if (!ondavia::WriteSettingValues(
                 files, ondavia::RecentFolderValues(
                            {data.toStdString(), "/home/office/운행기록/2026-12/",
                             "/media/usb/DTG/서울00가0000/", "/home/office/운행기록/2026-11/",
                             "/srv/share/fleet/영업소-강남/차량별 운행기록 보관함/2026년 상반기/"}))
                 .ok)
            return 1;
    }
    Application ondavia(settingsDir.path(), ini);
    TFrmOndavia* w = ondavia.FrmOndavia();
    w->show();
    w->Map()->PageFolder = settingsDir.path();
    w->Map()->FormShow();
    w->LayoutMainWindow(QRect(0, 0, 1366, 738));

    // Open the first file whose name holds the part asked for.
    auto OpenPart = [&] {
        auto* list = ondavia::test::Child<QTableWidget>(*w, "GridFileListView");
        for (int row = 0; row < list->rowCount(); ++row) {
            if (list->item(row, 0)->text().contains(part)) {
                list->setCurrentCell(row, 0);
                w->GridFileListViewDblClick();
                break;
            }
        }
    };
    OpenPart();
    bool ok = Save(w, out + "/main-full.png");

    // The window at two screen sizes with the folder button's recent folders
    // and the record grid's popup open, each menu drawn where it opens.
    for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)}) {
        w->LayoutMainWindow(QRect(QPoint(0, 0), screen - QSize(0, 30)));
        OpenPart();
        QApplication::processEvents();
        QImage picture = w->grab().toImage();
        QPainter painter(&picture);
        auto drawMenu = [&](QMenu* menu, QWidget* at, QPoint where) {
            emit menu->aboutToShow();
            menu->popup(at->mapToGlobal(where));
            QApplication::processEvents();
            // Placed by the window's own coordinates: the headless screen is
            // smaller than the pictures, and would push the menu about.
            QPoint place = at->mapTo(w, where);
            // A menu that would leave the window is drawn inside it, as the
            // desktop would move it.
            place.setX(std::min(place.x(), picture.width() - menu->width()));
            place.setY(std::min(place.y(), picture.height() - menu->height()));
            painter.drawPixmap(place, menu->grab());
            menu->hide();
        };
        auto* folderButton = ondavia::test::Child<QToolButton>(*w, "SBtnPathName");
        drawMenu(ondavia::test::Child<QMenu>(*w, "PMenuRecentFolders"), folderButton,
                 QPoint(0, folderButton->height()));
        auto* grid = ondavia::test::Child<QTableView>(*w, "GridTextView");
        w->PMenuGridPopup();
        drawMenu(ondavia::test::Child<QMenu>(*w, "PMenuGrid"), grid->viewport(),
                 QPoint(40, grid->viewport()->height() / 3));
        painter.end();
        const QString path =
            out + QStringLiteral("/main-menus-%1x%2.png").arg(screen.width()).arg(screen.height());
        const bool saved = picture.save(path);
        std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
        ok = saved && ok;
    }
    w->LayoutMainWindow(QRect(0, 0, 1366, 738));
    OpenPart();
    ondavia::test::Child<QSlider>(*w, "TBarChart")
        ->setValue(ondavia::test::Child<QSlider>(*w, "TBarChart")->maximum());
    const int x = ondavia::test::Child<ondavia::gui::ChartView>(*w, "ChartGraph")->width() / 2,
              y = ondavia::test::Child<ondavia::gui::ChartView>(*w, "ChartGraph")->height() / 3;
    w->ChartGraphMouseMove(x, y);
    ok = Save(w, out + "/main-zoomed.png") && ok;

    // The chart linked to the grid at two screen sizes: zoomed one step
    // from the closest, the record an hour into the file picked (its cursor
    // line on the chart, the span brought to it) and the file's behaviour
    // events marked along the top of the chart.
    const std::vector<ondavia::EventEntry> events = ondavia::BehaviourEntries(
        ondavia::FindBehaviours(w->recording().rows, ondavia::VehicleClass::Truck, {}));
    for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)}) {
        w->LayoutMainWindow(QRect(QPoint(0, 0), screen - QSize(0, 30)));
        OpenPart();
        auto* slider = ondavia::test::Child<QSlider>(*w, "TBarChart");
        slider->setValue(std::max(1, slider->maximum() - 1));
        w->Charts()->SetEventMoments(events);
        ondavia::test::Child<QLabel>(*w, "LblChartHint")->hide();
        const int rows = static_cast<int>(w->recording().rows.size());
        w->FocusRecord(std::min(rows - 1, w->recording().hundredths ? 360000 : 3600));
        QApplication::processEvents();
        ok = Save(w, out + QStringLiteral("/main-cursor-%1x%2.png")
                               .arg(screen.width())
                               .arg(screen.height())) &&
             ok;
    }
    w->LayoutMainWindow(QRect(0, 0, 1366, 738));
    OpenPart();

    // The detailed graph over the same file, opened forty minutes into it
    // (where the shift's first hard braking lies), with the pointer hint.
    {
        const ondavia::gui::ChartSpan span = w->Shown().Span();
        TFrmDTG_Detail* detail = ondavia.DetailGraph();
        detail->SetTimes(span.start, span.end, ondavia::AddSeconds(2400, span.start));
        // The grid's record at the pointed time: the cursor line is drawn there.
        w->FocusRecord(ondavia::RowAtTime(
            w->recording().rows, ondavia::AddSeconds(2400, span.start), ondavia::CurrentYear()));
        const ChartView* mainChart = w->Charts()->Chart();
        detail->SetChartMarks(mainChart->CursorTime(), mainChart->MarkTimes());
        detail->show();
        auto* chart = detail->findChild<ChartView*>(QStringLiteral("ChartGraph"));
        QApplication::processEvents();
        detail->ChartGraphMouseMove(chart->width() * 3 / 5, chart->height() / 3);
        ok = Save(detail, out + "/detail.png") && ok;
        detail->hide();
    }
    w->PmGridWideClick();
    ok = Save(w, out + "/main-wide.png") && ok;

    // The map turned on as the settings window would, drawn by the stand-in,
    // enlarged over the chart, with the marker an hour into the file.
    w->PmGridWideClick();
    ondavia::test::Child<QSlider>(*w, "TBarChart")->setValue(1);
    ondavia::test::Child<QLabel>(*w, "LblChartHint")->hide();
    auto& settings = ondavia.state().ViewerSettings;
    settings.GpsView = true;
    settings.MapScriptUrl = QUrl::fromLocalFile(StandInScript()).toString().toStdString();
    bool drawn = false;
    auto wait = [](auto* sender, auto signal, int ms) {
        QEventLoop loop;
        QObject::connect(sender, signal, &loop, [&loop] { loop.quit(); });
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    auto pickRowAnHourIn = [w] {
        auto* grid = ondavia::test::Child<QTableView>(*w, "GridTextView");
        const int row = std::min(3600, grid->model()->rowCount() - 1);
        grid->setCurrentIndex(grid->model()->index(row, 1));
        grid->scrollTo(grid->currentIndex());
    };
#ifdef ONDAVIA_HAVE_WEBENGINE
    // The page follows the probe's answer, which comes later.
    {
        QEventLoop loop;
        QObject::connect(w->Map(), &MapView::RouteShown, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        w->Map()->ShowRouteOnMap();
        loop.exec();
    }
    if (w->Map()->WebBrowserMap && w->Map()->WebBrowserMap->isVisible()) {
        QObject::connect(w->Map()->WebBrowserMap, &QWebEngineView::loadFinished,
                         [&drawn](bool loaded) { drawn = loaded; });
        wait(w->Map()->WebBrowserMap, &QWebEngineView::loadFinished, 30000);
        w->Map()->BtnMapWide->click();
        pickRowAnHourIn();
        wait(w->Map(), &MapView::CommandAnswered, 10000);
        w->Map()->WebBrowserMap->page()->runJavaScript(
            QStringLiteral("window.standIn && standIn.clickMarker()"));
        // The stand-in draws on a timer of its own.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 1500)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    if (!drawn)
        std::fprintf(stderr, "the map page did not load: %s\n",
                     qPrintable(w->Map()->LblMapMessage->text()));
    ok = Save(w, out + "/main-map.png") && drawn && ok;
#else
    // Only the keyless map is drawn without the browser engine: the map is
    // enlarged and the row picked as the stand-in's picture would have them.
    std::printf("main-map.png left out: no browser engine in this build\n");
    (void)drawn;
    w->Map()->BtnMapWide->click();
    pickRowAnHourIn();
#endif

    // The keyless map, as the first start sets it up, with local tiles.
    TileServer tiles;
    settings.SelectMap = ondavia::kSelectMapKeyless;
    settings.MapTileUrl = tiles.TileUrl().toStdString();
    w->Map()->FormShow();
    bool osm = false;
    if (w->Map()->NativeKeyless()) {
        // Drawn natively: its own signals say when the route is painted and
        // the tiles have come.
        QEventLoop loop;
        int waiting = 2;
        auto one = [&loop, &waiting] {
            if (--waiting == 0) loop.quit();
        };
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        w->Map()->ShowRouteOnMap();
        if (NativeMap* map = w->Map()->NativeMapView; map && map->isVisible()) {
            QObject::connect(map, &NativeMap::RouteDrawn, &loop, one);
            QObject::connect(map, &NativeMap::TilesSettled, &loop, one);
            loop.exec();
            map->OpenBalloon();
            QApplication::processEvents();
            osm = waiting == 0;
        }
    }
#ifdef ONDAVIA_HAVE_WEBENGINE
    else {
        w->Map()->ShowRouteOnMap();
    }
    if (w->Map()->WebBrowserMap && w->Map()->WebBrowserMap->isVisible()) {
        QObject::connect(w->Map()->WebBrowserMap, &QWebEngineView::loadFinished,
                         [&osm](bool loaded) { osm = loaded; });
        wait(w->Map()->WebBrowserMap, &QWebEngineView::loadFinished, 30000);
        // Tiles arrive after the page; then the marker's balloon is opened.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 2500)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        w->Map()->WebBrowserMap->page()->runJavaScript(
            QStringLiteral("if (marker) marker.fire('click');"));
        settle.restart();
        while (settle.elapsed() < 1000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
#endif
    if (!osm)
        std::fprintf(stderr, "the keyless map page did not load: %s\n",
                     qPrintable(w->Map()->LblMapMessage->text()));
    ok = Save(w, out + "/main-osm.png") && osm && ok;

    // The day summary and the events list at two screen sizes, on the
    // keyless map: the list with one check's hits added, and an event
    // picked, which the grid, the chart and the map's marker follow.
    for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)}) {
        if (w->Map()->MapWide()) w->Map()->BtnMapWide->click();
        w->LayoutMainWindow(QRect(QPoint(0, 0), screen - QSize(0, 30)));
        OpenPart();
        QApplication::processEvents();  // the summary and events join the file
        EventsPanel* events = w->Events();
        // The first check with a handful of hits joins the behaviours.
        for (int k = 1; k <= 10; ++k) {
            const size_t before = events->AllEntries().size();
            events->SetCheckShown(static_cast<ondavia::SearchKind>(k), true);
            const size_t hits = events->AllEntries().size() - before;
            if (hits > 0 && hits <= 200) break;
            events->SetCheckShown(static_cast<ondavia::SearchKind>(k), false);
        }
#ifdef ONDAVIA_HAVE_WEBENGINE
        if (w->Map()->WebBrowserMap && w->Map()->WebBrowserMap->isVisible())
            wait(w->Map()->WebBrowserMap, &QWebEngineView::loadFinished, 30000);
#endif
        if (NativeMap* map = w->Map()->NativeMapView; map && map->isVisible())
            wait(map, &NativeMap::TilesSettled, 3000);
        // The first hard braking of the shift, else the middle entry.
        const auto& entries = events->ShownEntries();
        int pick = static_cast<int>(entries.size()) / 2;
        for (size_t i = 0; i < entries.size(); ++i)
            if (!entries[i].kind.check &&
                entries[i].kind.index == static_cast<int>(ondavia::Behaviour::RapidDecel)) {
                pick = static_cast<int>(i);
                break;
            }
        events->PickEntry(pick);
        events->GridEventList->scrollTo(events->GridEventList->currentIndex());
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 2500)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
#ifdef ONDAVIA_HAVE_WEBENGINE
        // The headless engine keeps its last frame at the size it had before
        // the window was laid out anew: shown again, it draws at its own.
        if (QWebEngineView* view = w->Map()->WebBrowserMap; view && view->isVisible()) {
            view->hide();
            view->show();
            settle.restart();
            while (settle.elapsed() < 1500)
                QApplication::processEvents(QEventLoop::AllEvents, 50);
        }
#endif
        ok = Save(w, out + QStringLiteral("/main-events-%1x%2.png")
                               .arg(screen.width())
                               .arg(screen.height())) &&
             ok;
    }

    // The chart report of the whole file as a PDF, with the summary block;
    // the script turns its page into a picture.
    {
        TFrmDtgAnalyP_A* report = ondavia.ChartReport();
        const QString pdf = out + QStringLiteral("/chart-report.pdf");
        report->ChoosePdfFile = [pdf](QWidget*, const QString&) { return pdf; };
        const ondavia::gui::ChartSpan span = w->Shown().Span();
        report->SetSpan(span.start, span.end);
        ondavia::test::Child<QPushButton>(*report, "BBtnPdf")->click();
        const bool written = QFileInfo::exists(pdf);
        std::printf("%s %s\n", written ? "wrote" : "could not write", qPrintable(pdf));
        ok = written && ok;
    }
    return ok ? 0 : 1;
}
