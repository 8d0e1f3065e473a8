#pragma once
// Network control in the desktop program: the rigctld-compatible server
// over the program's receiver, started and stopped as the setup says
// ("Network control" and its port, on 127.0.0.1), or on the address
// --rigctld names for the run. It tells the main window what to show.

#include "net/listen_address.h"
#include "net/rigctl_commands.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class Receiver;
struct Settings;
namespace rigctl {
class RigServer;
}

class NetControl : public QObject {
    Q_OBJECT
public:
    explicit NetControl(Receiver& rx, QObject* parent = nullptr);
    ~NetControl() override;

    // For this run, serve on `at` whatever the setup says.
    void setOverride(const rigctl::ListenAddress& at) { override_ = at; }
    // What AOS and LOS start and stop on the servers it runs.
    void setRecordingControl(rigctl::RecordingControl control) { recording_ = std::move(control); }
    // Serves, stops or moves to another port as the settings (or the
    // override) say. Called as the program starts (before the start-up
    // window's GO, so a logger started beside it connects at once), at the
    // main window's start and when the setup dialog closes.
    void apply(const Settings& settings);
    void stop();
    // Whether the receiver is ready for requests: until the main window's
    // start-up reading has run, requests get the soft not-ready error.
    void setReady(bool ready);

    bool serving() const;
    int clientCount() const;
    // For the status line: "Network control on 127.0.0.1:4532, 1 client",
    // why it cannot serve, or "" when it is off. On an address open to
    // other computers, the warning follows.
    QString statusText() const;

signals:
    void changed();

private:
    void serveOn(const rigctl::ListenAddress& at);

    Receiver& rx_;
    std::optional<rigctl::ListenAddress> override_;
    rigctl::RecordingControl recording_;
    std::unique_ptr<rigctl::RigServer> server_;
    std::optional<rigctl::ListenAddress> at_;  // where it serves or tried to
    QString failure_;
    bool ready_ = false;
};
