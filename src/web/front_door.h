#pragma once
// The web server's listening socket. Every connection passes here before
// the HTTP server sees it: TLS is set up (when a certificate is given),
// each request head is checked (request_head.h) while it still stands
// unread in the socket's buffer, and only then is the connection handed
// to Qt HTTP Server. A WebSocket upgrade from a foreign origin is
// answered 403 here, so the browser never opens it: Qt HTTP Server 6.4
// upgrades every request that asks, with no hook of its own to refuse one.
// Connections idle for too long are closed; past MaxConnections a new one
// is closed as it comes.

#include "web/request_head.h"

#include <QSslConfiguration>
#include <QTcpServer>
#include <optional>

namespace web {

class FrontDoor : public QTcpServer {
    Q_OBJECT
public:
    static constexpr int MaxConnections = 64;  // plain HTTP connections open at once
    static constexpr int IdleMs = 30000;       // an HTTP connection silent this long is closed

    explicit FrontDoor(QObject* parent = nullptr);

    void setRules(const HeadRules& rules) { rules_ = rules; }
    void setTls(const QSslConfiguration& tls) { tls_ = tls; }
    void setIdleMs(int ms) { idleMs_ = ms; }
    int openConnections() const { return open_; }

signals:
    // A request refused at the door, with what was wrong (for the log).
    void refused(const QString& why);

protected:
    void incomingConnection(qintptr handle) override;

private:
    class Watch;
    friend class Watch;
    HeadRules rules_;
    std::optional<QSslConfiguration> tls_;
    int idleMs_ = IdleMs;
    int open_ = 0;
};

}  // namespace web
