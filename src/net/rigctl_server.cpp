#include "net/rigctl_server.h"

#include "link/receiver.h"
#include "net/rigctl_session.h"

#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace rigctl {

// One client: its socket and its conversation. Requests are taken one at a
// time; the next line is read only once the reply to the last one is out,
// so a client that floods the server holds no more than a line's worth.
class RigServer::Connection : public QObject {
public:
    Connection(RigServer& server, QTcpSocket* socket) : QObject(&server), server_(server), socket_(socket) {
        session_.setRecordingControl(&server_.recording_);
        session_.setReadBack(&server_.readBack_);
        socket_->setParent(this);
        socket_->setReadBufferSize(4 * MaxLineBytes);
        lastHeardMs_ = server_.now();
        idle_.setSingleShot(true);
        connect(&idle_, &QTimer::timeout, this, &Connection::idleTimeout);
        idle_.start(server_.idleLimitMs_);
        connect(socket_, &QTcpSocket::readyRead, this, &Connection::heard);
        connect(socket_, &QTcpSocket::readyRead, this, &Connection::pump);
        connect(socket_, &QTcpSocket::disconnected, this, &Connection::end);
        connect(socket_, &QTcpSocket::bytesWritten, this, &Connection::pump);
    }

    // Ends the connection now (the server closes).
    void drop() {
        socket_->abort();
        end();
    }

    // Whether it may give up its place to a newcomer: not in the middle of
    // a request, and silent since it came or for the server's room time.
    bool givesWay(qint64 nowMs) const {
        if (busy_ || ended_) return false;
        return !spoke_ || nowMs - lastHeardMs_ >= server_.roomIdleMs_;
    }
    // Silent since it came sorts before any client that spoke.
    bool idleLonger(const Connection& o) const {
        if (spoke_ != o.spoke_) return !spoke_;
        return lastHeardMs_ < o.lastHeardMs_;
    }

private:
    void heard() {
        spoke_ = true;
        lastHeardMs_ = server_.now();
        idle_.start(server_.idleLimitMs_);
    }

    void idleTimeout() {
        // In the middle of a request it is not idle: its reply restarts.
        if (busy_) {
            idle_.start(server_.idleLimitMs_);
            return;
        }
        closeAfterReply();
    }

    void pump() {
        while (!busy_ && !ended_) {
            if (!session_.hasStep()) {
                if (socket_->bytesAvailable() == 0) return;
                session_.feed(socket_->read(MaxLineBytes));
                if (session_.overflow()) {
                    // The client gets its answer, and the connection ends.
                    send(rprt(InvalidParam));
                    closeAfterReply();
                    return;
                }
                continue;
            }
            const Step step = session_.next(&server_.rx_);
            switch (step.next) {
            case Step::Next::NoReply:
                break;
            case Step::Next::Reply:
                send(step.reply);
                break;
            case Step::Next::ReplyAndClose:
                send(step.reply);
                closeAfterReply();
                return;
            case Step::Next::RunThenReply:
                runOnReceiver(step);
                break;
            }
            // A client that does not read its replies loses its connection.
            if (!ended_ && socket_->bytesToWrite() > MaxUnreadReply) {
                drop();
                return;
            }
        }
    }

    void runOnReceiver(const Step& step) {
        if (!server_.ready_) {
            // Not ready yet: told at once, without a word to the receiver.
            send(step.command->longName == QLatin1String("dump_state") ? dumpStateText({})
                                                                        : Session::reply(step, Result::fail(NotPowered)));
            return;
        }
        busy_ = true;
        auto answered = [this, step](const Result& result, ReceiverActions::Outcome outcome) {
            busy_ = false;
            if (ended_) {
                deleteLater();
                return;
            }
            // Not run at all (the program is ending): the soft "not
            // powered" too, so the client does not reconnect at once.
            send(Session::reply(step, outcome == ReceiverActions::Outcome::Answered ? result
                                                                                    : Result::fail(NotPowered)));
            // The next line from the event loop: a client's pipelined
            // lines then never nest one completion inside another.
            QTimer::singleShot(0, this, &Connection::pump);
        };
        Receiver& rx = server_.rx_;
        const SessionState state = session_.state();
        if (const QString key = Session::shareKey(step, state); !key.isEmpty()) {
            server_.reads_.read(key, [step, state, &rx] { return Session::run(step, state, rx); }, answered);
            return;
        }
        auto result = std::make_shared<Result>();
        server_.actions_.run(
            [this, step, result] {
                // Gone before its turn came: nothing to ask the receiver.
                if (ended_) return;
                *result = session_.run(step, server_.rx_);
            },
            [result, answered](ReceiverActions::Outcome outcome) { answered(*result, outcome); });
    }

