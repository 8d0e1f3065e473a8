/*
 * Serves the web page and runs a WebSocket session for each open page, through which listeners
 * follow the receiver, hear its audio and, one at a time, operate it. Requests enter through the
 * FrontDoor, which is bound to the HTTP server; upgraded sockets become Session objects in
 * acceptSockets(). A session parses its text and passes it to handle(), which checks login and
 * control and sends commands on to the receiver's gate. Panel changes, S-meter readings and audio
 * packets flow back to the admitted sessions. A session may end during any send, so loops over
 * sessions walk a copy of the list.
 */
#include "web/web_server.h"

#include "common/clock.h"
#include "common/numtext.h"
#include "common/prompter.h"
#include "link/command_table.h"
#include "link/receiver.h"
#include "link/receiver_gate.h"
#include "link/tables.h"
#include "web/front_door.h"
#include "web/opus_stream.h"
#include "web/web_password.h"

#include <QFile>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QTimer>
#include <QWebSocket>

namespace web {

namespace {

// The receiver commands never ask anything; a page has nobody to answer.
class NoPrompter final : public Prompter {
public:
    Answer ask(const Prompt&) override { return Answer::Cancel; }
    std::optional<QString> inputText(const QString&, const QString&, const QString&) override { return std::nullopt; }
};

// The page and what it loads, from the program's resources.
struct PageFile {
    const char* path;
    const char* resource;
    const char* mimeType;
};
constexpr PageFile PageFiles[] = {
    {"/", ":/web/index.html", "text/html; charset=utf-8"},
    {"/style.css", ":/web/style.css", "text/css; charset=utf-8"},
    {"/app.js", ":/web/app.js", "text/javascript; charset=utf-8"},
    {"/player.js", ":/web/player.js", "text/javascript; charset=utf-8"},
};

// The page's own origin and nothing else: no inline script or style, no
// frames, nothing from elsewhere.
const QByteArray ContentPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self'; connect-src 'self'; img-src 'self'; "
    "media-src 'self'; worker-src 'self'; object-src 'none'; base-uri 'none'; form-action 'none'; "
    "frame-ancestors 'none'";

// A resource that cannot be opened gives empty bytes, so its route answers with an empty body
// rather than an error.
QByteArray resourceBytes(const char* name) {
    QFile f(QString::fromLatin1(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Keeps the order of the table, so an entry's position in the array is its index there.
QJsonArray captions(const auto& texts) {
    QJsonArray a;
    for (const auto& t : texts) a.append(QString::fromLatin1(t).trimmed());
    return a;
}

}  // namespace

QString setupRefusal(const WebSetup& setup) {
    if (!setup.at.address.isLoopback() && setup.passwordHash.isEmpty())
        return QStringLiteral("the web page listens beyond this computer (%1) only with a password: set one, or "
                              "listen on 127.0.0.1")
            .arg(rigctl::listenAddressText(setup.at.address, setup.at.port));
    // True when exactly one of the two is given; both empty means plain http.
    if (setup.certFile.isEmpty() != setup.keyFile.isEmpty())
        return QStringLiteral("https needs both a certificate and its key");
    return QString();
}

// One page's WebSocket.
class WebServer::Session : public QObject {
public:
    Session(WebServer& server, std::unique_ptr<QWebSocket> socket, int id)
        : QObject(&server), id(id), server_(server), socket_(std::move(socket)) {
        // The unique_ptr owns the socket; a QObject parent would delete it a second time.
        socket_->setParent(nullptr);
        socket_->setMaxAllowedIncomingMessageSize(MaxMessageBytes);
        socket_->setMaxAllowedIncomingFrameSize(MaxMessageBytes);
        connect(socket_.get(), &QWebSocket::textMessageReceived, this, [this](const QString& text) {
            // Any text from the page proves it alive, even text that fails to parse.
            missedPongs_ = 0;
            QString why;
            const auto m = parsePageMessage(text.toUtf8(), &why);
            if (!m) {
                send(QJsonObject{{"type", "error"}, {"why", why}});
                return;
            }
            server_.handle(*this, *m);
        });
        connect(socket_.get(), &QWebSocket::binaryMessageReceived, this,
                [this] { drop(QWebSocketProtocol::CloseCodeDatatypeNotSupported, QStringLiteral("no binary frames")); });
        connect(socket_.get(), &QWebSocket::disconnected, this, &Session::end);
        connect(socket_.get(), &QWebSocket::pong, this, [this] { missedPongs_ = 0; });
        ping_.setInterval(PingMs);
        connect(&ping_, &QTimer::timeout, this, [this] {
            // The count rises before each ping and falls to 0 on an answer. With none, the first
            // and second ticks ping and the third finds 3 > 2 and drops the session.
            if (++missedPongs_ > 2) {
                drop(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("no answer"));
                return;
            }
            socket_->ping();
        });
        ping_.start();
    }
    ~Session() override {
        // Destroying the socket can still emit signals; cutting them off first keeps them from
        // reaching a half-destroyed session.
        if (socket_) socket_->disconnect(this);
    }

    void send(const QJsonObject& o) {
        // tooSlow() can end the session right here, taking it out of the server's list, so a
        // caller must not assume the session is still listed afterwards.
        if (ended_ || tooSlow()) return;
        socket_->sendTextMessage(QString::fromUtf8(toFrame(o)));
    }
    void sendAudio(const QByteArray& packet) {
        // Audio goes only to a page that is admitted and has asked for it with an "audio" message.
        if (ended_ || !admitted || !audio || tooSlow()) return;
        socket_->sendBinaryMessage(packet);
    }
    void drop(QWebSocketProtocol::CloseCode code, const QString& why) {
        if (ended_) return;
        socket_->close(code, why);
        // A peer that does not answer the close is cut off.
        QTimer::singleShot(2000, this, [s = QPointer<QWebSocket>(socket_.get())] {
            if (s) s->abort();
        });
        // Leaves the server's list at once instead of waiting for the peer to close; a later
        // disconnected signal finds ended_ set and does nothing.
        end();
    }
    qint64 unsent() const { return socket_->bytesToWrite(); }

    const int id;
    // Set at the start when no login is needed, otherwise by the right password in handle().
    bool admitted = false;
    bool audio = false;
    // Wrong passwords for login and for control count together and are not reset by a right one.
    int failures = 0;

private:
    bool tooSlow() {
        if (socket_->bytesToWrite() <= MaxUnsentBytes) return false;
        // Set before abort(), which can emit disconnected at once: end() then returns early and
        // the session is reported only once.
        ended_ = true;
        // A polite close would queue behind the data already waiting, so the connection is cut.
        socket_->abort();
        server_.sessionEnded(this);
        return true;
    }
    void end() {
        if (ended_) {
            return;
        }
        ended_ = true;
        ping_.stop();
        server_.sessionEnded(this);
    }

    WebServer& server_;
    std::unique_ptr<QWebSocket> socket_;
    QTimer ping_;
    int missedPongs_ = 0;
    // Goes from false to true once and never back; from then on nothing more is sent.
    bool ended_ = false;
};

struct WebServer::Private {
    QHttpServer http;
    // Becomes null by itself when the door is deleted, which is how the address functions know
    // that nothing listens.
    QPointer<FrontDoor> door;
    // Plain pointers: the sessions are QObject children of the WebServer, and sessionEnded()
    // removes them here before they are freed.
    QList<Session*> sessions;
    QTimer smeter;
    QTimer state;
    QString stateNote;
    // Null until setAudioSource() succeeds; the hello message then says "audio": null.
    std::unique_ptr<OpusStream> opus;
    commands::CommandTable table;
    NoPrompter prompter;
    SystemClock clock;
    // Either listing may be unset, which the page sees as an empty list.
    Listing onAir;
    Listing memories;
    bool smeterWaiting = false;
    QString lastSMeter;
};

WebServer::WebServer(Receiver& rx, QObject* parent) : QObject(parent), d_(std::make_unique<Private>()), rx_(rx) {
    commands::addReceiverCommands(d_->table);
    for (const PageFile& f : PageFiles) {
        // Captures the table entry by value, and the resource is read anew for each request.
        d_->http.route(QString::fromLatin1(f.path), [f] {
            return QHttpServerResponse(QByteArray(f.mimeType), resourceBytes(f.resource));
        });
    }
    // Qt HTTP Server 6.4 upgrades a request to a WebSocket only when a route
    // takes it and writes nothing back: the upgrade's route stays silent
    // (the door has checked its Origin already).
    d_->http.route(QStringLiteral("/ws"), [](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        if (request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0) return;
        responder.write(QHttpServerResponder::StatusCode::UpgradeRequired);
    });
    d_->http.afterRequest([](QHttpServerResponse&& r) {
        r.setHeader("Content-Security-Policy", ContentPolicy);
        r.setHeader("X-Content-Type-Options", "nosniff");
        r.setHeader("X-Frame-Options", "DENY");
        r.setHeader("Referrer-Policy", "no-referrer");
        r.setHeader("Cache-Control", "no-store");
        // Ends the connection after the answer, so a further request has to come in on a new one.
        r.setHeader("Connection", "close");
        return std::move(r);
    });
    connect(&d_->http, &QHttpServer::newWebSocketConnection, this, &WebServer::acceptSockets);

    d_->smeter.setInterval(SMeterMs);
    connect(&d_->smeter, &QTimer::timeout, this, &WebServer::readSMeter);
    // Gathers bursts: panel changes at 0, 10 and 40 ms go out as one state message at 50 ms.
    d_->state.setSingleShot(true);
    d_->state.setInterval(50);
    connect(&d_->state, &QTimer::timeout, this, [this] {
        broadcastState(d_->stateNote);
        d_->stateNote.clear();
    });
    connect(&rx_.panel(), &FrontPanel::changed, this, &WebServer::scheduleState);
}

// Ending a session calls back into sessionEnded(), which uses d_ and desk_, so this has to happen
// while the members still exist.
WebServer::~WebServer() { close(); }

bool WebServer::listen(const WebSetup& setup, QString* error) {
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    // The setup is checked before a door exists; each failure after that point must delete the
    // door itself.
    if (const QString no = setupRefusal(setup); !no.isEmpty()) return fail(no);
    if (!setup.passwordHash.isEmpty() && !webpass::isPasswordHash(setup.passwordHash))
        return fail(QStringLiteral("the stored web password is damaged: set it again"));
    access_.passwordHash = setup.passwordHash;
    access_.loopbackOnly = setup.at.address.isLoopback();

    auto* door = new FrontDoor(&d_->http);
    HeadRules rules;
    rules.loopbackOnly = access_.loopbackOnly;
    tls_ = !setup.certFile.isEmpty();
    rules.tls = tls_;
    if (tls_) {
        QFile certFile(setup.certFile), keyFile(setup.keyFile);
        if (!certFile.open(QIODevice::ReadOnly)) {
            delete door;
            return fail(QStringLiteral("cannot read the certificate %1: %2").arg(setup.certFile, certFile.errorString()));
        }
        if (!keyFile.open(QIODevice::ReadOnly)) {
            delete door;
            return fail(QStringLiteral("cannot read the key %1: %2").arg(setup.keyFile, keyFile.errorString()));
        }
        // A PEM file may hold several certificates; Qt expects the server's own first, followed by
        // the intermediate ones.
        const QList<QSslCertificate> chain = QSslCertificate::fromData(certFile.readAll(), QSsl::Pem);
        const QByteArray keyBytes = keyFile.readAll();
        QSslKey key(keyBytes, QSsl::Rsa, QSsl::Pem);
        // QSslKey must be told the algorithm and is null when it does not fit, so RSA is tried
        // first and then EC on the same bytes.
        if (key.isNull()) key = QSslKey(keyBytes, QSsl::Ec, QSsl::Pem);
        if (chain.isEmpty() || key.isNull()) {
            delete door;
            return fail(chain.isEmpty() ? QStringLiteral("%1 holds no PEM certificate").arg(setup.certFile)
                                        : QStringLiteral("%1 holds no PEM key (RSA or EC)").arg(setup.keyFile));
        }
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificateChain(chain);
        tls.setPrivateKey(key);
        // Browsers are not asked for a certificate of their own; the password decides who gets in.
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        door->setTls(tls);
    }
    // Rules and TLS are set before listening, so the first connection already meets them.
    door->setRules(rules);
    connect(door, &FrontDoor::refused, this, [this](const QString& why) {
        ++refusedAtDoor_;
        emit doorRefused(why);
    });
    if (!door->listen(setup.at.address, setup.at.port)) {
        // Copied before the door that holds it is deleted.
        const QString why = door->errorString();
        delete door;
        return fail(QStringLiteral("cannot listen on %1: %2")
                        .arg(rigctl::listenAddressText(setup.at.address, setup.at.port), why));
    }
    // QHttpServer needs a server that is already listening, so bind() comes after listen().
    d_->http.bind(door);
    d_->door = door;
    return true;
}

void WebServer::close() {
    // Each drop() removes its session from d_->sessions, so the loop needs its own copy. A second
    // close() finds no sessions and no door and does no harm.
    const QList<Session*> open = d_->sessions;
    for (Session* s : open) s->drop(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("the server stops"));
    if (d_->door) {
        d_->door->close();
        delete d_->door;
    }
    d_->smeter.stop();
}

bool WebServer::isListening() const { return d_->door && d_->door->isListening(); }

QString WebServer::addressText() const {
    return d_->door ? rigctl::listenAddressText(d_->door->serverAddress(), d_->door->serverPort()) : QString();
}

// The port actually in use, which matters when the setup asked for port 0 and the system chose
// one.
quint16 WebServer::port() const { return d_->door ? d_->door->serverPort() : 0; }

QString WebServer::url() const {
    if (!d_->door) return QString();
    QHostAddress a = d_->door->serverAddress();
    // A page opened from this computer reaches an any-address server on 127.0.0.1.
    if (a == QHostAddress::Any || a == QHostAddress::AnyIPv4) a = QHostAddress::LocalHost;
    // Likewise for IPv6: a server on :: is opened at ::1.
    if (a == QHostAddress::AnyIPv6) a = QHostAddress::LocalHostIPv6;
    return (tls_ ? QStringLiteral("https://") : QStringLiteral("http://")) +
           rigctl::listenAddressText(a, d_->door->serverPort()) + u'/';
}

QString WebServer::warningText() const {
    if (!isListening() || access_.loopbackOnly) return QString();
    return QStringLiteral("Warning: the web page listens beyond this computer, on %1%2")
        .arg(addressText(), tls_ ? QString() : QStringLiteral(", without https (the password crosses the network readable)"));
}

// Counts every open session, including those that have not given the password yet.
int WebServer::listenerCount() const { return int(d_->sessions.size()); }

void WebServer::takeControlBack() {
    // The former holder stays connected as a listener. Its commands still waiting at the gate
    // check the desk again when their turn comes, and then do nothing.
    if (!desk_.takeBack()) return;
    broadcastState(QStringLiteral("The listener at the receiver took control back."));
    emit controlChanged(false);
}

bool WebServer::setAudioSource(QIODevice* pcm, int sampleRate, int channels, QString* error) {
    // Built aside first, so a failure leaves the stream in use untouched.
    auto opus = std::make_unique<OpusStream>(sampleRate, channels);
    if (!opus->ok()) {
        if (error) *error = opus->error();
        return false;
    }
    connect(opus.get(), &OpusStream::packet, this, &WebServer::sendAudio);
    opus->attach(pcm);
    // Frees the earlier stream, if any. Only ownership moves, so the connection made above stays
    // valid. Pages learn the audio format in their hello message alone, so those already connected
    // are not told of the new stream.
    d_->opus = std::move(opus);
    return true;
}

OpusStream* WebServer::audioStream() const { return d_->opus.get(); }

void WebServer::setListings(Listing onAir, Listing memories) {
    d_->onAir = std::move(onAir);
    d_->memories = std::move(memories);
}

void WebServer::acceptSockets() {
    while (d_->http.hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> ws = d_->http.nextPendingWebSocketConnection();
        if (!ws) continue;
        // Counted before the newcomer is added, so at most MaxListeners sessions exist at once.
        if (listenerCount() >= MaxListeners) {
            ws->sendTextMessage(QString::fromUtf8(toFrame(QJsonObject{
                {"type", "full"}, {"why", QStringLiteral("%1 listeners are here already; try again later").arg(MaxListeners)}})));
            ws->close(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("full"));
            // No Session will own this socket, so it deletes itself: on disconnecting, or after
            // two seconds if the peer does not answer. The timer is bound to the socket and lapses
            // if that is gone first.
            QWebSocket* raw = ws.release();
            connect(raw, &QWebSocket::disconnected, raw, &QObject::deleteLater);
            QTimer::singleShot(2000, raw, &QObject::deleteLater);
            continue;
        }
        auto* s = new Session(*this, std::move(ws), nextId_++);
        // Listed before the first send, so the listener count includes it and a send that ends the
        // session finds it in the list.
        d_->sessions.append(s);
        s->admitted = !access_.loginNeeded();
        // Goes out even before login, since it tells the page whether to ask for a password; state
        // and lists wait for admission.
        s->send(helloMessage(*s));
        if (s->admitted) {
            s->send(stateMessage(*s, QString()));
            s->send(listsMessage());
        }
        // Runs after admitted is set, because only admitted sessions keep the S-meter polled.
        updateSMeterTimer();
        emit listenersChanged(listenerCount());
    }
}

void WebServer::sessionEnded(Session* s) {
    // Makes a repeated call for the same session harmless: signals and clean-up happen once.
    if (!d_->sessions.removeOne(s)) return;
    // Must be read before leave(), which clears the holder.
    const bool held = desk_.controls(s->id);
    desk_.leave(s->id);
    // The call comes from inside one of the session's own methods, so it may only be freed once
    // control is back in the event loop.
    s->deleteLater();
    updateSMeterTimer();
    emit listenersChanged(listenerCount());
    if (held) {
        emit controlChanged(false);
        scheduleState();
    } else {
        scheduleState();
    }
}

void WebServer::scheduleState() {
    // A running timer is not restarted, so steady panel changes cannot put the update off again
    // and again.
    if (!d_->sessions.isEmpty() && !d_->state.isActive()) d_->state.start();
}

void WebServer::broadcastState(const QString& note) {
    // A send may remove a session from the list, but its object is freed later, so the pointers in
    // the copy stay valid throughout the loop.
    const QList<Session*> open = d_->sessions;
    for (Session* s : open)
        if (s->admitted) s->send(stateMessage(*s, note));
}

QJsonObject WebServer::helloMessage(const Session&) const {
    QJsonArray modes, filters, agc;
    for (int m = 1; m <= 7; ++m) modes.append(QJsonObject{{"n", m}, {"name", tables::ModeName(m)}});
    // Filters count from 1 but table rows from 0: filter 6 reads row 5.
    for (int f = 1; f <= 6; ++f) filters.append(QJsonObject{{"n", f}, {"name", rx_.IfTable().at(f - 1, 0)}});
    for (int a = 0; a <= 3; ++a) agc.append(QJsonObject{{"n", a}, {"name", QString::fromLatin1(tables::AgcCaptions[size_t(a)])}});
    QJsonArray volume;
    for (const auto& row : tables::AfTable) volume.append(QString::fromLatin1(row[1]).trimmed());
    QJsonObject audio;
    if (d_->opus) audio = QJsonObject{{"codec", "opus"}, {"rate", d_->opus->codedRate()}, {"channels", 1},
                                      {"frameMs", OpusStream::FrameMs}};
    return QJsonObject{{"type", "hello"},
                       {"login", access_.loginNeeded()},
                       {"controlPassword", access_.controlNeedsPassword()},
                       {"audio", d_->opus ? QJsonValue(audio) : QJsonValue(QJsonValue::Null)},
                       {"choices", QJsonObject{{"mode", modes},
                                               {"filter", filters},
                                               {"agc", agc},
                                               {"volume", volume},
                                               {"squelch", captions(tables::LevelCaptions)}}}};
}

// Built for each session separately, because "control" reads "you" for the holder and "other" for
// the rest.
QJsonObject WebServer::stateMessage(const Session& s, const QString& note) const {
    const FrontPanel& panel = rx_.panel();
    QJsonObject texts;
    for (int i = 0; i < PanelControlCount; ++i)
        texts[panelControlName(PanelControl(i))] = panel.text(PanelControl(i)).trimmed();
    QJsonObject o{{"type", "state"},
                  {"panel", commands::statusRecord(panel).fields},
                  {"texts", texts},
                  {"mode", panel.ModeNumber},
                  {"filter", panel.FilterNumber},
                  {"agcSpeed", panel.AgcSpeed},
                  {"busy", panel.busy()},
                  {"control", desk_.seenBy(s.id)},
                  {"listeners", listenerCount()}};
    if (!note.isEmpty()) o["note"] = note;
    return o;
}

QJsonObject WebServer::listsMessage() const {
    return QJsonObject{{"type", "lists"},
                       {"onair", d_->onAir ? d_->onAir() : QJsonArray()},
                       {"memories", d_->memories ? d_->memories() : QJsonArray()}};
}

void WebServer::handle(Session& s, const PageMessage& m) {
    // True means a wrong password and nothing else. Other refusals send their own reply and return
    // false, so they do not count toward the limit on wrong passwords.
    const bool wrongOnce = [&] {
        if (m.type == PageMessage::Login) {
            // A login from a session already admitted is ignored, whatever password it carries.
            if (s.admitted) return false;
            if (!webpass::verifyPassword(m.password, access_.passwordHash)) return true;
            s.admitted = true;
            s.send(stateMessage(s, QString()));
            s.send(listsMessage());
            return false;
        }
        if (!s.admitted) {
            s.send(QJsonObject{{"type", "denied"}, {"what", "login"}, {"why", QStringLiteral("Give the password to listen.")}});
            return false;
        }
        switch (m.type) {
        case PageMessage::Take:
            // Being admitted is not enough: where a password is set, each take needs it again. It
            // is checked before the desk, so a wrong one is not told whether control is held.
            if (access_.controlNeedsPassword() && !webpass::verifyPassword(m.password, access_.passwordHash))
                return true;
            if (!desk_.take(s.id)) {
                s.send(QJsonObject{{"type", "denied"}, {"what", "control"}, {"why", heldByOtherText()}});
                return false;
            }
            // Sent at once rather than through the timer, so all admitted pages see the new holder
            // right away.
            broadcastState();
            emit controlChanged(true);
            return false;
        case PageMessage::Release:
            if (desk_.release(s.id)) {
                broadcastState();
                emit controlChanged(false);
            }
            return false;
        case PageMessage::Audio:
            s.audio = m.on;
            return false;
        case PageMessage::Command:
            runCommand(s, m.command, m.args);
            return false;
        // Handled before the switch; the case is here so that every type is named.
        case PageMessage::Login:
            break;
        }
        return false;
    }();
    if (!wrongOnce) return;
    s.send(QJsonObject{{"type", "denied"},
                       {"what", m.type == PageMessage::Login ? "login" : "control"},
                       {"why", wrongPasswordText()}});
    // Three wrong passwords on one connection end it.
    if (++s.failures >= 3) s.drop(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("wrong password"));
}

void WebServer::runCommand(Session& s, const QString& name, const QStringList& args) {
    // Holds the session by reference and so serves only the refusals sent before this function
    // returns; the gate's callbacks use the QPointer instead.
    auto refused = [&s, name](const QString& why) {
        s.send(QJsonObject{{"type", "refused"}, {"command", name}, {"why", why}});
    };
    if (!desk_.controls(s.id)) return refused(notInControlText());
    if (const QString no = checkPageCommand(d_->table, name, args); !no.isEmpty()) return refused(no);
    // Cannot be null after the check above. It points into d_->table, which lives as long as the
    // server, so the waiting work may keep it.
    const commands::Command* c = d_->table.find(name);
    const commands::Args checked = c->check(args);

    GateAction a = gate::command(QStringLiteral("Web page: %1").arg(name));
    a.owner = &s;
    a.reportSilence = false;
    a.tell = [](const QString&) {};  // the page hears of a refusal in its reply
    // The page may leave while the command waits. The id is enough to ask the desk, and the
    // pointer turns null when the session is deleted.
    const int id = s.id;
    QPointer<Session> session(&s);
    rx_.link().gate().submit(
        a,
        [this, c, checked, id] {
            // Control may have gone while the command waited.
            if (!desk_.controls(id)) return;
            if (c->name == QLatin1String("tune")) {
                // As the desktop's box A: tune, then show what the receiver holds.
                rx_.TuneTo(checked.number(QStringLiteral("KHZ")));
                rx_.panel().setText(PanelControl::FreqA, numtext::frequencyText(rx_.ReadFrequency()));
                return;
            }
            commands::CommandContext ctx{[this]() -> Receiver& { return rx_; }, d_->prompter, d_->clock, 0};
            // The reply text is collected and dropped; the page sees the effect in the next state
            // message.
            commands::CollectReply reply;
            c->run(ctx, checked, reply);
        },
        [this, session, name, id](const GateOutcome& o) {
            // The page is gone, so there is nobody to answer.
            if (!session) return;
            switch (o.status) {
            case GateOutcome::Done:
                // Done also covers work that returned early because control was lost, so the desk
                // is asked again before the page is told "done".
                if (!desk_.controls(id)) session->send(QJsonObject{{"type", "refused"}, {"command", name}, {"why", notInControlText()}});
                else session->send(QJsonObject{{"type", "done"}, {"command", name}});
                break;
            case GateOutcome::Silent:
                session->send(QJsonObject{{"type", "refused"}, {"command", name}, {"why", receiverSilentMessage()}});
                break;
            default:
                session->send(QJsonObject{{"type", "refused"},
                                          {"command", name},
                                          {"why", o.notice.isEmpty() ? QStringLiteral("The receiver is busy.") : o.notice}});
                break;
            }
            // Follows refusals too, so the page gets the panel's real values back after a change
            // that did not happen.
            scheduleState();
        });
}

void WebServer::updateSMeterTimer() {
    bool anyone = false;
    for (Session* s : d_->sessions) anyone = anyone || s->admitted;
    // Starting only a stopped timer keeps a newcomer from delaying the next reading for the
    // others.
    if (anyone && !d_->smeter.isActive()) d_->smeter.start();
    if (!anyone) d_->smeter.stop();
}

void WebServer::readSMeter() {
    // A deferred reading with a key: asked while the receiver is busy, it
    // waits, and a later tick joins the waiting one instead of piling up.
    GateAction a = gate::deferred(QStringLiteral("Web page S-meter"), QStringLiteral("web-smeter"));
    a.owner = this;
    a.reportSilence = false;
    a.tell = [](const QString&) {};
    rx_.link().gate().run(a, [self = QPointer<WebServer>(this)] {
        // The reading may run long after it was asked for, when the server is already deleted.
        if (!self) return;
        const float level = self->rx_.ReadSignalLevel();
        // Rounded to one decimal as text first: a float 5.2 turned straight into a double would go
        // out as about 5.1999998.
        const QJsonObject o{{"type", "smeter"}, {"s", numtext::format(level, u"0.0").trimmed().toDouble()}};
        const QList<Session*> open = self->d_->sessions;
        for (Session* s : open)
            if (s->admitted) s->send(o);
    });
    updateSMeterTimer();
}

void WebServer::sendAudio(const QByteArray& packet) {
    const QList<Session*> open = d_->sessions;
    // Each packet is coded once and shared; the session itself decides whether its page gets it.
    for (Session* s : open) s->sendAudio(packet);
}

}  // namespace web
