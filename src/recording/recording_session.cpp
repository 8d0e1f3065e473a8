/*
 * Runs a recording from the first checks to the closed files. start() tests the folder and the
 * space, opens the input, sets up the recorder and starts a timer; each tick() then moves sound
 * into the file, reports level and progress, and once a second checks the disk and asks for a
 * sidecar reading. Every way of ending, whether asked for or caused by a fault, goes through
 * stop(), which closes everything before it emits stopped. The recorder calls back into planPart()
 * for the path and tags of a part.
 */
#include "recording/recording_session.h"

#include "common/clock.h"
#include "link/receiver.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>

bool isFault(StopReason r) {
    return r == StopReason::DiskFull || r == StopReason::InputLost || r == StopReason::ReceiverSilent;
}

RecordingSession::RecordingSession(QObject* parent) : QObject(parent) {
    ticker_.setInterval(TickMs);
    connect(&ticker_, &QTimer::timeout, this, &RecordingSession::tick);
    recorder_.setPlanner([this](int index, qint64 startFrame, QString* error) { return planPart(index, startFrame, error); });
    connect(&recorder_, &Recorder::partStarted, this, &RecordingSession::onPartStarted);
    // Queued: the recorder is mid-write when it tells these.
    connect(&recorder_, &Recorder::lengthReached, this, [this] { stop(StopReason::LengthReached); }, Qt::QueuedConnection);
    connect(&recorder_, &Recorder::stoppedOnFault, this, [this](const QString& why) { stop(StopReason::DiskFull, why); },
            Qt::QueuedConnection);
    connect(&input_, &AudioInput::lost, this, [this](const QString& why) { stop(StopReason::InputLost, why); });
}

// The members still exist while this body runs, so a recording under way is drained and closed
// like any other.
RecordingSession::~RecordingSession() { stop(StopReason::ProgramEnding); }

qint64 RecordingSession::diskFreeBytes(const QString& folder) {
    QStorageInfo info(folder);
    info.refresh();
    // -1 means the figure is not known. Callers test for free >= 0 first, so an unknown figure
    // neither refuses nor stops a recording.
    return info.isValid() ? info.bytesAvailable() : -1;
}

qint64 RecordingSession::freeBytes(const QString& folder) const {
    return freeSpace_ ? freeSpace_(folder) : diskFreeBytes(folder);
}

QDateTime RecordingSession::nowUtc() const {
    const QDateTime t = clock_ ? clock_->now() : SystemClock().now();
    return t.toUTC();
}

namespace {
// Whole units of 1024 * 1024 bytes, rounded down: one byte short of the 200 needed to start reads
// 199, so the refusal does not contradict itself.
QString megabytes(qint64 bytes) { return QString::number(bytes / (1024 * 1024)); }
}  // namespace