    void send(const QByteArray& bytes) {
        if (!ended_ && !bytes.isEmpty()) socket_->write(bytes);
    }

    void closeAfterReply() {
        ended_ = true;  // no more requests are taken
        socket_->disconnectFromHost();  // after the reply has gone out
        if (socket_->state() == QAbstractSocket::UnconnectedState) end();
    }

    void end() {
        if (counted_) {
            counted_ = false;
            server_.connectionEnded(this);
        }
        ended_ = true;
        // A request on the receiver finishes first; its completion deletes.
        if (!busy_) deleteLater();
    }

    RigServer& server_;
    QTcpSocket* socket_;
    Session session_;
    bool busy_ = false;
    bool ended_ = false;
    bool counted_ = true;
    bool spoke_ = false;
    qint64 lastHeardMs_ = 0;
    QTimer idle_;
};

QByteArray RigServer::fullText() {
    return QByteArrayLiteral("too many clients (%1 connected, none idle); try again later\n")
        .replace("%1", QByteArray::number(MaxClients));
}

void RigServer::setIdleLimits(int closeAfterMs, int roomAfterMs) {
    idleLimitMs_ = closeAfterMs;
    roomIdleMs_ = roomAfterMs;
}

qint64 RigServer::now() const {
    if (nowMs_) return nowMs_();
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.elapsed();
}

RigServer::Connection* RigServer::roomFor() const {
    const qint64 t = now();
    Connection* pick = nullptr;
    for (Connection* c : connections_)
        if (c->givesWay(t) && (!pick || c->idleLonger(*pick))) pick = c;
    return pick;
}

RigServer::RigServer(Receiver& rx, QObject* parent)
    : QObject(parent), rx_(rx), actions_(rx.link(), this), reads_(rx.link(), actions_, this) {
    // A set's read-back is a read like any other: it answers the clients
    // waiting to read the same thing.
    readBack_.now = [this] { return reads_.now(); };
    readBack_.frequency = [this](bool vfoB, const QString& hz, qint64 begunAt) {
        reads_.publish(Session::shareKey(QStringLiteral("get_freq"), {}, vfoB), Result::of({hz}), begunAt);
    };
    server_.setMaxPendingConnections(MaxClients);
    connect(&server_, &QTcpServer::newConnection, this, &RigServer::accept);
}

RigServer::~RigServer() { close(); }

bool RigServer::listen(const ListenAddress& at, QString* error) {
    if (server_.listen(at.address, at.port)) return true;
    if (error)
        *error = QStringLiteral("cannot listen on %1: %2")
                     .arg(listenAddressText(at.address, at.port), server_.errorString());
    return false;
}

void RigServer::close() {
    server_.close();
    const QList<Connection*> open = connections_;
    for (Connection* c : open) c->drop();
}

QString RigServer::addressText() const { return listenAddressText(server_.serverAddress(), server_.serverPort()); }

void RigServer::accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        if (clientCount() >= MaxClients) {
            if (Connection* idle = roomFor()) {
                idle->drop();
            } else {
                // Told why, then closed once the line is out.
                socket->write(fullText());
                socket->disconnectFromHost();
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                if (socket->state() == QAbstractSocket::UnconnectedState) socket->deleteLater();
                continue;
            }
        }
        connections_.append(new Connection(*this, socket));
        emit clientsChanged(clientCount());
    }
}

void RigServer::connectionEnded(Connection* c) {
    connections_.removeOne(c);
    emit clientsChanged(clientCount());
}

}  // namespace rigctl
