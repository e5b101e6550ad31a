// The keyless map drawn by the viewer itself: raster tiles fetched through a
// disk cache, the file's route, its start and end labels, the position
// marker with its balloon, the event markers and the route time stretch,
// painted with QPainter. No browser engine is needed.
#pragma once

#include <QHash>
#include <QImage>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "core/output/webmercator.hpp"

class QNetworkAccessManager;
class QNetworkReply;
class QToolButton;

namespace ondavia::gui {

// The most tile requests out at once, as tile servers ask of their users.
inline constexpr int kMaxTileRequests = 2;
// The disk cache of tiles stays below this size.
inline constexpr qint64 kTileCacheBytes = qint64{50} * 1024 * 1024;
// The zoom of a view centred on the first point when no route is drawn.
inline constexpr int kUnfittedZoom = 12;

// One event marker: where, and the label shown as its tooltip (plain text).
struct MapEventMark {
    GeoPoint at;
    QString label;
};

class NativeMap : public QWidget {
    Q_OBJECT
  public:
    explicit NativeMap(QWidget* parent = nullptr);
    ~NativeMap() override;

    // The tile address template ({z} {x} {y} {s} {r}); the default tile
    // server's when empty. Tiles already shown stay until the view moves.
    void SetTileUrl(const QString& urlTemplate);
    // Where the tiles are cached on disk; the user's cache folder unless set
    // before the first tile is asked for.
    void SetCacheFolder(const QString& folder);
    QString CacheFolder() const { return cacheFolder_; }

    // The file's route (at least one point). With track the red line and
    // the S and E labels are drawn and the view fitted to the whole route;
    // without, only the view is centred on the first point. The stretch,
    // the marker and its balloon go.
    void SetRoute(std::vector<GeoPoint> route, bool track);
    // Nothing drawn but the tiles.
    void ClearRoute();
    // The route time stretch: a blue line over the route, the S and E
    // labels moved to its ends and the view centred on its start.
    void ShowStretch(std::vector<GeoPoint> stretch);
    // The position marker and the lines of its balloon (shown as text). With
    // follow the view moves to it when it leaves the view's inner part.
    void ShowMarker(GeoPoint at, const QStringList& balloon, bool follow = true);
    void ClearMarker();
    void SetEvents(std::vector<MapEventMark> events);

    // The view: centre and zoom (kMinMapZoom..kMaxMapZoom).
    void SetView(GeoPoint centre, int zoom);
    GeoPoint Centre() const;
    int Zoom() const { return zoom_; }
    // Zoom in or out by steps, the point under `anchor` (widget pixels) kept
    // where it is.
    void ZoomAbout(QPointF anchor, int steps);
    // Where a position falls in the widget.
    QPointF ScreenPoint(GeoPoint at) const;
    // The tiles the view covers.
    TileRange VisibleTiles() const;

    // What is drawn, for the program's tests and pictures.
    std::vector<QPointF> RouteScreenPoints() const;
    std::vector<QPointF> StretchScreenPoints() const;
    bool HasRoute() const { return !route_.empty(); }
    std::optional<GeoPoint> MarkerPosition() const { return marker_; }
    bool BalloonOpen() const { return balloonOpen_; }
    QString BalloonText() const { return balloon_.join(QLatin1Char('\n')); }
    // Clicks the position marker, as the user would.
    void OpenBalloon();
    bool TileNoteShown() const;
    // The event under a widget point ("" for none).
    QString EventLabelAt(QPointF at) const;
    int TileRequestsInFlight() const { return static_cast<int>(flying_.size()); }
    int TilesQueued() const { return static_cast<int>(queue_.size()); }
    int TilesFromDiskCache() const { return fromCache_; }

    QToolButton* BtnZoomIn;
    QToolButton* BtnZoomOut;

  signals:
    // The route was painted for the first time after SetRoute.
    void RouteDrawn();
    // Every tile the view needs has loaded or failed: nothing is waiting.
    void TilesSettled();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    // A line's zoom-0 world pixels (the positions themselves are not kept:
    // a day of hundredths is millions of them), its ends and box, and the
    // thinning of the zoom last drawn.
    struct Line {
        std::vector<WorldPoint> world;
        GeoPoint first, last;
        GeoBounds bounds;
        bool empty() const { return world.empty(); }
        std::vector<std::uint32_t> kept;
        int keptZoom = -1;
        void Set(std::vector<GeoPoint> line);
        const std::vector<std::uint32_t>& Kept(int zoom);
    };
    using TileKey = std::uint64_t;
    static TileKey KeyOf(int x, int y, int zoom);

    WorldPoint Origin() const;
    QPointF ToScreen(WorldPoint zoom0) const;
    void FitRoute();
    void ViewChanged();
    void UpdateTiles();
    void StartRequests();
    void TileArrived(QNetworkReply* reply, TileKey key);
    void CheckSettled();
    void PlaceButtons();
    std::vector<QPointF> ScreenPoints(const Line& line) const;
    void DrawLine(QPainter& painter, Line& line, const QColor& colour, double width);
    void DrawLabel(QPainter& painter, QPointF at, const QString& text);
    void DrawBalloon(QPainter& painter, QPointF tip);
    void DrawAttribution(QPainter& painter);
    QRectF MarkerBox() const;

    QNetworkAccessManager* network_ = nullptr;
    QString tileUrl_;
    QString cacheFolder_;

    int zoom_ = kUnfittedZoom;
    WorldPoint centre_;  // world pixels at zoom_

    Line route_;
    Line stretch_;
    bool track_ = true;
    std::optional<GeoPoint> labelStart_, labelEnd_;
    std::optional<GeoPoint> marker_;
    QStringList balloon_;
    bool balloonOpen_ = false;
    std::vector<MapEventMark> events_;
    bool routeToAnnounce_ = false;
    bool fitPending_ = false;

    QHash<TileKey, QImage> tiles_;
    QSet<TileKey> failed_;
    QHash<TileKey, QNetworkReply*> flying_;
    std::deque<TileKey> queue_;
    bool busy_ = false;
    int fromCache_ = 0;

    QPointF pressAt_;
    WorldPoint pressCentre_;
    bool pressed_ = false;
    bool dragged_ = false;
    int wheelRest_ = 0;
};

}  // namespace ondavia::gui