// The cheap checks come before the input is opened, so a refusal there leaves nothing to undo.
// request_ and folder_ are set before them and keep the values of a refused request.
bool RecordingSession::start(const RecordingRequest& request, QString* error) {
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (recording_) return fail(QStringLiteral("A recording is under way: %1").arg(currentFile()));
    request_ = request;
    // A full path wins over the folder: its own directory is then the one that is made, probed and
    // watched for space.
    folder_ = request.path.isEmpty() ? request.folder : QFileInfo(request.path).absolutePath();
    if (folder_.isEmpty()) return fail(QStringLiteral("No folder for the recording is set."));
    if (!QFileInfo(folder_).isDir() && !QDir().mkpath(folder_))
        return fail(QStringLiteral("The recording folder %1 does not exist and cannot be made.").arg(QDir::toNativeSeparators(folder_)));
    {
        // Really creates a file instead of trusting the permission flags. The block ends the
        // probe's life, and QTemporaryFile removes its file with it.
        QTemporaryFile probe(QDir(folder_).filePath(QStringLiteral(".lumivale-XXXXXX")));
        if (!probe.open())
            return fail(QStringLiteral("The recording folder %1 cannot be written.").arg(QDir::toNativeSeparators(folder_)));
    }
    const qint64 free = freeBytes(folder_);
    if (free >= 0 && free < MinFreeToStart)
        return fail(QStringLiteral("Only %1 MB are free in %2; a recording needs %3 MB to start.")
                        .arg(megabytes(free), QDir::toNativeSeparators(folder_), megabytes(MinFreeToStart)));
    if (!request.path.isEmpty() && QFileInfo::exists(request.path))
        return fail(QStringLiteral("%1 exists already; it is not replaced.").arg(QDir::toNativeSeparators(request.path)));

    QString why;
    if (!input_.open(request.input, request.channels, &why)) return fail(why);
    // The format is the one the input was opened with, so these settings must follow open(). The
    // split and the limit below are counted in its frames.
    recorder_.setPcmFormat(input_.format());
    recorder_.setSoundFormat(request.format);
    // 60 minutes at 48000 frames a second are 172,800,000 frames. The cast comes first because a
    // 32-bit product would overflow from 746 minutes at that rate.
    recorder_.setSplitFrames(request.splitMinutes > 0 ? qint64(request.splitMinutes) * 60 * input_.format().sampleRate : 0);
    recorder_.setFrameLimit(request.durationMs > 0 ? input_.format().framesFor(request.durationMs) : 0);
    // Set before the recorder starts, because planPart() counts every part's start time from it.
    startUtc_ = nowUtc();
    lastMessage_.clear();
    if (!recorder_.start(&why)) {
        // recording_ is still false, so stop() would do nothing; the input has to be closed here.
        input_.close();
        return fail(why);
    }
    recorder_.attach(input_.device());
    recording_ = true;
    // Counting from zero puts the first disk check and reading on the tenth tick.
    ticks_ = 0;
    ticker_.start();
    emit started(currentFile());
    return true;
}

std::optional<Recorder::Part> RecordingSession::planPart(int index, qint64 startFrame, QString* error) {
    recname::Fields f;
    // A part's start is counted from the recorded frames and not from the clock: frame 172,800,000
    // at 48000 a second lies 3,600,000 ms in, so that part is tagged one hour after the first.
    f.startUtc = startUtc_.addMSecs(recorder_.pcmFormat().msFor(startFrame));
    f.kHz = request_.kHz;
    f.mode = request_.mode;
    f.station = request_.station;
    Recorder::Part p;
    p.tags = recname::tagsFor(f);
    const QString suffix = soundFormatSuffix(request_.format);
    if (!request_.path.isEmpty()) {
        // The named file; its later parts beside it as name_2, name_3 ...
        const QFileInfo fi(request_.path);
        if (index == 0) {
            // The path is used as given, since start() has refused a file that exists.
            p.path = fi.absoluteFilePath();
        } else {
            // Index 1 of "talk.wav" asks for "talk_2.wav"; if that is taken, freePath() goes on to
            // "talk_2_2.wav".
            p.path = recname::freePath(fi.absolutePath(), QStringLiteral("%1_%2").arg(fi.completeBaseName()).arg(index + 1),
                                       fi.suffix().isEmpty() ? QString() : u'.' + fi.suffix());
        }
    } else {
        // A template without time fields gives every part the same base name, and freePath() then
        // tells them apart by number.
        p.path = recname::freePath(folder_, recname::expand(request_.nameTemplate, f), suffix);
    }
    if (p.path.isEmpty()) {
        if (error) *error = QStringLiteral("No name could be made for the recording.");
        return std::nullopt;
    }
    return p;
}

void RecordingSession::onPartStarted(const QString& path, int index) {
    // Each part has its own sidecar, so the previous part's is closed first, even when no new one
    // is opened.
    sidecar_.close();
    if (request_.sidecar && rx_) {
        QString why;
        // A sidecar that cannot be made costs the readings, not the sound.
        sidecar_.open(Sidecar::pathFor(path), &why);
    }
    emit partStarted(path, index);
}

