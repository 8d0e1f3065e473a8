#pragma once
// The rigctld-compatible TCP server: every client's requests, one line at a
// time, each run as one receiver action. A client that misbehaves (a line
// over the limit, a flood it does not read the replies of) loses its own
// connection; the others and the program go on.

#include "net/listen_address.h"
#include "net/receiver_actions.h"
#include "net/rigctl_commands.h"
#include "net/shared_reads.h"

#include <QList>
#include <QObject>
#include <QTcpServer>

class Receiver;

namespace rigctl {

class RigServer : public QObject {
    Q_OBJECT
public:
    // Clients past this many are closed as they connect.
    static constexpr int MaxClients = 64;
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

signals:
    void clientsChanged(int count);

private:
    class Connection;
    void accept();
    void connectionEnded(Connection* c);

    Receiver& rx_;
    ReceiverActions actions_;
    SharedReads reads_;
    ReadBack readBack_;
    bool ready_ = true;
    QTcpServer server_;
    QList<Connection*> connections_;  // open ones, in the order they came
    RecordingControl recording_;
};

}  // namespace rigctl
