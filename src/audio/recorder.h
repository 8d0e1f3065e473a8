#pragma once
// The recorder core: takes 16-bit PCM from any QIODevice (the sound input,
// or a QBuffer in a test) or from feed(), and writes it into sound files,
// split into parts of a fixed number of frames when asked. Every frame fed
// goes into exactly one part: the parts' frame counts add up to the frames
// fed, with no sample lost or doubled at a seam.
//
// Where each part goes is asked of a planner as the part begins (its index
// and first frame), so names and tags can carry the part's own start time.
// A fault (a part that cannot be created, a write that fails) stops the
// recorder: the part written so far is closed, valid, and failed() says why.

#include "audio/audio_level.h"
#include "audio/pcm_format.h"
#include "audio/sound_file.h"

#include <QObject>
#include <QIODevice>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QIODevice;

class Recorder : public QObject {
    Q_OBJECT
public:
    struct Part {
        QString path;
        SoundTags tags;
    };
    // Gives the path and tags of part `index` (0, 1, ...) that begins at
    // frame `startFrame` of the recording; empty, with *error, when there is
    // nowhere to put it.
    using Planner = std::function<std::optional<Part>(int index, qint64 startFrame, QString* error)>;

    explicit Recorder(QObject* parent = nullptr);
    ~Recorder() override;

    void setPcmFormat(const PcmFormat& f) { pcm_ = f; }
    PcmFormat pcmFormat() const { return pcm_; }
    void setSoundFormat(SoundFormat f) { format_ = f; }
    SoundFormat soundFormat() const { return format_; }
    // Frames a part holds before the next begins; 0: one part.
    void setSplitFrames(qint64 frames) { splitFrames_ = frames; }
    void setPlanner(Planner p) { planner_ = std::move(p); }
    // Frames to record in all; what comes after is dropped and
    // lengthReached() is emitted once. 0: no limit.
    void setFrameLimit(qint64 frames) { frameLimit_ = frames; }

    // Opens the first part. False, with *error, when it cannot be created.
    bool start(QString* error);
    // Reads whatever `source` delivers as it arrives (readyRead).
    void attach(QIODevice* source);
    // Writes these bytes (a partial frame waits for its rest). False once
    // the recorder has stopped on a fault.
    bool feed(const char* data, qint64 bytes);
    // Reads all the attached source has now.
    void pump();
    // Takes what the source still holds, closes the last part and stops.
    // False when the recording had failed or the last part could not be
    // finished.
    bool finish();

    bool running() const { return running_; }
    bool failed() const { return !failure_.isEmpty(); }
    QString failure() const { return failure_; }

    // Frames written in all parts so far.
    qint64 frames() const { return frames_; }
    qint64 elapsedMs() const { return pcm_.msFor(frames_); }
    // Bytes on disk in all parts so far.
    qint64 bytesOnDisk() const;
    // The parts begun so far, first to last, and the frames of each.
    QStringList files() const { return files_; }
    std::vector<qint64> partFrames() const;

    // The level of what was written since the last take (for a meter).
    AudioLevel takeLevel() { return meter_.take(); }

signals:
    void partStarted(const QString& path, int index);
    void partFinished(const QString& path, qint64 frames);
    // The frame limit is reached (the recorder still runs until finish()).
    void lengthReached();
    // The recording stopped on a fault; its files are closed and valid.
    void stoppedOnFault(const QString& reason);

private:
    bool openPart(QString* error);
    bool closePart();
    void fail(const QString& reason);

    PcmFormat pcm_;
    SoundFormat format_ = SoundFormat::Wav;
    qint64 splitFrames_ = 0;
    Planner planner_;
    QPointer<QIODevice> source_;
    std::unique_ptr<SoundFileWriter> part_;
    QStringList files_;
    std::vector<qint64> partFrames_;
    qint64 closedBytes_ = 0;
    qint64 frames_ = 0;
    qint64 frameLimit_ = 0;
    bool limitTold_ = false;
    QByteArray carry_;             // a partial frame waiting for its rest
    std::vector<qint16> samples_;  // conversion room
    LevelMeter meter_;
    QString failure_;
    bool running_ = false;
};
