/*
 * Draws a slippy map as a QWidget: the view is a zoom level plus a centre in world pixels at that
 * zoom, and Origin() turns zoom-0 world points into widget pixels on every paint. When the view
 * moves, ViewChanged runs UpdateTiles, which queues the visible tiles not yet held, nearest the
 * centre first. StartRequests keeps at most kMaxTileRequests replies in flying_, and each finished
 * reply goes through TileArrived into tiles_ or failed_ and starts the next one. CheckSettled
 * emits TilesSettled once work has begun and both the queue and flying_ are empty. Dragging, the
 * wheel and the zoom buttons all move the view through this same path.
 */
#include "gui/views/nativemap.hpp"

#include <QDir>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "core/common/settings.hpp"
#include "core/output/mappage.hpp"

#ifndef ONDAVIA_VERSION
// Used when the build defines no version; the string ends up in the User-Agent header of every
// tile request.
#define ONDAVIA_VERSION "0"
#endif

namespace ondavia::gui {

namespace {

const QColor kBackground(0xf2, 0xef, 0xe9);
const QColor kRouteColour(0xFF, 0x00, 0x00);
const QColor kStretchColour(0x00, 0x00, 0xFF);
const QColor kLabelColour(0xdd, 0x33, 0x33);
const QColor kPinColour(0xee, 0x33, 0x33);
const QColor kPinBorder(0x88, 0x00, 0x00);
const QColor kEventColour(0xff, 0x99, 0x00);

constexpr int kLabelSize = 20;      // the S and E boxes
constexpr int kPinSize = 16;        // the position marker, anchored at its bottom centre
constexpr int kEventSize = 12;      // the event circles
constexpr int kBalloonWidth = 280;  // the widest a balloon grows
constexpr int kDragSlop = 3;        // pixels a press may move and still be a click
// Only tiles outside the view are dropped, so the total can stay above this while more than this
// many are in view.
constexpr int kKeptTiles = 256;     // decoded tiles kept beyond those in view

// The inner part of the view a marker may move in before the view follows
// it: five per cent in from every edge.
constexpr double kFollowInset = 0.05;

}  // namespace

// ---- lines ------------------------------------------------------------------------

void NativeMap::Line::Set(std::vector<GeoPoint> line) {
    // Clearing and shrinking first gives back the memory of a long earlier line before room is
    // reserved for the new one.
    world.clear();
    world.shrink_to_fit();
    world.reserve(line.size());
    // Each point is projected once at zoom 0; drawing scales it by 2^zoom, so a zoom change never
    // projects again.
    for (const GeoPoint& p : line)
        world.push_back(ProjectToWorld(p, 0));
    // An empty line gets default ends; callers test empty() before they use them.
    first = line.empty() ? GeoPoint{} : line.front();
    last = line.empty() ? GeoPoint{} : line.back();
    bounds = BoundsOf(line);
    // Resetting the cache makes the next Kept call thin the new points, whatever zoom it asks for.
    kept.clear();
    keptZoom = -1;
}

// The thinning is redone only when the zoom differs from the last call, so panning at one zoom
// reuses it. The returned reference stays valid until the next Set, or the next Kept at another
// zoom.
const std::vector<std::uint32_t>& NativeMap::Line::Kept(int zoom) {
    if (keptZoom != zoom) {
        kept = ThinRoute(world, zoom);
        keptZoom = zoom;
    }
    return kept;
}

// ---- the widget ---------------------------------------------------------------------

NativeMap::NativeMap(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("NativeMap"));
    // paintEvent fills the whole rectangle with the background before anything else, so Qt need
    // not erase the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::OpenHandCursor);
    setMinimumSize(1, 1);
    // The default cache is a "tiles" folder under the platform's cache location; SetCacheFolder
    // can replace it only until the network manager exists.
    cacheFolder_ = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
                       .filePath(QStringLiteral("tiles"));
    tileUrl_ = QString::fromUtf8(kDefaultTileUrl);

