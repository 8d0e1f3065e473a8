/*
 * Turns a typed listen text into an address and port, writes such a pair back as text, and words
 * the warning for an address other than loopback.
 */
#include "net/listen_address.h"

namespace rigctl {

bool parseListenAddress(const QString& text, ListenAddress* out, QString* error) {
    const QString t = text.trimmed();
    QString host;
    QString port = t;
    if (t.startsWith(u'[')) {
        const qsizetype close = t.indexOf(u']');
        if (close < 0 || t.mid(close + 1, 1) != QStringLiteral(":")) port.clear();
        else {
            // In "[::1]:4532" the bracket closes at index 4, so the host is the three characters
            // "::1" and the port starts at index 6.
            host = t.mid(1, close - 1);
            port = t.mid(close + 2);
        }
    } else if (const qsizetype colon = t.lastIndexOf(u':'); colon >= 0) {
        // The last colon divides host from port; a text without one is all port.
        host = t.left(colon);
        port = t.mid(colon + 1);
    }
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    bool ok = false;
    const uint p = port.toUInt(&ok);
    // 65536 still fits a uint, so the range is tested separately. A port cleared above for bad
    // brackets fails in toUInt.
    if (!ok || p > 65535) return fail(QStringLiteral("\"%1\" is no port: give [ADDRESS:]PORT, for example 4532").arg(t));
    ListenAddress r;
    r.port = quint16(p);
    // With an empty host, as in "4532" or ":4532", the loopback default stays.
    if (!host.isEmpty() && !r.address.setAddress(host))
        return fail(QStringLiteral("\"%1\" is no IP address").arg(host));
    *out = r;
    return true;
}

QString listenAddressText(const QHostAddress& address, quint16 port) {
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                             ? QStringLiteral("[%1]").arg(address.toString())
                             : address.toString();
    return host + u':' + QString::number(port);
}

bool reachesBeyondThisComputer(const QHostAddress& address) { return !address.isLoopback(); }

QString wideListenWarning(const QHostAddress& address, quint16 port) {
    if (!reachesBeyondThisComputer(address)) return QString();
    return QStringLiteral("listening on %1, open to other computers: the rigctld protocol has no login, so "
                          "anyone who reaches it can tune the receiver")
        .arg(listenAddressText(address, port));
}

}  // namespace rigctl
