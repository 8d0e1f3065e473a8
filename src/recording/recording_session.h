#pragma once
// One recording, from start to stop: the sound input, the recorder, the
// sidecar readings, the disk and input watches. The desktop's Record
// button, lumivale-ctl record, the network server's AOS/LOS and the
// recording schedule all start and stop recordings through this object.
//
//   RecordingSession s;
//   s.setReceiver(&rx);                       // for the sidecar; optional
//   RecordingRequest r; r.folder = ...; r.kHz = 9410; r.mode = "AM";
//   if (!s.start(r, &error)) tell(error);     // nothing started; error says why
//   ... levelChanged / progress while it runs ...
//   s.stop();                                 // or it stops by itself:
//   stopped(reason, message)                  // the files are closed and valid
//
// It refuses to start with less than 200 MB free in the folder and stops
// below 50 MB; it stops when the input is gone, when a file cannot be
// written, when the receiver falls silent during a sidecar reading, and
// when the asked length is reached (exactly that many samples).

#include "audio/audio_input.h"
#include "audio/audio_level.h"
#include "audio/recorder.h"
#include "audio/sound_file.h"
#include "recording/recording_name.h"
#include "recording/sidecar.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

class Receiver;
class Clock;

struct RecordingRequest {
    QString input;          // the input's name; empty: the system's default
    int channels = 1;       // 1 mono, 2 stereo
    SoundFormat format = SoundFormat::Wav;
    // Where the files go: `path` names the first part's file (later parts
    // get _2, _3 ... before the suffix); else a name from `nameTemplate`
    // in `folder`.
    QString path;
    QString folder;
    QString nameTemplate = recname::DefaultTemplate;
    int splitMinutes = 60;  // a new part every so many minutes; 0: never
    bool sidecar = true;
    qint64 durationMs = 0;  // stop after this much sound; 0: when asked
    // What the recording is of, as known at its start.
    double kHz = 0;
    QString mode;
    QString station;
};

enum class StopReason {
    Asked,         // stop() from the listener, a command, LOS, the schedule
    LengthReached, // the asked length is recorded
    DiskFull,      // less than 50 MB left, or a write failed
    InputLost,     // the sound input is gone
    ReceiverSilent,// the receiver did not answer a sidecar reading
    ProgramEnding, // the program ends (or was told to)
};
// Whether a stop is a fault (the recording was cut short).
bool isFault(StopReason r);

class RecordingSession : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 MinFreeToStart = 200LL * 1024 * 1024;
    static constexpr qint64 MinFreeWhileRecording = 50LL * 1024 * 1024;
    static constexpr int TickMs = 100;  // level and progress ten times a second

    explicit RecordingSession(QObject* parent = nullptr);
    ~RecordingSession() override;  // stops as ProgramEnding

    // The receiver the sidecar reads (through its gate); none: no sidecar.
    void setReceiver(Receiver* rx) { rx_ = rx; }
    // The clock for start times (default: the system's).
    void setClock(Clock* clock) { clock_ = clock; }
    // Free bytes at a folder (tests replace the disk's own figure).
    void setFreeSpaceProbe(std::function<qint64(const QString&)> probe) { freeSpace_ = std::move(probe); }
    static qint64 diskFreeBytes(const QString& folder);
    // Tests shorten the input's presence check.
    void setInputWatchMs(int ms) { input_.setWatchIntervalMs(ms); }

    // Starts a recording. False, with *error saying why (naming the inputs
    // that exist when the input is missing), when nothing was started: a
    // recording under way, a folder that cannot be written, too little
    // space, no such input, no usable format, a file that cannot be made.
    bool start(const RecordingRequest& request, QString* error);
    // Stops and closes the files; stopped() follows. Nothing when not recording.
    void stop(StopReason reason = StopReason::Asked, const QString& message = QString());

    bool recording() const { return recording_; }
    const RecordingRequest& request() const { return request_; }
    PcmFormat pcmFormat() const { return recorder_.pcmFormat(); }
    QDateTime startUtc() const { return startUtc_; }
    qint64 elapsedMs() const { return recorder_.elapsedMs(); }
    qint64 frames() const { return recorder_.frames(); }
    qint64 bytesOnDisk() const { return recorder_.bytesOnDisk(); }
    QStringList files() const { return recorder_.files(); }
    QString currentFile() const { return files().isEmpty() ? QString() : files().back(); }
    // The last stop's reason and what was said about it.
    StopReason lastReason() const { return lastReason_; }
    QString lastMessage() const { return lastMessage_; }

    // The text for a stop: "Recording stopped: the disk is full ..." etc.
    static QString stopText(StopReason reason, const QString& detail);

    // Runs one tick now (tests call it instead of waiting).
    void tick();
    // Takes one sidecar reading now (tests call it instead of waiting).
    void readSidecar();

signals:
    void started(const QString& path);
    void partStarted(const QString& path, int index);
    void levelChanged(const AudioLevel& level);
    void progress(qint64 elapsedMs, qint64 bytes);
    // The recording has stopped; its files are closed and valid.
    void stopped(StopReason reason, const QString& message);

private:
    std::optional<Recorder::Part> planPart(int index, qint64 startFrame, QString* error);
    void onPartStarted(const QString& path, int index);
    void sidecarReading(double kHz, float sUnits, const QDateTime& at);
    QDateTime nowUtc() const;
    qint64 freeBytes(const QString& folder) const;

    Receiver* rx_ = nullptr;
    Clock* clock_ = nullptr;
    std::function<qint64(const QString&)> freeSpace_;
    AudioInput input_;
    Recorder recorder_;
    Sidecar sidecar_;
    QTimer ticker_;
    RecordingRequest request_;
    QString folder_;
    QDateTime startUtc_;
    qint64 frameLimit_ = 0;
    int ticks_ = 0;
    bool recording_ = false;
    bool stopping_ = false;
    StopReason lastReason_ = StopReason::Asked;
    QString lastMessage_;
};