    // Builds one zoom button; a click zooms by steps about the widget's centre, so the centre
    // point stays put.
    auto button = [this](const QString& text, const char* name, int steps) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setFixedSize(26, 26);
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::PointingHandCursor);
        QFont f = b->font();
        f.setBold(true);
        f.setPixelSize(16);
        b->setFont(f);
        connect(b, &QToolButton::clicked, this,
                [this, steps] { ZoomAbout(QPointF(width() / 2.0, height() / 2.0), steps); });
        return b;
    };
    BtnZoomIn = button(QStringLiteral("+"), "BtnZoomIn", 1);
    BtnZoomOut = button(QString(QChar(0x2212)), "BtnZoomOut", -1);
    // The buttons get a first position now; resizeEvent moves them whenever the size changes.
    PlaceButtons();
}

NativeMap::~NativeMap() {
    // Replies still out must not call back into a widget that is going.
    for (QNetworkReply* reply : std::as_const(flying_)) {
        reply->disconnect(this);
        reply->abort();
    }
}

void NativeMap::SetTileUrl(const QString& urlTemplate) {
    // An empty template means the default server's; the same address again returns early, so tiles
    // already held are kept.
    const QString url = urlTemplate.isEmpty() ? QString::fromUtf8(kDefaultTileUrl) : urlTemplate;
    if (url == tileUrl_) return;
    tileUrl_ = url;
    // Tiles of another server are other tiles: those still coming from the
    // old one are not waited for.
    for (QNetworkReply* reply : std::as_const(flying_)) {
        reply->disconnect(this);
        reply->abort();
        // TileArrived, which would otherwise delete the reply, is no longer connected, so the
        // reply is scheduled for deletion here.
        reply->deleteLater();
    }
    flying_.clear();
    // Held, failed and queued tiles all belong to the old address; clearing them makes every
    // visible tile load afresh.
    tiles_.clear();
    failed_.clear();
    queue_.clear();
    UpdateTiles();
}

void NativeMap::SetCacheFolder(const QString& folder) {
    if (network_) return;  // the cache is fixed once the first tile was asked for
    cacheFolder_ = folder;
}

void NativeMap::SetRoute(std::vector<GeoPoint> route, bool track) {
    route_.Set(std::move(route));
    stretch_.Set({});
    track_ = track;
    marker_.reset();
    balloonOpen_ = false;
    if (route_.empty()) {
        labelStart_.reset();
        labelEnd_.reset();
    } else {
        labelStart_ = route_.first;
        labelEnd_ = route_.last;
    }
    // The next paint that finds a route emits RouteDrawn once.
    routeToAnnounce_ = true;
    // FitRoute may only mark the fit as pending when the widget has no size yet.
    FitRoute();
    update();
}

void NativeMap::ClearRoute() {
    route_.Set({});
    stretch_.Set({});
    labelStart_.reset();
    labelEnd_.reset();
    marker_.reset();
    balloonOpen_ = false;
    // Unlike SetRoute, clearing the route also removes the event markers and cancels a RouteDrawn
    // still pending.
    events_.clear();
    routeToAnnounce_ = false;
    update();
}

void NativeMap::FitRoute() {
    if (route_.empty()) return;
    // A size of 1 is the minimum set in the constructor, which means the widget has not been laid
    // out; resizeEvent fits while fitPending_ is set.
    if (width() <= 1 || height() <= 1) {
        // Fitted once the widget has its size.
        fitPending_ = true;
        return;
    }
    fitPending_ = false;
    // Without track the view only centres on the first point at kUnfittedZoom.
    if (!track_) {
        SetView(route_.first, kUnfittedZoom);
        return;
    }
    const GeoBounds b = route_.bounds;
    const int zoom = FitZoom(b.southWest, b.northEast, width(), height());
    const WorldPoint sw = ProjectToWorld(b.southWest, zoom);
    const WorldPoint ne = ProjectToWorld(b.northEast, zoom);
    zoom_ = zoom;
    // The centre is the midpoint of the box corners projected at the fitted zoom: if sw.x is 1000
    // and ne.x is 1400, centre x is 1200.
    centre_ = {(sw.x + ne.x) / 2, (sw.y + ne.y) / 2};
    ViewChanged();
}

