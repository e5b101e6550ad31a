// A small HTTP server on the loopback interface for the map tests: fixed
// answers by path, tiles for every path under /tiles/, and a record of what
// was asked (targets, User-Agent headers, requests waiting at once).
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace ondavia::test {

struct Route {
    int status = 200;
    QByteArray body;
    QByteArray type = "text/html; charset=UTF-8";
    int browserDelayMs = 0;  // the browser waits this long; the viewer's probes do not
    bool silent = false;     // accepts the request and never answers
    QByteArray cacheControl = "no-store";
};

class LoopbackServer : public QObject {
  public:
    LoopbackServer() {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                s->setParent(this);
                connect(s, &QTcpSocket::readyRead, this, [this, s] { Read(s); });
            }
        });
    }
    QString Url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }
    // A port nothing listens on.
    static QString RefusedUrl(const QString& path) {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path);
    }

    QMap<QString, Route> routes;
    QByteArray tile;  // served for every path under /tiles/ when set
    // Makes the tile of a path instead, when set.
    std::function<QByteArray(const QString& path)> tileMaker;
    int tileDelayMs = 0;  // tiles are answered this much later
    QByteArray tileCacheControl = "no-store";
    QStringList requests;    // request targets (path and query), in arrival order
    QStringList userAgents;  // their User-Agent headers, in the same order
    int waiting = 0;         // requests read and not yet answered
    int mostWaiting = 0;     // the most there ever were at once

  private:
    void Read(QTcpSocket* s) {
        QByteArray buffer = s->property("buffer").toByteArray() + s->readAll();
        s->setProperty("buffer", buffer);
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0 || s->property("served").toBool()) return;
        s->setProperty("served", true);
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        const QString target = QString::fromLatin1(first.value(1));
        QByteArray agent;
        for (const QByteArray& line : lines)
            if (line.toLower().startsWith("user-agent:")) agent = line.mid(11).trimmed();
        const bool probe = agent == "jInet function";
        requests << target;
        userAgents << QString::fromLatin1(agent);
        const QString path = target.section('?', 0, 0);
        Route route = routes.value(path, Route{404, "not here"});
        const bool isTile = path.startsWith("/tiles/") && (!tile.isEmpty() || tileMaker);
        if (isTile) {
            route = Route{200, tileMaker ? tileMaker(path) : tile, "image/png"};
            route.cacheControl = tileCacheControl;
            route.browserDelayMs = tileDelayMs;
        }
        if (route.silent) return;
        ++waiting;
        mostWaiting = std::max(mostWaiting, waiting);
        QPointer<QTcpSocket> socket(s);
        QPointer<LoopbackServer> self(this);
        auto answer = [self, socket, route] {
            if (self) --self->waiting;
            if (!socket) return;
            QByteArray head = "HTTP/1.1 " + QByteArray::number(route.status) +
                              " X\r\nContent-Type: " + route.type +
                              "\r\nContent-Length: " + QByteArray::number(route.body.size()) +
                              "\r\nCache-Control: " + route.cacheControl +
                              "\r\nConnection: close\r\n\r\n";
            socket->write(head + route.body);
            socket->disconnectFromHost();
        };
        if (route.browserDelayMs > 0 && !probe)
            QTimer::singleShot(route.browserDelayMs, s, answer);
        else
            answer();
    }

    QTcpServer server_;
};

}  // namespace ondavia::test
