/*
 * Runs at most one rigctl server over the receiver and replaces it when the wanted address
 * changes. apply() picks the address, with the override ahead of the settings, and serveOn() does
 * the switch. at_, server_ and failure_ together tell off, serving and refused apart, and
 * statusText() reads them after changed().
 */
#include "app/net_control.h"

#include "context/settings.h"
#include "net/rigctl_server.h"

#include <cstdio>

NetControl::NetControl(Receiver& rx, QObject* parent) : QObject(parent), rx_(rx) {}

NetControl::~NetControl() = default;

void NetControl::apply(const Settings& settings) {
    if (override_) {
        serveOn(*override_);
        return;
    }
    if (!settings.NetControl) {
        stop();
        return;
    }
    rigctl::ListenAddress at;
    at.port = quint16(settings.NetPort);
    serveOn(at);
}

void NetControl::serveOn(const rigctl::ListenAddress& at) {
    // Already there (or already refused there): nothing changes, and the
    // clients keep their connections.
    if (at_ && at_->address == at.address && at_->port == at.port && (server_ || !failure_.isEmpty())) return;
    server_.reset();
    // Noted before listen() is tried, so a refused address is remembered too: with failure_ set,
    // the next apply() for it returns early instead of trying again.
    at_ = at;
    failure_.clear();
    auto server = std::make_unique<rigctl::RigServer>(rx_);
    server->setRecordingControl(recording_);
    if (!server->listen(at, &failure_)) {
        emit changed();
        return;
    }
    // setReady() reaches just a server that exists, so a new one must be given the stored state
    // here.
    server->setReady(ready_);
    connect(server.get(), &rigctl::RigServer::clientsChanged, this, &NetControl::changed);
    server_ = std::move(server);
    const QString warning = rigctl::wideListenWarning(at.address, server_->port());
    if (!warning.isEmpty()) std::fprintf(stderr, "lumivale: warning: %s\n", qPrintable(warning));
    emit changed();
}

void NetControl::stop() {
    // at_ is tested as well because after a refused listen() there is no server, yet the failure
    // text still has to be cleared.
    if (!server_ && !at_) return;
    server_.reset();
    at_.reset();
    failure_.clear();
    emit changed();
}

void NetControl::setReady(bool ready) {
    ready_ = ready;
    if (server_) server_->setReady(ready);
}

bool NetControl::serving() const { return server_ && server_->isListening(); }

int NetControl::clientCount() const { return server_ ? server_->clientCount() : 0; }

QString NetControl::statusText() const {
    if (!failure_.isEmpty()) return QStringLiteral("Network control: ") + failure_;
    if (!serving()) return QString();
    const int n = clientCount();
    QString text = QStringLiteral("Network control on %1, %2 %3")
                       .arg(server_->addressText())
                       .arg(n)
                       .arg(n == 1 ? QStringLiteral("client") : QStringLiteral("clients"));
    if (rigctl::reachesBeyondThisComputer(at_->address))
        text += QStringLiteral(" (open to other computers: the protocol has no login)");
    return text;
}