void NativeMap::ShowStretch(std::vector<GeoPoint> stretch) {
    // An empty stretch changes nothing, so the earlier stretch and labels stay.
    if (stretch.empty()) return;
    stretch_.Set(std::move(stretch));
    labelStart_ = stretch_.first;
    labelEnd_ = stretch_.last;
    // As the page does: the view goes to the stretch's start at the same zoom.
    SetView(stretch_.first, zoom_);
}

void NativeMap::ShowMarker(GeoPoint at, const QStringList& balloon, bool follow) {
    marker_ = at;
    balloon_ = balloon;
    // Each new position closes the balloon and replaces its lines; a click on the pin opens it
    // again.
    balloonOpen_ = false;
    // The follow check needs a laid-out widget. In an 800×600 view the inner part is x 40..760 and
    // y 30..570, so a marker at x 20 recentres the view on it.
    if (follow && width() > 1 && height() > 1) {
        const QPointF p = ScreenPoint(at);
        const QRectF inner(width() * kFollowInset, height() * kFollowInset,
                           width() * (1 - 2 * kFollowInset), height() * (1 - 2 * kFollowInset));
        if (!inner.contains(p)) {
            SetView(at, zoom_);
            return;
        }
    }
    update();
}

void NativeMap::ClearMarker() {
    marker_.reset();
    balloonOpen_ = false;
    update();
}

void NativeMap::SetEvents(std::vector<MapEventMark> events) {
    events_ = std::move(events);
    update();
}

void NativeMap::OpenBalloon() {
    // Without a marker there is nothing to open.
    if (!marker_) return;
    balloonOpen_ = true;
    update();
}

// ---- the view -------------------------------------------------------------------------

void NativeMap::SetView(GeoPoint centre, int zoom) {
    // The zoom is clamped before projecting, because centre_ is always in world pixels at zoom_.
    zoom_ = std::clamp(zoom, kMinMapZoom, kMaxMapZoom);
    centre_ = ProjectToWorld(centre, zoom_);
    ViewChanged();
}

GeoPoint NativeMap::Centre() const { return UnprojectFromWorld(centre_, zoom_); }

void NativeMap::ZoomAbout(QPointF anchor, int steps) {
    // At the zoom limits the steps are clamped away and nothing changes.
    const int zoom = std::clamp(zoom_ + steps, kMinMapZoom, kMaxMapZoom);
    if (zoom == zoom_) return;
    const WorldPoint origin = Origin();
    // Finds the position under the anchor at the old zoom, projects it at the new zoom, and picks
    // the centre that puts it back under the anchor. With an 800×600 widget and the anchor at
    // (100, 100), centre = there − (100, 100) + (400, 300). Origin's flooring can shift it by less
    // than a pixel.
    const GeoPoint under =
        UnprojectFromWorld({origin.x + anchor.x(), origin.y + anchor.y()}, zoom_);
    const WorldPoint there = ProjectToWorld(under, zoom);
    zoom_ = zoom;
    centre_ = {there.x - anchor.x() + width() / 2.0, there.y - anchor.y() + height() / 2.0};
    ViewChanged();
}

WorldPoint NativeMap::Origin() const {
    // Whole pixels, so that tiles fall on pixel edges.
    return {std::floor(centre_.x - width() / 2.0), std::floor(centre_.y - height() / 2.0)};
}

QPointF NativeMap::ToScreen(WorldPoint zoom0) const {
    // Multiplying a zoom-0 point by 2^zoom_ gives world pixels at zoom_; at zoom 3, x 10 becomes
    // 80 before the origin is subtracted.
    const double scale = std::ldexp(1.0, zoom_);
    const WorldPoint origin = Origin();
    return {zoom0.x * scale - origin.x, zoom0.y * scale - origin.y};
}

QPointF NativeMap::ScreenPoint(GeoPoint at) const { return ToScreen(ProjectToWorld(at, 0)); }

TileRange NativeMap::VisibleTiles() const {
    return TilesCovering(Origin(), width(), height(), zoom_);
}