void RecordingSession::tick() {
    if (!recording_) return;
    recorder_.pump();
    emit levelChanged(recorder_.takeLevel());
    emit progress(recorder_.elapsedMs(), recorder_.bytesOnDisk());
    // With 100 ms ticks the remainder is zero on every tenth one.
    if (++ticks_ % (1000 / TickMs) != 0) return;
    // Once a second: the disk, and the sidecar's reading.
    const qint64 free = freeBytes(folder_);
    if (free >= 0 && free < MinFreeWhileRecording) {
        stop(StopReason::DiskFull, QStringLiteral("only %1 MB are free in %2").arg(megabytes(free), QDir::toNativeSeparators(folder_)));
        return;
    }
    readSidecar();
}

void RecordingSession::readSidecar() {
    // Also called from outside tick(), so it checks every condition itself.
    if (!recording_ || !rx_ || !request_.sidecar || !sidecar_.isOpen()) return;
    QPointer<RecordingSession> self(this);
    Receiver* rx = rx_;
    // Taken when the reading is asked for, not when the gate runs it.
    const QDateTime at = nowUtc();
    // A deferred reading with a key: asked again while one waits, it joins
    // it; it runs between the steps of a long operation and never inside
    // another action's wait, so the listener's and network clients' actions
    // go on between readings.
    GateAction action = gate::deferred(QStringLiteral("Recording"), QStringLiteral("recording-sidecar"));
    action.owner = this;
    action.reportSilence = false;
    // The action may run after this object is gone, so it reaches the session only through the
    // guarded pointer and tests it again after the reads.
    rx->link().gate().run(action, [self, rx, at] {
        double kHz = 0;
        float level = 0;
        try {
            kHz = rx->ReadFrequency();
            level = rx->ReadSignalLevel();
        } catch (const ReceiverSilent&) {
            if (self) self->stop(StopReason::ReceiverSilent);
            return;
        }
        if (self) self->sidecarReading(kHz, level, at);
    });
}

void RecordingSession::sidecarReading(double kHz, float sUnits, const QDateTime& at) {
    // A deferred reading can arrive after the stop, when the sidecar is closed.
    if (recording_) sidecar_.append(at, kHz, sUnits);
}

QString RecordingSession::stopText(StopReason reason, const QString& detail) {
    QString text;
    // There is no default case: a new StopReason needs its sentence here, or the text holds only
    // the detail.
    switch (reason) {
    case StopReason::Asked: text = QStringLiteral("Recording stopped."); break;
    case StopReason::LengthReached: text = QStringLiteral("Recording finished: the asked length is recorded."); break;
    case StopReason::DiskFull: text = QStringLiteral("Recording stopped: the disk is full."); break;
    case StopReason::InputLost: text = QStringLiteral("Recording stopped: the sound input is gone."); break;
    case StopReason::ReceiverSilent:
        text = QStringLiteral("Recording stopped: the receiver does not answer (power, cable, port?).");
        break;
    case StopReason::ProgramEnding: text = QStringLiteral("Recording stopped: the program ends."); break;
    }
    if (!detail.isEmpty()) text += u' ' + detail;
    return text;
}

void RecordingSession::stop(StopReason reason, const QString& message) {
    // stopping_ keeps a signal raised during the closing steps from starting a second stop,
    // because recording_ stays true until the files are closed.
    if (!recording_ || stopping_) return;
    stopping_ = true;
    ticker_.stop();
    // What the input still holds goes into the file before it closes.
    recorder_.pump();
    // Read after the last pump, so a write that fails while draining counts as well.
    const bool faulted = recorder_.failed();
    const QString failure = recorder_.failure();
    recorder_.finish();
    input_.close();
    sidecar_.close();
    recording_ = false;
    stopping_ = false;
    // A failed write outranks the given reason: a stop the listener asked for is then reported as
    // DiskFull, which isFault() counts as a fault.
    if (faulted && reason != StopReason::DiskFull) {
        reason = StopReason::DiskFull;
    }
    QString detail = message;
    if (faulted && detail.isEmpty()) detail = failure;
    // Stored before the signals, so a slot that asks for the last reason or message gets this
    // stop's.
    lastReason_ = reason;
    lastMessage_ = stopText(reason, detail);
    emit progress(recorder_.elapsedMs(), recorder_.bytesOnDisk());
    emit stopped(reason, lastMessage_);
}
