/*
 * Keeps at most one web server in step with the settings. apply works out the place to serve, an
 * address together with a password hash, or stops; serveAt skips a place that it already serves or
 * that has refused it. The server, the place and the failure text are the shared state that
 * statusText draws on, and changed is emitted once they have settled.
 */
#include "app/web_control.h"

#include "audio/audio_input.h"
#include "context/settings.h"
#include "web/web_server.h"

WebControl::WebControl(Receiver& rx, QObject* parent) : QObject(parent), rx_(rx) {}

WebControl::~WebControl() = default;

void WebControl::apply(const Settings& settings) {
    Where w;
    w.passwordHash = settings.WebPasswordHash;
    // The override wins even when WebOn is off, but the password hash still comes from the
    // settings.
    if (override_) {
        w.at = *override_;
        serveAt(w);
        return;
    }
    if (!settings.WebOn) {
        stop();
        return;
    }
    QString error;
    if (!rigctl::parseListenAddress(settings.WebAddress, &w.at, &error)) {
        // stop() wipes failure_, so the reason is stored after it.
        stop();
        failure_ = error;
        emit changed();
        return;
    }
    serveAt(w);
}

void WebControl::serveAt(const Where& w) {
    // Already there (or already refused there): the pages keep their connections.
    if (where_ && *where_ == w && (server_ || !failure_.isEmpty())) return;
    // The old server goes first, since a changed password alone means listening again on the same
    // port.
    server_.reset();
    where_ = w;
    failure_.clear();
    web::WebSetup setup;
    setup.at = w.at;
    setup.passwordHash = w.passwordHash;
    auto server = std::make_unique<web::WebServer>(rx_);
    if (!server->listen(setup, &failure_)) {
        emit changed();
        return;
    }
    // The page plays the system's default sound input, when there is one.
    auto input = std::make_unique<AudioInput>(server.get());
    QString noAudio;
    // The input is the server's child. release() leaves it there on success; otherwise the
    // unique_ptr deletes it and the page is served without sound.
    if (input->open(QString(), 1, &noAudio) &&
        server->setAudioSource(input->device(), input->format().sampleRate, input->format().channels, &noAudio))
        input.release();
    connect(server.get(), &web::WebServer::listenersChanged, this, &WebControl::changed);
    connect(server.get(), &web::WebServer::controlChanged, this, &WebControl::changed);
    server_ = std::move(server);
    emit changed();
}

void WebControl::stop() {
    if (!server_ && !where_ && failure_.isEmpty()) return;
    server_.reset();
    where_.reset();
    failure_.clear();
    emit changed();
}

bool WebControl::serving() const { return server_ && server_->isListening(); }

bool WebControl::pageHoldsControl() const { return server_ && server_->pageHoldsControl(); }

void WebControl::takeControlBack() {
    if (server_) server_->takeControlBack();
}

QString WebControl::statusText() const {
    if (!failure_.isEmpty()) return QStringLiteral("Web page: ") + failure_;
    if (!serving()) return QString();
    const int n = server_->listenerCount();
    QString text = QStringLiteral("Web page on %1, %2 %3")
                       .arg(server_->url())
                       .arg(n)
                       .arg(n == 1 ? QStringLiteral("listener") : QStringLiteral("listeners"));
    if (server_->pageHoldsControl()) text += QStringLiteral(", one in control");
    if (const QString warning = server_->warningText(); !warning.isEmpty()) text += QStringLiteral(". ") + warning;
    return text;
}