std::vector<QPointF> NativeMap::ScreenPoints(const Line& line) const {
    std::vector<QPointF> out;
    if (line.empty()) return out;
    // Thins afresh at the current zoom instead of using the Line's cache, because this method is
    // const.
    const std::vector<std::uint32_t> kept = ThinRoute(line.world, zoom_);
    out.reserve(kept.size());
    for (std::uint32_t i : kept)
        out.push_back(ToScreen(line.world[i]));
    return out;
}

std::vector<QPointF> NativeMap::RouteScreenPoints() const {
    // Without track the route is not drawn, so there are no points to report, as in paintEvent.
    return track_ ? ScreenPoints(route_) : std::vector<QPointF>{};
}

std::vector<QPointF> NativeMap::StretchScreenPoints() const { return ScreenPoints(stretch_); }

void NativeMap::ViewChanged() {
    UpdateTiles();
    update();
}

// ---- tiles ---------------------------------------------------------------------------

NativeMap::TileKey NativeMap::KeyOf(int x, int y, int zoom) {
    const int count = 1 << zoom;
    // x is wrapped into 0..count−1 so that copies of the world east and west share keys. For
    // example, at zoom 2 count is 4, and x −1 gives (−1 % 4) = −1, then (−1 + 4) % 4 = 3.
    const int wrapped = ((x % count) + count) % count;
    // Zoom sits from bit 48, x in bits 24..47 and y in bits 0..23; StartRequests unpacks the same
    // layout.
    return (static_cast<TileKey>(zoom) << 48) | (static_cast<TileKey>(wrapped) << 24) |
           static_cast<TileKey>(y);
}

void NativeMap::UpdateTiles() {
    // A hidden or unsized widget asks for nothing. CheckSettled may then report settled if earlier
    // work has finished.
    if (width() <= 1 || height() <= 1 || !isVisible()) {
        queue_.clear();
        CheckSettled();
        return;
    }
    const TileRange range = VisibleTiles();
    // Nearest the centre first, as a reader's eye goes.
    struct Wanted {
        TileKey key;
        double distance;
    };
    std::vector<Wanted> wanted;
    QSet<TileKey> inView;
    // The 0.5 is subtracted so that tile index x compares as its centre x + 0.5. With the centre
    // at 1.2 tile widths, cx is 0.7: tile 1 (centre 1.5) is 0.3 away and tile 0 is 0.7 away.
    const double cx = centre_.x / kMapTileSize - 0.5;
    const double cy = centre_.y / kMapTileSize - 0.5;
    for (int y = range.yMin; y <= range.yMax; ++y) {
        for (int x = range.xMin; x <= range.xMax; ++x) {
            const TileKey key = KeyOf(x, y, zoom_);
            // At low zooms a view wider than the world sees the same wrapped key more than once;
            // it is queued only once.
            if (inView.contains(key)) continue;
            inView.insert(key);
            // Tiles already held, given up on or being fetched are not queued again.
            if (tiles_.contains(key) || failed_.contains(key) || flying_.contains(key)) continue;
            wanted.push_back({key, std::hypot(x - cx, y - cy)});
        }
    }
    // The sort is stable, so tiles at equal distances keep their row-by-row order.
    std::stable_sort(wanted.begin(), wanted.end(),
                     [](const Wanted& a, const Wanted& b) { return a.distance < b.distance; });
    // Only the tiles in view wait: those the view has left are not fetched.
    queue_.clear();
    for (const Wanted& w : wanted)
        queue_.push_back(w.key);
    // busy_ is set only when there is real work, so TilesSettled follows a fetch rather than every
    // view change.
    if (!queue_.empty()) busy_ = true;
    // A failed tile is tried again once it has left the view and comes back.
    failed_.removeIf([&inView](TileKey key) { return !inView.contains(key); });
    // Out-of-view tiles are evicted in hash order until the count is back to kKeptTiles or none
    // are left outside the view.
    if (tiles_.size() > kKeptTiles) {
        QList<TileKey> gone;
        for (auto it = tiles_.cbegin(); it != tiles_.cend(); ++it)
            if (!inView.contains(it.key())) gone << it.key();
        for (qsizetype i = 0; i < gone.size() && tiles_.size() > kKeptTiles; ++i)
            tiles_.remove(gone[i]);
    }
    StartRequests();
    CheckSettled();
}

