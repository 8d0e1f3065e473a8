#include "web/icecast_feed.h"

#include <QIODevice>
#include <QUrl>
#include <opus/opusenc.h>
#include <shout/shout.h>

#include <algorithm>
#include <csignal>
#include <mutex>

namespace web {

namespace {

void initShoutOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        shout_init();
        // libshout writes to its socket without MSG_NOSIGNAL: a server that
        // went away would end the program with SIGPIPE instead of a failed
        // send the feed can answer with a reconnect.
        std::signal(SIGPIPE, SIG_IGN);
    });
}

}  // namespace

QString IcecastTarget::shownUrl() const {
    return QStringLiteral("http://%1@%2:%3%4").arg(user, host).arg(port).arg(mount);
}

bool parseIcecastUrl(const QString& text, IcecastTarget* out, QString* error) {
    auto fail = [&](const QString& why) {
        if (error) *error = QStringLiteral("--icecast: %1; give http://source:PASSWORD@HOST:PORT/MOUNT").arg(why);
        return false;
    };
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("http")) return fail(QStringLiteral("not an http address"));
    if (url.host().isEmpty()) return fail(QStringLiteral("no host"));
    if (url.password().isEmpty()) return fail(QStringLiteral("no source password"));
    if (url.path().size() < 2 || url.hasQuery() || url.hasFragment()) return fail(QStringLiteral("no mount"));
    IcecastTarget t;
    t.host = url.host();
    t.port = quint16(url.port(8000));
    t.user = url.userName().isEmpty() ? QStringLiteral("source") : url.userName();
    t.password = url.password();
    t.mount = url.path();
    *out = t;
    return true;
}

IcecastFeed::IcecastFeed(const IcecastTarget& target, int inputRate, int inputChannels, QObject* parent)
    : QObject(parent), target_(target), inputRate_(inputRate), channels_(inputChannels) {
    initShoutOnce();
    poll_.setInterval(50);
    connect(&poll_, &QTimer::timeout, this, &IcecastFeed::poll);
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &IcecastFeed::connectNow);
}

IcecastFeed::~IcecastFeed() { closeAll(); }

void IcecastFeed::attach(QIODevice* pcm) {
    device_ = pcm;
    if (pcm) connect(pcm, &QIODevice::readyRead, this, &IcecastFeed::readDevice);
    backoffMs_ = firstBackoffMs_;
    connectNow();
}

void IcecastFeed::setTitle(const QString& title) {
    if (title == title_) return;
    title_ = title;
    titleChanged_ = true;
}

QString IcecastFeed::statusText() const {
    switch (state_) {
    case State::Streaming: return QStringLiteral("Icecast: streaming to %1").arg(target_.shownUrl());
    case State::Connecting: return QStringLiteral("Icecast: connecting to %1").arg(target_.shownUrl());
    case State::Waiting:
        return QStringLiteral("Icecast: %1 (%2); trying again in %3 s")
            .arg(target_.shownUrl(), why_)
            .arg((backoffMs_ + 999) / 1000);
    case State::Idle: break;
    }
    return QString();
}

void IcecastFeed::connectNow() {
    closeAll();
    shout_ = shout_new();
    const QByteArray host = target_.host.toUtf8(), user = target_.user.toUtf8(), password = target_.password.toUtf8(),
                     mount = target_.mount.toUtf8();
    shout_set_host(shout_, host.constData());
    shout_set_port(shout_, target_.port);
    shout_set_user(shout_, user.constData());
    shout_set_password(shout_, password.constData());
    shout_set_mount(shout_, mount.constData());
    shout_set_protocol(shout_, SHOUT_PROTOCOL_HTTP);
    shout_set_content_format(shout_, SHOUT_FORMAT_OGG, SHOUT_USAGE_AUDIO, nullptr);
    shout_set_meta(shout_, SHOUT_META_NAME, "AR7030 (Lumivale)");
    shout_set_nonblocking(shout_, 1);
    state_ = State::Connecting;
    emit statusChanged();
    const int rc = shout_open(shout_);
    if (rc == SHOUTERR_SUCCESS || rc == SHOUTERR_CONNECTED) {
        startStream();
    } else if (rc == SHOUTERR_BUSY) {
        poll_.start();
    } else {
        // libshout's own text names the host, never the password.
        lost(QString::fromUtf8(shout_get_error(shout_)));
    }
}

