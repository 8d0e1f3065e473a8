/*
 * Finds a sound input by name, settles on a 16-bit format it supports and runs a QAudioSource on
 * it, whose QIODevice the reader pulls from. open() goes through find() and chooseFormat(), and a
 * failure at any step leaves the input closed. While it is open, the source's state change and the
 * timer's checkPresent() both look for a loss, and they share lostTold_ so that it is told once.
 * Neither closes the input; that is left to the owner.
 */
#include "audio/audio_input.h"

#include <QAudioSource>
#include <QMediaDevices>

#ifdef Q_OS_UNIX
#include <csignal>
#include <pthread.h>
#endif

namespace {

// The sound server's client runs a thread of its own, started at the first
// use of Qt Multimedia. SIGINT and SIGTERM must never land in it: the
// program handles them on its main thread to close a recording, and a
// signal that interrupts the client's socket calls can cost its
// connection. So that thread is started with both signals blocked.
void startSoundClient() {
    // The initialiser of a local static runs once, even when threads race to it, so later calls
    // leave the signal mask alone.
    static const bool started = [] {
#ifdef Q_OS_UNIX
        sigset_t stop, old;
        sigemptyset(&stop);
        sigaddset(&stop, SIGINT);
        sigaddset(&stop, SIGTERM);
        // A new thread inherits the mask of the thread that creates it, so the block must be in
        // place before the first Qt Multimedia call.
        pthread_sigmask(SIG_BLOCK, &stop, &old);
        (void)QMediaDevices::audioInputs();
        // Restores the saved mask instead of unblocking both signals, so one the caller had
        // blocked before stays blocked.
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
#else
        (void)QMediaDevices::audioInputs();
#endif
        return true;
    }();
    (void)started;
}

}  // namespace

namespace audioinputs {

QStringList names() {
    startSoundClient();
    QStringList out;
    for (const QAudioDevice& d : QMediaDevices::audioInputs()) out << d.description();
    return out;
}

std::optional<QAudioDevice> find(const QString& name) {
    startSoundClient();
    if (name.isEmpty()) {
        // Qt gives a null device when there is no default input; it becomes an empty result here,
        // so callers have one test for both ways of asking.
        const QAudioDevice d = QMediaDevices::defaultAudioInput();
        if (d.isNull()) return std::nullopt;
        return d;
    }
    // An exact match anywhere in the list wins over an earlier one that differs in case: with
    // "mic" and "Mic" listed, "Mic" gives the second. Among inputs with equal descriptions the
    // first is taken.
    const QList<QAudioDevice> all = QMediaDevices::audioInputs();
    for (const QAudioDevice& d : all)
        if (d.description() == name) return d;
    for (const QAudioDevice& d : all)
        if (d.description().compare(name, Qt::CaseInsensitive) == 0) return d;
    return std::nullopt;
}

QString listText() {
    const QStringList all = names();
    if (all.isEmpty()) return QStringLiteral("No sound input found.");
    return QStringLiteral("Inputs: %1.").arg(all.join(QStringLiteral(", ")));
}

std::optional<PcmFormat> chooseFormat(const QAudioDevice& device, int channels, QString* why) {
    // Any count but 2 becomes mono, so 0 or 6 gives 1.
    channels = channels == 2 ? 2 : 1;
    QAudioFormat f;
    f.setSampleFormat(QAudioFormat::Int16);
    f.setChannelCount(channels);
    f.setSampleRate(PcmFormat::PreferredRate);
    if (device.isFormatSupported(f)) return PcmFormat{PcmFormat::PreferredRate, channels};
    // Only the rate is taken from the preferred format: an input that prefers 44100 Hz float is
    // tried as 16-bit at 44100 Hz with the channels asked for.
    const int own = device.preferredFormat().sampleRate();
    if (own > 0) {
        f.setSampleRate(own);
        if (device.isFormatSupported(f)) return PcmFormat{own, channels};
    }
    if (why)
        *why = QStringLiteral("The sound input \"%1\" offers no 16-bit %2 format at 48 kHz or at its own rate.")
                   .arg(device.description(), channels == 2 ? QStringLiteral("stereo") : QStringLiteral("mono"));
    return std::nullopt;
}

}  // namespace audioinputs

AudioInput::AudioInput(QObject* parent) : QObject(parent) {
    watch_.setInterval(500);
    connect(&watch_, &QTimer::timeout, this, &AudioInput::checkPresent);
}

AudioInput::~AudioInput() { close(); }

bool AudioInput::open(const QString& name, int channels, QString* error) {
    // Comes before the lookup, so a failed open() also ends an input that was running before.
    close();
    const std::optional<QAudioDevice> d = audioinputs::find(name);
    if (!d) {
        if (error)
            *error = (name.isEmpty() ? QStringLiteral("There is no default sound input.")
                                     : QStringLiteral("There is no sound input \"%1\".").arg(name)) +
                     u' ' + audioinputs::listText();
        return false;
    }
    QString why;
    const std::optional<PcmFormat> f = audioinputs::chooseFormat(*d, channels, &why);
    if (!f) {
        if (error) *error = why;
        return false;
    }
    QAudioFormat qf;
    qf.setSampleFormat(QAudioFormat::Int16);
    qf.setChannelCount(f->channels);
    qf.setSampleRate(f->sampleRate);
    source_ = std::make_unique<QAudioSource>(*d, qf);
    // A fifth of a second of room: enough for a busy event loop, little delay.
    source_->setBufferSize(int(f->framesFor(200) * f->bytesPerFrame()));
    QIODevice* dev = source_->start();
    if (!dev || source_->error() != QAudio::NoError) {
        if (error) *error = QStringLiteral("The sound input \"%1\" cannot be opened.").arg(d->description());
        source_.reset();
        return false;
    }
    // Connected only after a good start, so a failure to start is reported through *error and not
    // also as lost().
    connect(source_.get(), &QAudioSource::stateChanged, this, [this](QAudio::State s) {
        if (s == QAudio::StoppedState && source_ && source_->error() != QAudio::NoError && !lostTold_) {
            lostTold_ = true;
            emit lost(QStringLiteral("The sound input \"%1\" failed.").arg(name_));
        }
    });
    device_ = dev;
    info_ = *d;
    format_ = *f;
    // The asked name may be empty or differ in case, so messages use the device's own description.
    name_ = d->description();
    lostTold_ = false;
    watch_.start();
    return true;
}

void AudioInput::close() {
    watch_.stop();
    if (source_) {
        // stop() changes the source's state, so the handler is taken off first.
        source_->disconnect(this);
        source_->stop();
        source_.reset();
    }
    device_ = nullptr;
}

void AudioInput::checkPresent() {
    if (!source_ || lostTold_) return;
    // Compared by id, because two inputs can have the same description.
    for (const QAudioDevice& d : QMediaDevices::audioInputs())
        if (d.id() == info_.id()) return;
    lostTold_ = true;
    emit lost(QStringLiteral("\"%1\" is no longer among the system's inputs.").arg(name_));
}