void NativeMap::StartRequests() {
    // The manager and its disk cache are made on the first tile that is needed; from then on
    // SetCacheFolder is ignored.
    if (!network_ && !queue_.empty()) {
        network_ = new QNetworkAccessManager(this);
        auto* cache = new QNetworkDiskCache(network_);
        cache->setCacheDirectory(cacheFolder_);
        cache->setMaximumCacheSize(kTileCacheBytes);
        network_->setCache(cache);
    }
    // Replies beyond the limit wait in queue_ until TileArrived frees a slot.
    while (!queue_.empty() && flying_.size() < kMaxTileRequests) {
        const TileKey key = queue_.front();
        queue_.pop_front();
        const int zoom = static_cast<int>(key >> 48);
        const int x = static_cast<int>((key >> 24) & 0xFFFFFF);
        const int y = static_cast<int>(key & 0xFFFFFF);
        const QUrl url(QString::fromStdString(TileAddress(tileUrl_.toStdString(), x, y, zoom)));
        // A template that yields an invalid or relative address marks the tile failed without a
        // request; the repaint shows the note.
        if (!url.isValid() || url.isRelative()) {
            failed_.insert(key);
            update();
            continue;
        }
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::UserAgentHeader,
                          QStringLiteral("Ondavia/" ONDAVIA_VERSION));
        // A tile still fresh by its server's word comes from the disk
        // cache; a stale one is asked for again.
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                             QNetworkRequest::PreferNetwork);
        // A reply that takes longer than 30 seconds ends with an error, and TileArrived then marks
        // the tile failed.
        request.setTransferTimeout(30000);
        QNetworkReply* reply = network_->get(request);
        flying_.insert(key, reply);
        // The key is captured so the reply's tile is known when it finishes.
        connect(reply, &QNetworkReply::finished, this,
                [this, reply, key] { TileArrived(reply, key); });
    }
    // busy_ stays set while any reply is out, even if the queue is empty.
    busy_ = busy_ || !flying_.isEmpty();
}

void NativeMap::TileArrived(QNetworkReply* reply, TileKey key) {
    // Removing the key first frees the slot that StartRequests below refills.
    flying_.remove(key);
    // Deletion is deferred because the reply is still read further down.
    reply->deleteLater();
    if (reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool()) ++fromCache_;
    QImage image;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool answered =
        reply->error() == QNetworkReply::NoError && (status == 0 || status == 200);
    if (!answered || !image.loadFromData(reply->readAll()) || image.isNull()) {
        failed_.insert(key);
    } else {
        // Tiles of another size are scaled so the grid in paintEvent stays aligned.
        if (image.size() != QSize(kMapTileSize, kMapTileSize))
            image = image.scaled(kMapTileSize, kMapTileSize);
        tiles_.insert(key, image);
    }
    update();
    StartRequests();
    CheckSettled();
}

void NativeMap::CheckSettled() {
    // Reports only after some work began, and only once nothing is queued or out.
    if (!busy_ || !queue_.empty() || !flying_.isEmpty()) return;
    busy_ = false;
    // Told after the tiles that came last are painted.
    QTimer::singleShot(0, this, [this] {
        // busy_ is checked again because new requests may have started before the timer ran.
        if (!busy_) emit TilesSettled();
    });
}

bool NativeMap::TileNoteShown() const {
    // True when any tile in view failed; paintEvent then draws the unavailable note.
    const TileRange range = VisibleTiles();
    for (int y = range.yMin; y <= range.yMax; ++y)
        for (int x = range.xMin; x <= range.xMax; ++x)
            if (failed_.contains(KeyOf(x, y, zoom_))) return true;
    return false;
}

// ---- painting ----------------------------------------------------------------------------