void IcecastFeed::poll() {
    if (!shout_) return;
    const int rc = shout_get_connected(shout_);
    if (rc == SHOUTERR_BUSY) return;
    poll_.stop();
    if (rc == SHOUTERR_CONNECTED) startStream();
    else lost(QString::fromUtf8(shout_get_error(shout_)));
}

void IcecastFeed::startStream() {
    OggOpusComments* comments = ope_comments_create();
    if (!title_.isEmpty()) ope_comments_add(comments, "TITLE", title_.toUtf8().constData());
    ope_comments_add(comments, "ARTIST", "AR7030");
    static const OpusEncCallbacks callbacks{&IcecastFeed::writePage, &IcecastFeed::closeStream};
    int err = 0;
    enc_ = ope_encoder_create_callbacks(&callbacks, this, comments, inputRate_, 1, 0, &err);
    ope_comments_destroy(comments);
    if (!enc_ || err != OPE_OK) {
        enc_ = nullptr;
        lost(QStringLiteral("the Ogg Opus encoder did not start: %1").arg(QString::fromUtf8(ope_strerror(err))));
        return;
    }
    ope_encoder_ctl(enc_, OPUS_SET_BITRATE(32000));
    ope_encoder_ctl(enc_, OPE_SET_MUXING_DELAY(9600));  // pages of at most 200 ms, for a short delay
    titleChanged_ = false;
    sendFailed_ = false;
    state_ = State::Streaming;
    backoffMs_ = firstBackoffMs_;
    emit statusChanged();
}

int IcecastFeed::writePage(void* self, const unsigned char* data, int len) {
    auto* feed = static_cast<IcecastFeed*>(self);
    if (!feed->shout_ || feed->sendFailed_) return 1;
    const int rc = shout_send(feed->shout_, data, size_t(len));
    if ((rc != SHOUTERR_SUCCESS && rc != SHOUTERR_BUSY) || shout_queuelen(feed->shout_) > MaxQueuedBytes) {
        feed->sendFailed_ = true;
        return 1;
    }
    return 0;
}

int IcecastFeed::closeStream(void*) { return 0; }

void IcecastFeed::readDevice() {
    if (device_) feed(device_->readAll());
}

void IcecastFeed::feed(const QByteArray& pcm) {
    const QByteArray bytes = partial_ + pcm;
    if (state_ != State::Streaming || !enc_) {
        partial_.clear();
        return;
    }
    const qsizetype frameBytes = qsizetype(2) * channels_;
    const qsizetype whole = bytes.size() / frameBytes * frameBytes;
    partial_ = bytes.mid(whole);
    std::vector<opus_int16> mono(size_t(whole / frameBytes));
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    for (size_t i = 0; i < mono.size(); ++i) {
        int sum = 0;
        for (int c = 0; c < channels_; ++c) {
            const uchar* s = p + qsizetype(i) * frameBytes + 2 * c;
            sum += qint16(quint16(s[0]) | quint16(s[1]) << 8);
        }
        mono[i] = opus_int16(sum / channels_);
    }
    if (titleChanged_) {
        // A new chained stream carries the new title.
        OggOpusComments* comments = ope_comments_create();
        ope_comments_add(comments, "TITLE", title_.toUtf8().constData());
        ope_comments_add(comments, "ARTIST", "AR7030");
        ope_encoder_chain_current(enc_, comments);
        ope_comments_destroy(comments);
        titleChanged_ = false;
    }
    if (!mono.empty()) ope_encoder_write(enc_, mono.data(), int(mono.size()));
    if (shout_ && !sendFailed_) {
        // Lets the nonblocking connection send what is queued.
        if (shout_queuelen(shout_) > 0) {
            const int rc = shout_send(shout_, nullptr, 0);
            if (rc != SHOUTERR_SUCCESS && rc != SHOUTERR_BUSY) sendFailed_ = true;
        }
    }
    if (sendFailed_) lost(QString::fromUtf8(shout_ ? shout_get_error(shout_) : "the connection failed"));
}

void IcecastFeed::lost(const QString& why) {
    closeAll();
    why_ = why;
    ++reconnects_;
    state_ = State::Waiting;
    emit statusChanged();
    retry_.start(backoffMs_);
    backoffMs_ = std::min(backoffMs_ * 2, MaxBackoffMs);
}

void IcecastFeed::closeAll() {
    poll_.stop();
    if (enc_) {
        sendFailed_ = true;  // the drain's pages go nowhere when closing
        ope_encoder_destroy(enc_);
        enc_ = nullptr;
    }
    if (shout_) {
        shout_close(shout_);
        shout_free(shout_);
        shout_ = nullptr;
    }
}

}  // namespace web
