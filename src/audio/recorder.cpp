/*
 * Takes PCM bytes in blocks of any size, joins them into whole frames and writes them to part
 * files, split at splitFrames_ and cut off at frameLimit_. start() resets the counts and opens the
 * first part where planner_ says; pump() then hands what the source holds to feed(), which closes
 * and opens parts as they fill. A recording ends through finish(), or through fail() when a part
 * cannot be opened, written or closed.
 */
#include "audio/recorder.h"

#include <QIODevice>
#include <algorithm>
#include <cstring>

Recorder::Recorder(QObject* parent) : QObject(parent) {}

Recorder::~Recorder() {
    if (part_) closePart();
}

bool Recorder::start(QString* error) {
    frames_ = 0;
    files_.clear();
    partFrames_.clear();
    closedBytes_ = 0;
    carry_.clear();
    failure_.clear();
    limitTold_ = false;
    meter_ = LevelMeter();
    if (!planner_) {
        if (error) *error = QStringLiteral("The recording has nowhere to go.");
        return false;
    }
    // Set before the first part opens, so a slot called directly by partStarted already finds the
    // recorder running.
    running_ = true;
    if (!openPart(error)) {
        running_ = false;
        return false;
    }
    return true;
}

void Recorder::attach(QIODevice* source) {
    // Dropping the old connection first also keeps a source attached twice from calling pump()
    // twice for each signal.
    if (source_) source_->disconnect(this);
    source_ = source;
    if (source) connect(source, &QIODevice::readyRead, this, &Recorder::pump);
}

void Recorder::pump() {
    if (!source_ || !running_) return;
    char block[16384];
    for (;;) {
        const qint64 n = source_->read(block, sizeof block);
        if (n <= 0) break;
        if (!feed(block, n)) break;
    }
}

bool Recorder::feed(const char* data, qint64 bytes) {
    if (!running_) return false;
    const int fb = pcm_.bytesPerFrame();
    // A frame cut by the end of a block waits in carry_. In stereo, with 4 bytes a frame, a block
    // of 6 bytes writes one frame and keeps 2 bytes; the next 2 bytes complete the second frame.
    if (!carry_.isEmpty()) {
        const qint64 need = fb - carry_.size();
        const qint64 take = std::min(need, bytes);
        carry_.append(data, take);
        data += take;
        bytes -= take;
        if (carry_.size() < fb) return true;
        // Emptied before the inner call, which would otherwise enter this branch again.
        const QByteArray whole = std::exchange(carry_, QByteArray());
        if (!feed(whole.constData(), whole.size())) return false;
    }
    qint64 frames = bytes / fb;
    const qint64 rest = bytes - frames * fb;
    if (rest) carry_.append(data + frames * fb, rest);
    // With a limit of 1000 and 900 frames written, a block of 300 is cut to 100. The recorder
    // keeps running, but later blocks come to 0 frames and are dropped until finish().
    if (frameLimit_ > 0 && frames_ + frames >= frameLimit_) {
        frames = frameLimit_ - frames_;
        carry_.clear();
        if (!limitTold_) {
            limitTold_ = true;
            // Told once the frames below are written.
            QMetaObject::invokeMethod(this, &Recorder::lengthReached, Qt::QueuedConnection);
        }
    }
    if (frames <= 0) return true;

    samples_.resize(size_t(frames * pcm_.channels));
    std::memcpy(samples_.data(), data, size_t(frames * fb));  // 16-bit little-endian, as the input gives it
    meter_.feed(samples_.data(), qint64(samples_.size()));

    qint64 done = 0;
    while (done < frames) {
        if (!part_) {
            QString error;
            if (!openPart(&error)) {
                fail(error);
                return false;
            }
        }
        qint64 n = frames - done;
        // With a split at 1000 and 900 frames in the part, a block of 300 puts 100 here and 200 in
        // the next part on the next turn.
        if (splitFrames_ > 0) n = std::min(n, splitFrames_ - part_->frames());
        if (!part_->write(samples_.data() + done * pcm_.channels, n)) {
            // A failed write may have stored some of its frames, so the totals follow the part's
            // own count: from 5000 to 5200 adds 200.
            frames_ += part_->frames() - partFrames_.back();
            partFrames_.back() = part_->frames();
            fail(part_->error());
            return false;
        }
        done += n;
        frames_ += n;
        partFrames_.back() = part_->frames();
        // A full part closes at once; the next opens with the next frame,
        // so a recording that ends on a seam has no empty last part.
        if (splitFrames_ > 0 && part_->frames() >= splitFrames_ && !closePart()) {
            fail(QStringLiteral("%1 could not be finished; the disk may be full.").arg(files_.back()));
            return false;
        }
    }
    return true;
}

bool Recorder::finish() {
    // Fetches what the source still holds before the part closes. This can fail too, so failed()
    // is asked afterwards.
    if (running_) pump();
    bool ok = !failed();
    if (part_ && !closePart()) ok = false;
    running_ = false;
    if (source_) source_->disconnect(this);
    return ok;
}

qint64 Recorder::bytesOnDisk() const { return closedBytes_ + (part_ ? part_->bytesOnDisk() : 0); }

std::vector<qint64> Recorder::partFrames() const { return partFrames_; }

bool Recorder::openPart(QString* error) {
    // The planner gets the part's index, from 0, and the frame of the whole recording at which it
    // begins.
    const std::optional<Part> plan = planner_(int(files_.size()), frames_, error);
    if (!plan) return false;
    auto w = std::make_unique<SoundFileWriter>();
    if (!w->open(plan->path, format_, pcm_, plan->tags, error)) return false;
    // The lists grow only once the file is open, so a failed open leaves no entry behind.
    part_ = std::move(w);
    files_ << plan->path;
    partFrames_.push_back(0);
    emit partStarted(plan->path, int(files_.size()) - 1);
    return true;
}

bool Recorder::closePart() {
    const bool ok = part_->close();
    closedBytes_ += part_->bytesOnDisk();
    // Copied out because the writer is gone before the signal is sent; a slot then finds no part
    // open.
    const QString path = part_->path();
    const qint64 n = part_->frames();
    part_.reset();
    emit partFinished(path, n);
    return ok;
}

void Recorder::fail(const QString& reason) {
    if (!running_) return;
    // Cleared first, so a slot that calls feed() during the closing is refused, and a second fault
    // cannot replace the first reason.
    running_ = false;
    failure_ = reason;
    if (part_) closePart();
    if (source_) source_->disconnect(this);
    emit stoppedOnFault(reason);
}