void NativeMap::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // The background also shows wherever a tile is missing or failed.
    painter.fillRect(rect(), kBackground);
    const TileRange range = VisibleTiles();
    const WorldPoint origin = Origin();
    for (int y = range.yMin; y <= range.yMax; ++y) {
        for (int x = range.xMin; x <= range.xMax; ++x) {
            const auto it = tiles_.constFind(KeyOf(x, y, zoom_));
            if (it == tiles_.constEnd()) continue;
            // The position uses the unwrapped x, so wrapped copies of one tile are drawn side by
            // side.
            painter.drawImage(
                QPointF(x * double{kMapTileSize} - origin.x, y * double{kMapTileSize} - origin.y),
                *it);
        }
    }
    painter.setRenderHint(QPainter::Antialiasing);
    // The stretch is drawn whether or not track is set; DrawLine skips an empty line.
    if (track_) DrawLine(painter, route_, kRouteColour, 2);
    DrawLine(painter, stretch_, kStretchColour, 3);
    // The S and E labels appear only when the route line or a stretch is drawn.
    if (track_ || !stretch_.empty()) {
        if (labelStart_) DrawLabel(painter, ScreenPoint(*labelStart_), QStringLiteral("S"));
        if (labelEnd_) DrawLabel(painter, ScreenPoint(*labelEnd_), QStringLiteral("E"));
    }
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(kEventColour);
    // The area is grown by one circle size, so circles partly off the edge are still drawn.
    const QRectF area = QRectF(rect()).adjusted(-kEventSize, -kEventSize, kEventSize, kEventSize);
    for (const MapEventMark& e : events_) {
        const QPointF p = ScreenPoint(e.at);
        if (!area.contains(p)) continue;
        painter.drawEllipse(p, kEventSize / 2.0 - 1, kEventSize / 2.0 - 1);
    }
    if (marker_) {
        const QPointF tip = ScreenPoint(*marker_);
        // A drop standing on its point: the point is the position.
        QPainterPath pin;
        // With kPinSize 16, r is 7 and c lies 8 pixels above the tip, so the circle spans from 15
        // to 1 pixel above it.
        const double r = kPinSize / 2.0 - 1;
        const QPointF c(tip.x(), tip.y() - kPinSize + r + 1);
        pin.moveTo(tip);
        // The line runs from the tip to the circle's lower-left point at 225°, the arc sweeps 270°
        // clockwise to the lower right, and closing returns to the tip.
        pin.lineTo(c.x() - r * 0.7, c.y() + r * 0.7);
        pin.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 225, -270);
        pin.closeSubpath();
        painter.setPen(QPen(kPinBorder, 2));
        painter.setBrush(kPinColour);
        painter.drawPath(pin);
        // The balloon's arrow points at the top of the pin.
        if (balloonOpen_) DrawBalloon(painter, QPointF(tip.x(), tip.y() - kPinSize));
    }
    if (TileNoteShown()) {
        QFont f = font();
        f.setPixelSize(12);
        painter.setFont(f);
        const QString note = QString::fromUtf8(kTilesUnavailableNote);
        const QRectF text = painter.fontMetrics().boundingRect(note);
        const QRectF box(8, height() - 24 - text.height() - 6, text.width() + 16,
                         text.height() + 6);
        painter.setPen(QColor(0x99, 0x99, 0x99));
        painter.setBrush(QColor(255, 255, 240, 235));
        painter.drawRect(box);
        painter.setPen(QColor(0x33, 0x33, 0x33));
        painter.drawText(box, Qt::AlignCenter, note);
    }
    DrawAttribution(painter);
    // RouteDrawn is emitted once per SetRoute; the timer sends it after this paint has finished.
    if (routeToAnnounce_ && HasRoute()) {
        routeToAnnounce_ = false;
        QTimer::singleShot(0, this, [this] { emit RouteDrawn(); });
    }
}

