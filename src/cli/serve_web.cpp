/*
 * Turns the serve command's web flags into a running web server on one receiver. start() goes from
 * cheap checks to lasting effects: it parses the addresses and reads the password file, then asks
 * the receiver for its state, then listens, and opens the sound input last, so a malformed address
 * or an unreadable password file ends the command before the receiver is asked anything. The sound
 * input and the Icecast feed are created with the server as their parent, so the one object handed
 * back holds the whole setup together.
 */
#include "cli/serve_web.h"

#include "audio/audio_input.h"
#include "link/receiver.h"
#include "link/receiver_gate.h"
#include "net/listen_address.h"
#include "web/icecast_feed.h"
#include "web/opus_stream.h"
#include "web/web_password.h"
#include "web/web_server.h"

#include <QTextStream>

using namespace commands;

namespace serveweb {

namespace {

// These names are shared by arguments(), which declares the flags, and by wanted() and start(),
// which look them up.
const QString Web = QStringLiteral("--web");
const QString PasswordFile = QStringLiteral("--web-password-file");
const QString Cert = QStringLiteral("--cert");
const QString Key = QStringLiteral("--key");
const QString Input = QStringLiteral("--input");
const QString Icecast = QStringLiteral("--icecast");

// The take function only checks the word: the parsed address and the error text are dropped, and
// start() parses the same text again to fill setup.at.
Argument webAddressArg() {
    Argument a;
    a.name = QStringLiteral("[ADDR:]PORT");
    a.accepts = QStringLiteral("a port, ADDR:PORT or [ADDR]:PORT");
    a.take = [](const QString& w) -> std::optional<ArgValue> {
        rigctl::ListenAddress at;
        QString error;
        if (!rigctl::parseListenAddress(w, &at, &error)) return std::nullopt;
        return ArgValue{w, 0, -1};
    };
    return a;
}

// The feed to Icecast beside the page: the same sound, the receiver's
// frequency and mode as its title. Its state goes to standard error,
// naming the server without the password.
void startIcecast(web::WebServer& server, Receiver& rx, const web::IcecastTarget& target, int rate, int channels) {
    // The server is passed as parent, so the feed ends with it.
    auto* feed = new web::IcecastFeed(target, rate, channels, &server);
    QObject::connect(server.audioStream(), &web::OpusStream::pcmRead, feed, &web::IcecastFeed::feed);
    // Holds the receiver by reference, so the receiver must outlive the feed. A frequency text
    // "7100" with the mode "AM" gives "7100 kHz AM"; an empty mode leaves no trailing space, and
    // an empty frequency gives an empty title, whatever the mode.
    auto title = [feed, &rx] {
        const QString f = rx.panel().text(PanelControl::FreqA).trimmed();
        const QString m = rx.panel().text(PanelControl::Md).trimmed();
        feed->setTitle(f.isEmpty() ? QString() : (f + QStringLiteral(" kHz ") + m).trimmed());
    };
    title();
    // With feed as the context object, Qt drops the connection when the feed is destroyed, so the
    // lambda never runs on a dead pointer.
    QObject::connect(&rx.panel(), &FrontPanel::changed, feed, title);
    QObject::connect(feed, &web::IcecastFeed::statusChanged, feed, [feed] {
        QTextStream(stderr) << "lumivale-ctl: " << feed->statusText() << Qt::endl;
    });
    feed->attach(nullptr);
}

}  // namespace

std::vector<Argument> arguments() {
    return {flagWithValue(Web, webAddressArg()), flagWithValue(PasswordFile, textArg(QStringLiteral("FILE"))),
            flagWithValue(Cert, textArg(QStringLiteral("FILE"))), flagWithValue(Key, textArg(QStringLiteral("FILE"))),
            flagWithValue(Input, textArg(QStringLiteral("NAME"))), flagWithValue(Icecast, textArg(QStringLiteral("URL")))};
}

bool wanted(const Args& a) { return a.has(Web); }

std::unique_ptr<QObject> start(Receiver& rx, const Args& a, Reply& reply) {
    web::WebSetup setup;
    QString error;
    web::IcecastTarget icecast;
    if (a.has(Icecast) && !web::parseIcecastUrl(a.text(Icecast), &icecast, &error)) throw CommandFailed{error};
    if (!rigctl::parseListenAddress(a.text(Web), &setup.at, &error)) throw CommandFailed{error};
    if (a.has(PasswordFile)) {
        QString password;
        if (!webpass::readPasswordFile(a.text(PasswordFile), &password, &error)) throw CommandFailed{error};
        // Only the hash goes into the setup; the password itself ends with this block.
        setup.passwordHash = webpass::hashPassword(password);
    }
    setup.certFile = a.text(Cert);
    setup.keyFile = a.text(Key);

    // The page opens on the receiver's own state: its filters and status.
    const GateOutcome read = rx.link().gate().run(gate::command(QStringLiteral("Status")), [&rx] {
        // The filter widths are read before they are applied, and all three steps run as one job
        // of the gate.
        rx.ReadFilterBandwidths();
        rx.ApplyFilterBandwidths();
        rx.RefreshStatus();
    });
    if (read.status == GateOutcome::Silent) throw CommandFailed{receiverSilentMessage()};

    auto server = std::make_unique<web::WebServer>(rx);
    if (!server->listen(setup, &error)) throw CommandFailed{error};
    if (const QString warning = server->warningText(); !warning.isEmpty()) QTextStream(stderr) << warning << Qt::endl;

    // The page's audio: the input named, else the system's default input
    // when there is one (without it the page serves the panel alone).
    auto input = std::make_unique<AudioInput>(server.get());
    if (input->open(a.text(Input), 1, &error)) {
        // Rate and channels come from the format the input really opened with, and the Icecast
        // feed below gets the same two values.
        if (!server->setAudioSource(input->device(), input->format().sampleRate, input->format().channels, &error))
            throw CommandFailed{error};
        QObject::connect(input.get(), &AudioInput::lost, [](const QString& why) {
            QTextStream(stderr) << "lumivale-ctl: the sound input is gone (" << why << "); the page goes on without audio"
                                << Qt::endl;
        });
        if (a.has(Icecast)) startIcecast(*server, rx, icecast, input->format().sampleRate, input->format().channels);
        // The server owns the input from here on. Until this line a throw frees the input first,
        // as it was declared after the server, and a destroyed child leaves its parent's list, so
        // it is not deleted twice.
        input.release();
    } else if (a.has(Input) || a.has(Icecast)) {
        // Missing sound is an error only when a flag asked for it; error still holds the reason
        // open() gave.
        throw CommandFailed{error};
    } else {
        QTextStream(stderr) << "lumivale-ctl: no audio for the page: " << error << Qt::endl;
    }
    reply.add(Record{QStringLiteral("Serving the web page on ") + server->url(),
                     QJsonObject{{"web", server->url()}}});
    // The caller gets a plain QObject, whose virtual destructor is enough to take the server down.
    return server;
}

}  // namespace serveweb
