#pragma once
// The feed to an Icecast server, for more listeners than the program
// serves itself and for players that are not browsers: the same audio as
// Ogg Opus (libopusenc, 32 kbit/s mono) sent as the mount's source through
// libshout, with the frequency and mode in the stream's comments (a new
// chained stream whenever they change, which Icecast passes on as the
// title). When the server goes away the feed reconnects, waiting 1, 2, 4
// ... up to 60 seconds between tries. The source password is used for the
// connection only: every text the feed shows names the address without it.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <vector>

class QIODevice;
struct shout;
struct OggOpusEnc;

namespace web {

struct IcecastTarget {
    QString host;
    quint16 port = 8000;
    QString user = QStringLiteral("source");
    QString password;
    QString mount;  // "/radio.opus"
    // "http://source@host:8000/radio.opus": the address with no password.
    QString shownUrl() const;
};

// http://source:PASSWORD@HOST:PORT/MOUNT. The error never repeats the
// password.
bool parseIcecastUrl(const QString& url, IcecastTarget* out, QString* error);

class IcecastFeed : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxBackoffMs = 60000;
    static constexpr qint64 MaxQueuedBytes = 24 * 1024;  // unsent beyond this (six seconds): the server is gone

    IcecastFeed(const IcecastTarget& target, int inputRate, int inputChannels, QObject* parent = nullptr);
    ~IcecastFeed() override;

    // Reads 16-bit PCM from the device; connects at once.
    void attach(QIODevice* pcm);
    // Takes PCM read elsewhere (the device another reader drains); with
    // attach(nullptr) first, to connect.
    void feed(const QByteArray& pcm);
    // The stream's title: "9410.00 kHz AM" (the station where known).
    void setTitle(const QString& title);
    bool connected() const { return state_ == State::Streaming; }
    // "Icecast: streaming to http://source@host:8000/radio.opus", or why not.
    QString statusText() const;
    int reconnects() const { return reconnects_; }
    void setFirstBackoffMs(int ms) { firstBackoffMs_ = ms; }

signals:
    void statusChanged();

private:
    enum class State { Idle, Connecting, Streaming, Waiting };
    static int writePage(void* self, const unsigned char* data, int len);
    static int closeStream(void* self);
    void connectNow();
    void poll();
    void startStream();
    void lost(const QString& why);
    void readDevice();
    void closeAll();

    IcecastTarget target_;
    int inputRate_;
    int channels_;
    shout* shout_ = nullptr;
    OggOpusEnc* enc_ = nullptr;
    State state_ = State::Idle;
    QString why_;
    QString title_;
    bool titleChanged_ = false;
    QTimer poll_;
    QTimer retry_;
    int backoffMs_ = 1000;
    int firstBackoffMs_ = 1000;
    int reconnects_ = 0;
    QPointer<QIODevice> device_;
    QByteArray partial_;
    bool sendFailed_ = false;
};

}  // namespace web