void NativeMap::DrawLine(QPainter& painter, Line& line, const QColor& colour, double width) {
    if (line.empty()) return;
    // The thinned indices are cached per zoom in the Line, so panning does not thin again.
    const std::vector<std::uint32_t>& kept = line.Kept(zoom_);
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // Only the runs that cross the view are handed to the painter.
    const QRectF view = QRectF(rect()).adjusted(-8, -8, 8, 8);
    const double scale = std::ldexp(1.0, zoom_);
    const WorldPoint origin = Origin();
    auto screen = [&line, scale, origin](std::uint32_t i) {
        return QPointF(line.world[i].x * scale - origin.x, line.world[i].y * scale - origin.y);
    };
    QPolygonF run;
    QPointF previous = screen(kept.front());
    // A line thinned to one point is drawn as a dot.
    if (kept.size() == 1) {
        painter.drawPoint(previous);
        return;
    }
    for (size_t k = 1; k < kept.size(); ++k) {
        const QPointF p = screen(kept[k]);
        // This tests a segment's bounding box against the view; a segment whose box meets the view
        // is kept even when the segment itself passes beside it.
        const bool crosses = std::max(previous.x(), p.x()) >= view.left() &&
                             std::min(previous.x(), p.x()) <= view.right() &&
                             std::max(previous.y(), p.y()) >= view.top() &&
                             std::min(previous.y(), p.y()) <= view.bottom();
        if (crosses) {
            if (run.isEmpty()) run << previous;
            run << p;
        } else if (!run.isEmpty()) {
            painter.drawPolyline(run);
            run.clear();
        }
        previous = p;
    }
    if (!run.isEmpty()) painter.drawPolyline(run);
}

void NativeMap::DrawLabel(QPainter& painter, QPointF at, const QString& text) {
    const QRectF box(at.x() - kLabelSize / 2.0, at.y() - kLabelSize / 2.0, kLabelSize, kLabelSize);
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(kLabelColour);
    // The 1-pixel inset keeps the 2-pixel white border inside the box.
    painter.drawEllipse(box.adjusted(1, 1, -1, -1));
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(11);
    painter.setFont(f);
    painter.drawText(box, Qt::AlignCenter, text);
}

void NativeMap::DrawBalloon(QPainter& painter, QPointF tip) {
    QFont f = font();
    f.setPixelSize(12);
    painter.setFont(f);
    const QString text = BalloonText();
    // Wrapping within kBalloonWidth sets the width; the 10000 height only leaves room for any
    // number of lines.
    const QRect bounds = painter.fontMetrics().boundingRect(QRect(0, 0, kBalloonWidth, 10000),
                                                            Qt::TextWordWrap | Qt::AlignLeft, text);
    const double w = bounds.width() + 20;
    const double h = bounds.height() + 16;
    // The box is centred over the tip, with a 10-pixel gap for the arrow.
    const QRectF box(tip.x() - w / 2, tip.y() - 10 - h, w, h);
    QPainterPath shape;
    shape.addRoundedRect(box, 6, 6);
    QPolygonF arrow;
    arrow << QPointF(tip.x() - 8, box.bottom() - 1) << QPointF(tip.x(), tip.y())
          << QPointF(tip.x() + 8, box.bottom() - 1);
    shape.addPolygon(arrow);
    // The winding fill and simplified() merge the box and the arrow into one outline, so no seam
    // is drawn between them.
    shape.setFillRule(Qt::WindingFill);
    painter.setPen(QPen(QColor(0, 0, 0, 90), 1));
    painter.setBrush(Qt::white);
    painter.drawPath(shape.simplified());
    painter.setPen(QColor(0x33, 0x33, 0x33));
    // Drawn as characters: a data file's text is never read as markup here.
    painter.drawText(box.adjusted(10, 8, -10, -8), Qt::TextWordWrap | Qt::AlignLeft, text);
}

void NativeMap::DrawAttribution(QPainter& painter) {
    QFont f = font();
    f.setPixelSize(11);
    painter.setFont(f);
    const QString text = QString::fromUtf8(kTileAttributionText);
    const QRectF bounds = painter.fontMetrics().boundingRect(text);
    // The attribution sits in the bottom-right corner, on a half-transparent white box.
    const QRectF box(width() - bounds.width() - 10, height() - bounds.height() - 2,
                     bounds.width() + 10, bounds.height() + 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 200));
    painter.drawRect(box);
    painter.setPen(QColor(0x33, 0x33, 0x33));
    painter.drawText(box, Qt::AlignCenter, text);
}

