#pragma once
// The web server: the receiver's front panel and its audio in a browser.
// HTTP through Qt HTTP Server (the page, its script and style, from the
// program's resources), behind the front door that checks every request;
// each page talks over one WebSocket (web_protocol.h). Every command from
// a page runs as one receiver action through the gate; the S-meter is a
// deferred reading with a key of its own, so readings asked while the
// receiver is busy join into one. What the desktop changes reaches the
// pages through the front panel's change signal.

#include "net/listen_address.h"
#include "web/web_protocol.h"

#include <QJsonArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class Receiver;
class QIODevice;

namespace web {

inline constexpr quint16 DefaultPort = 8073;

struct WebSetup {
    rigctl::ListenAddress at{QHostAddress(QHostAddress::LocalHost), DefaultPort};
    QString passwordHash;  // empty: no password (then loopback only)
    QString certFile;      // PEM; with keyFile, the page is served over https/wss
    QString keyFile;
};

// Why a setup cannot serve, or empty: an address beyond this computer
// without a password, a certificate without its key.
QString setupRefusal(const WebSetup& setup);

class WebServer : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxListeners = 32;
    // A listener whose audio piles up unsent past this is dropped (about
    // seven seconds of audio): a slow client costs only its own connection.
    static constexpr qint64 MaxUnsentBytes = 32 * 1024;
    static constexpr int SMeterMs = 250;
    static constexpr int PingMs = 15000;  // a page that answers no ping for two of these is closed
    static constexpr int MaxMessageBytes = 4096;

    explicit WebServer(Receiver& rx, QObject* parent = nullptr);
    ~WebServer() override;

    // Starts serving; false with *error naming the address and the cause.
    bool listen(const WebSetup& setup, QString* error);
    void close();
    bool isListening() const;
    QString addressText() const;  // "127.0.0.1:8073"
    QString url() const;          // "http://127.0.0.1:8073/"
    quint16 port() const;
    bool tls() const { return tls_; }
    // Listening beyond this computer: the warning to print and to show in
    // the status line, else empty.
    QString warningText() const;

    int listenerCount() const;
    // Whether a page's listener holds control now.
    bool pageHoldsControl() const { return desk_.holder() != 0; }
    // The desktop takes control back from the page's listener.
    void takeControlBack();

    // The audio the pages hear: 16-bit PCM from `pcm` (not owned) at the
    // rate and channels given. False with *error when it cannot be coded.
    bool setAudioSource(QIODevice* pcm, int sampleRate, int channels, QString* error);
    // The coder of that audio (its pcmRead gives the sound to others), or null.
    class OpusStream* audioStream() const;

    // The lists the page offers to tune from: each entry {"label","khz"}.
    using Listing = std::function<QJsonArray()>;
    void setListings(Listing onAir, Listing memories);

    // What the front door refused lately (tests and the log).
    int refusedAtDoor() const { return refusedAtDoor_; }

signals:
    void listenersChanged(int count);
    void controlChanged(bool pageHoldsControl);
    void doorRefused(const QString& why);

private:
    class Session;
    void acceptSockets();
    void sessionEnded(Session* s);
    void broadcastState(const QString& note = QString());
    void scheduleState();
    void readSMeter();
    void sendAudio(const QByteArray& packet);
    void updateSMeterTimer();
    QJsonObject helloMessage(const Session& s) const;
    QJsonObject stateMessage(const Session& s, const QString& note) const;
    QJsonObject listsMessage() const;
    void handle(Session& s, const PageMessage& m);
    void runCommand(Session& s, const QString& name, const QStringList& args);

    struct Private;
    std::unique_ptr<Private> d_;
    Receiver& rx_;
    Access access_;
    ControlDesk desk_;
    bool tls_ = false;
    int nextId_ = 1;
    int refusedAtDoor_ = 0;
};

}  // namespace web
