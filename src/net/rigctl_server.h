#pragma once
// The rigctld-compatible TCP server: every client's requests, one line at a
// time, each run as one receiver action. A client that misbehaves (a line
// over the limit, a flood it does not read the replies of) loses its own
// connection; the others and the program go on.

#include "net/listen_address.h"
#include "net/receiver_actions.h"
#include "net/rigctl_commands.h"
#include "net/shared_reads.h"

#include <QElapsedTimer>
#include <QList>
#include <functional>
#include <QObject>
#include <QTcpServer>

class Receiver;

namespace rigctl {

class RigServer : public QObject {
    Q_OBJECT
public:
    // Clients served at once. When this many are connected, a new client
    // takes the place of the one idle longest, if one may give it up (see
    // below); else it is told why and closed.
    static constexpr int MaxClients = 64;
    // A client that has sent nothing for this long is closed: far longer
    // than the seconds a logger pauses between two polls.
    static constexpr int DefaultIdleLimitMs = 5 * 60 * 1000;
    // A client gives up its place to a newcomer when it has sent nothing
    // at all yet, or nothing for this long.
    static constexpr int DefaultRoomIdleMs = 30 * 1000;
    // The line a client refused for want of room gets before it is closed.
    static QByteArray fullText();
    // A client whose replies pile up unread past this is dropped.
    static constexpr qint64 MaxUnreadReply = 64 * 1024;

    explicit RigServer(Receiver& rx, QObject* parent = nullptr);
    ~RigServer() override;

    // Starts listening; false with *error naming the address and the cause.
    bool listen(const ListenAddress& at, QString* error);
    // Stops listening and ends every connection.
    void close();
    bool isListening() const { return server_.isListening(); }
    // Where it listens ("127.0.0.1:4532"), with the port the system gave.
    QString addressText() const;
    quint16 port() const { return server_.serverPort(); }
    int clientCount() const { return int(connections_.size()); }
    // What AOS and LOS start and stop (rigctl_commands.h); unset, they
    // answer RPRT -11.
    void setRecordingControl(RecordingControl control) { recording_ = std::move(control); }

    // Until the receiver is ready (the desktop's start-up reading has not
    // run yet), a request that needs it answers the soft RPRT -20 at once
    // and \dump_state is answered without filters, so a client started
    // beside the program connects at once. Ready from the start unless set.
    void setReady(bool ready) { ready_ = ready; }
    bool ready() const { return ready_; }

    SharedReads& sharedReads() { return reads_; }

    // For tests: the idle limits, and the clock (milliseconds) they are
    // measured on.
    void setIdleLimits(int closeAfterMs, int roomAfterMs);
    void setClock(std::function<qint64()> nowMs) { nowMs_ = std::move(nowMs); }

signals:
    void clientsChanged(int count);

private:
    class Connection;
    void accept();
    void connectionEnded(Connection* c);
    // The connection that gives up its place to a newcomer, or none.
    Connection* roomFor() const;
    qint64 now() const;

    Receiver& rx_;
    ReceiverActions actions_;
    SharedReads reads_;
    ReadBack readBack_;
    bool ready_ = true;
    QTcpServer server_;
    QList<Connection*> connections_;  // open ones, in the order they came
    RecordingControl recording_;
    int idleLimitMs_ = DefaultIdleLimitMs;
    int roomIdleMs_ = DefaultRoomIdleMs;
    std::function<qint64()> nowMs_;
};

}  // namespace rigctl
