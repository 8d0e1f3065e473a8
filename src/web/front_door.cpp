#include "web/front_door.h"

#include <QPointer>
#include <QSslSocket>
#include <QTimer>

namespace web {

// One connection at the door: it looks at each request head before the
// HTTP server reads it (its slot is connected first, so it runs first),
// and closes the connection when it stays idle.
class FrontDoor::Watch : public QObject {
public:
    static constexpr qint64 UpgradedReadBuffer = 64 * 1024;
    static constexpr int UpgradedSendBuffer = 16 * 1024;

    Watch(FrontDoor& door, QTcpSocket* socket) : QObject(&door), door_(door), socket_(socket) {
        ++door_.open_;
        idle_.setSingleShot(true);
        idle_.setInterval(door_.idleMs_);
        connect(&idle_, &QTimer::timeout, this, [this] {
            if (socket_) socket_->abort();
            finish();
        });
        connect(socket, &QTcpSocket::readyRead, this, &Watch::look);
        // One request a connection: once its answer is out, it closes, so
        // every request head passes the door (the answers say so too).
        connect(socket, &QTcpSocket::bytesWritten, this, [this] {
            idle_.start();
            if (handedOver_ && socket_ && socket_->bytesToWrite() == 0) socket_->disconnectFromHost();
        });
        // The socket holds no more than one head beyond the limit.
        socket->setReadBufferSize(door_.rules_.maxHeadBytes + 1);
        connect(socket, &QTcpSocket::disconnected, this, &Watch::finish);
        connect(socket, &QObject::destroyed, this, &Watch::finish);
        idle_.start();
    }
    ~Watch() override { --door_.open_; }

private:
    void look() {
        if (!socket_ || finished_) return;
        idle_.start();
        if (handedOver_) return;
        if (refusing_) {
            socket_->readAll();  // nothing more reaches the HTTP server
            return;
        }
        const HeadVerdict v = checkHead(socket_->peek(door_.rules_.maxHeadBytes + 1), door_.rules_);
        switch (v.kind) {
        case HeadVerdict::NeedMore:
            return;
        case HeadVerdict::Refuse:
            refusing_ = true;
            emit door_.refused(v.why);
            socket_->readAll();
            socket_->write(refusalBytes(v));
            socket_->disconnectFromHost();
            return;
        case HeadVerdict::Pass:
            handOver();
            return;
        case HeadVerdict::Upgrade: {
            // From here the WebSocket owns the connection, with limits of
            // its own; the door lets go of it.
            QTcpSocket* s = socket_;
            disconnect(s, nullptr, this, nullptr);
            s->setReadBufferSize(UpgradedReadBuffer);
            // A small send buffer in the system too, so audio a listener
            // cannot take shows at once in the server's own count instead
            // of minutes of it waiting in the kernel.
            s->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, UpgradedSendBuffer);
            handOver();
            handedOver_ = true;
            finish();
            return;
        }
        }
    }

    void handOver() {
        if (handedOver_) return;
        handedOver_ = true;
        door_.addPendingConnection(socket_);
        // The request is already in the buffer: the HTTP server hears of
        // it once it has taken the socket.
        QTimer::singleShot(0, socket_, [s = socket_] {
            if (s && s->bytesAvailable() > 0) emit s->readyRead();
        });
    }

    void finish() {
        if (finished_) return;
        finished_ = true;
        idle_.stop();
        // A connection the HTTP server never took is the door's to delete.
        if (socket_ && !handedOver_) socket_->deleteLater();
        deleteLater();
    }

    FrontDoor& door_;
    QPointer<QTcpSocket> socket_;
    QTimer idle_;
    bool handedOver_ = false;
    bool refusing_ = false;
    bool finished_ = false;
};

FrontDoor::FrontDoor(QObject* parent) : QTcpServer(parent) {}

void FrontDoor::incomingConnection(qintptr handle) {
    QTcpSocket* socket = nullptr;
    if (tls_) {
        auto* s = new QSslSocket(this);
        s->setSslConfiguration(*tls_);
        socket = s;
    } else {
        socket = new QTcpSocket(this);
    }
    if (!socket->setSocketDescriptor(handle)) {
        socket->deleteLater();
        return;
    }
    if (open_ >= MaxConnections) {
        socket->abort();
        socket->deleteLater();
        emit refused(QStringLiteral("too many connections"));
        return;
    }
    new Watch(*this, socket);
    if (tls_) static_cast<QSslSocket*>(socket)->startServerEncryption();
}

}  // namespace web