QRectF NativeMap::MarkerBox() const {
    if (!marker_) return {};
    const QPointF tip = ScreenPoint(*marker_);
    // This is the pin's square as drawn: centred on the tip horizontally, with its bottom at the
    // tip.
    return {tip.x() - kPinSize / 2.0, tip.y() - kPinSize, double{kPinSize}, double{kPinSize}};
}

QString NativeMap::EventLabelAt(QPointF at) const {
    // The last drawn lies on top.
    for (auto it = events_.rbegin(); it != events_.rend(); ++it) {
        const QPointF p = ScreenPoint(it->at);
        // A point counts as a hit within 6 pixels of the centre, one pixel beyond the drawn radius
        // of 5.
        if (std::hypot(p.x() - at.x(), p.y() - at.y()) <= kEventSize / 2.0) return it->label;
    }
    return {};
}

// ---- input -----------------------------------------------------------------------------

void NativeMap::PlaceButtons() {
    // Both buttons sit 10 pixels from the right edge, with zoom-out 20 pixels above the bottom and
    // zoom-in stacked on top of it.
    const int right = width() - 10 - BtnZoomIn->width();
    const int bottom = height() - 20;
    BtnZoomOut->move(right, bottom - BtnZoomOut->height());
    BtnZoomIn->move(right, bottom - BtnZoomOut->height() - BtnZoomIn->height());
}

void NativeMap::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceButtons();
    // Once a size is known, a pending fit is done; otherwise the view is refreshed so newly
    // exposed tiles load.
    if (fitPending_)
        FitRoute();
    else
        ViewChanged();
}

void NativeMap::wheelEvent(QWheelEvent* event) {
    wheelRest_ += event->angleDelta().y();
    // One wheel notch is 120. Touchpad deltas of 40, 40 and 50 add up to 130, which gives one step
    // with 10 kept. Division truncates, so −130 gives −1 with −10 kept.
    const int steps = wheelRest_ / 120;
    wheelRest_ -= steps * 120;
    if (steps != 0) ZoomAbout(event->position(), steps);
    event->accept();
}

void NativeMap::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = true;
    dragged_ = false;
    pressAt_ = event->position();
    // The drag is measured from the press, not from the last move, so small errors do not add up.
    pressCentre_ = centre_;
}

void NativeMap::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_) return;
    const QPointF moved = event->position() - pressAt_;
    // Moves under kDragSlop (Manhattan distance) are ignored until the first real drag; after that
    // every move pans.
    if (!dragged_ && moved.manhattanLength() < kDragSlop) return;
    if (!dragged_) setCursor(Qt::ClosedHandCursor);
    dragged_ = true;
    // The centre moves against the mouse, so the map follows the pointer.
    centre_ = {pressCentre_.x - moved.x(), pressCentre_.y - moved.y()};
    ViewChanged();
}

void NativeMap::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    if (dragged_) {
        setCursor(Qt::OpenHandCursor);
        return;
    }
    // A click: on the marker it opens the balloon, elsewhere it closes it.
    if (marker_ && MarkerBox().contains(event->position())) {
        OpenBalloon();
    } else if (balloonOpen_) {
        balloonOpen_ = false;
        update();
    }
}

bool NativeMap::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString label = EventLabelAt(help->pos());
        // With no event under the pointer the tooltip is hidden and the event is ignored.
        if (label.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            // Plain text made into a tooltip that shows it character for character.
            QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(label), this);
        }
        return true;
    }
    // UpdateTiles skips while the widget is not visible, so the tiles are asked for on the next
    // event-loop turn after showing.
    if (event->type() == QEvent::Show) QTimer::singleShot(0, this, [this] { UpdateTiles(); });
    return QWidget::event(event);
}

}  // namespace ondavia::gui
