#pragma once
// The first look at an HTTP request, before the HTTP server reads it: the
// request head as it stands in the socket's buffer is checked against the
// server's limits (its size, the number of header lines, the method, no
// body), and a WebSocket upgrade against its Origin and Host. Pure
// functions on bytes, so every rule is tested on strings.

#include <QByteArray>
#include <QString>

namespace web {

struct HeadRules {
    int maxHeadBytes = 8 * 1024;  // request line and headers, up to the blank line
    int maxHeaders = 48;
    bool tls = false;             // the page is served over https (the Origin's scheme)
    // The server listens on a loopback address only: the Host then has to
    // name this computer, so a page from a name that merely resolves to it
    // (DNS rebinding) gets nowhere.
    bool loopbackOnly = true;
};

struct HeadVerdict {
    enum Kind {
        NeedMore,  // the head is not complete yet, and within its limit
        Pass,      // a plain request for the HTTP server
        Upgrade,   // a WebSocket upgrade from the page's own origin
        Refuse,    // answered with `status` and closed
    };
    Kind kind = NeedMore;
    int status = 0;
    QByteArray reason;  // "Forbidden"
    QString why;        // for the log: what was wrong
};

HeadVerdict checkHead(const QByteArray& buffered, const HeadRules& rules);

// The whole answer that goes out for a refusal, closing the connection.
QByteArray refusalBytes(const HeadVerdict& v);

// Whether an Origin header names the same origin as the request's Host
// (scheme, host and port), as a page from this server sends it.
bool sameOrigin(const QByteArray& origin, const QByteArray& host, bool tls);
// Whether a Host header names this computer: localhost, 127.x.x.x, [::1].
bool hostIsLoopback(const QByteArray& host);

}  // namespace web
