#include "web/request_head.h"

#include <QHostAddress>
#include <QList>
#include <QUrl>

namespace web {

namespace {

HeadVerdict refuse(int status, const char* reason, const QString& why) {
    HeadVerdict v;
    v.kind = HeadVerdict::Refuse;
    v.status = status;
    v.reason = reason;
    v.why = why;
    return v;
}

// The host part of a Host header: "127.0.0.1:8073" -> "127.0.0.1",
// "[::1]:8073" -> "::1".
QByteArray hostName(const QByteArray& host) {
    const QByteArray h = host.trimmed();
    if (h.startsWith('[')) {
        const qsizetype close = h.indexOf(']');
        return close < 0 ? QByteArray() : h.mid(1, close - 1);
    }
    const qsizetype colon = h.lastIndexOf(':');
    return colon < 0 ? h : h.left(colon);
}

bool headerHasToken(const QByteArray& value, const char* token) {
    for (const QByteArray& part : value.split(','))
        if (part.trimmed().compare(token, Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

bool hostIsLoopback(const QByteArray& host) {
    const QByteArray name = hostName(host).toLower();
    if (name == "localhost") return true;
    QHostAddress a;
    return a.setAddress(QString::fromLatin1(name)) && a.isLoopback();
}

bool sameOrigin(const QByteArray& origin, const QByteArray& host, bool tls) {
    const QUrl o(QString::fromLatin1(origin.trimmed()), QUrl::StrictMode);
    if (!o.isValid() || o.scheme() != (tls ? QLatin1String("https") : QLatin1String("http"))) return false;
    if (!o.path().isEmpty() || o.hasQuery() || !o.userInfo().isEmpty()) return false;
    const QUrl h(QStringLiteral("%1://%2").arg(o.scheme(), QString::fromLatin1(host.trimmed())), QUrl::StrictMode);
    if (!h.isValid() || h.host().isEmpty()) return false;
    const int defaultPort = tls ? 443 : 80;
    return o.host().compare(h.host(), Qt::CaseInsensitive) == 0 && o.port(defaultPort) == h.port(defaultPort);
}

HeadVerdict checkHead(const QByteArray& buffered, const HeadRules& rules) {
    const qsizetype end = buffered.indexOf("\r\n\r\n");
    if (end < 0) {
        if (buffered.size() > rules.maxHeadBytes)
            return refuse(431, "Request Header Fields Too Large", QStringLiteral("request head over the limit"));
        // Line by line the count of headers shows before the head ends.
        if (buffered.count("\r\n") > rules.maxHeaders + 1)
            return refuse(431, "Request Header Fields Too Large", QStringLiteral("too many header lines"));
        return HeadVerdict{};
    }
    if (end + 4 > rules.maxHeadBytes)
        return refuse(431, "Request Header Fields Too Large", QStringLiteral("request head over the limit"));
    const QList<QByteArray> lines = buffered.left(end).split('\n');
    if (lines.size() - 1 > rules.maxHeaders)
        return refuse(431, "Request Header Fields Too Large", QStringLiteral("too many header lines"));

    const QList<QByteArray> requestLine = lines[0].trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1."))
        return refuse(400, "Bad Request", QStringLiteral("no HTTP/1 request line"));
    const QByteArray method = requestLine[0];
    if (method != "GET" && method != "HEAD")
        return refuse(405, "Method Not Allowed", QStringLiteral("method %1").arg(QString::fromLatin1(method.left(16))));

    QByteArray host, origin, upgrade, connection;
    int hosts = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) return refuse(400, "Bad Request", QStringLiteral("a header line without a name"));
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "host") {
            host = value;
            ++hosts;
        } else if (name == "origin") {
            origin = value;
        } else if (name == "upgrade") {
            upgrade = value;
        } else if (name == "connection") {
            connection = value;
        } else if ((name == "content-length" && value != "0") || name == "transfer-encoding") {
            return refuse(413, "Payload Too Large", QStringLiteral("a request with a body"));
        }
    }
    if (hosts != 1) return refuse(400, "Bad Request", QStringLiteral("no single Host header"));
    if (rules.loopbackOnly && !hostIsLoopback(host))
        return refuse(403, "Forbidden", QStringLiteral("Host %1 is not this computer").arg(QString::fromLatin1(host.left(64))));

    HeadVerdict v;
    const bool wantsUpgrade = !upgrade.isEmpty() || headerHasToken(connection, "upgrade");
    if (!wantsUpgrade) {
        v.kind = HeadVerdict::Pass;
        return v;
    }
    if (upgrade.compare("websocket", Qt::CaseInsensitive) != 0 || !headerHasToken(connection, "upgrade"))
        return refuse(400, "Bad Request", QStringLiteral("an upgrade to something other than a WebSocket"));
    if (origin.isEmpty() || !sameOrigin(origin, host, rules.tls))
        return refuse(403, "Forbidden",
                      QStringLiteral("WebSocket from origin %1").arg(QString::fromLatin1(origin.left(64))));
    v.kind = HeadVerdict::Upgrade;
    return v;
}

QByteArray refusalBytes(const HeadVerdict& v) {
    return "HTTP/1.1 " + QByteArray::number(v.status) + ' ' + v.reason +
           "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

}  // namespace web
