/*
 * Writes a text file with one line for each complete minute, put together from four quarters
 * handed over at seconds 1, 16, 31 and 46. Each quarter adds a minimum and a maximum in tenths to
 * MinuteRecord, and the fourth one writes the line. A failed write ends the recording and returns
 * the error text; otherwise a hand-over returns nothing.
 */
#include "propagation/minute_record.h"

#include "common/numtext.h"
#include "common/text_file.h"

#include <QFile>
#include <cmath>

namespace propagation {

int recordValue(float level, bool* clamped) {
    // Single precision, as the level is kept: 8.75 gives 87, 9.5 gives 95.
    const float tenths = std::floor(level * 10.0f);
    int v;
    // Out-of-range values and NaN are caught before the cast, which is undefined for them. A level
    // of 120.0 becomes 1000 and is stored as 999; -0.05 floors to -1 and is stored as 0, as is
    // NaN. Both count as clamped.
    if (std::isnan(tenths) || tenths < 0.0f) v = -1;
    else if (tenths > 999.0f) v = 1000;
    else v = int(tenths);
    const bool held = v < 0 || v > 999;
    if (clamped) *clamped = held;
    return held ? (v < 0 ? 0 : 999) : v;
}

QString pairText(float minimum, float maximum, int* clamped) {
    bool c1 = false, c2 = false;
    const int lo = recordValue(minimum, &c1), hi = recordValue(maximum, &c2);
    // Adds to the caller's count, which must therefore start at a set value.
    if (clamped) *clamped += int(c1) + int(c2);
    return numtext::format(lo, u" 000") + numtext::format(hi, u" 000");
}

PropagationRecording::PropagationRecording() = default;
PropagationRecording::~PropagationRecording() = default;

bool PropagationRecording::start(const QString& path, const QString& name, const QStringList& header, QString* error) {
    // Any running recording ends first, even if the new file then cannot be opened.
    end();
    auto f = std::make_unique<QFile>(path);
    // Opened without text mode, so the "\r\n" of writeLine() is written unchanged on every
    // platform.
    if (!f->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error) *error = f->errorString();
        return false;
    }
    file_ = std::move(f);
    name_ = name;
    path_ = path;
    clamped_ = 0;
    pendingClamped_ = 0;
    MinuteRecord.clear();
    for (const QString& line : header) {
        if (!writeLine(line, error)) {
            end();
            return false;
        }
    }
    return true;
}

bool PropagationRecording::writeLine(const QString& line, QString* error) {
    // Each line goes to disk at once, so a run that ends unexpectedly keeps
    // every minute written so far.
    const QByteArray bytes = textfile::encode(line) + "\r\n";
    if (file_->write(bytes) != bytes.size() || !file_->flush()) {
        if (error) *error = file_->errorString();
        return false;
    }
    return true;
}

std::optional<QString> PropagationRecording::handOver(int hh, int mm, int ss, float minimum, float maximum) {
    if (!on()) return std::nullopt;
    int clamped = 0;
    const QString pair = pairText(minimum, maximum, &clamped);
    return handOverPair(hh, mm, ss, pair, clamped, false);
}

std::optional<QString> PropagationRecording::handOverGap(int hh, int mm, int ss) {
    if (!on()) return std::nullopt;
    // The quarter's place is kept, so the record's length still tells a
    // minute begun at second 1; the record itself is never written.
    return handOverPair(hh, mm, ss, QString(8, u' '), 0, true);
}

void PropagationRecording::dropPartialMinute() {
    MinuteRecord.clear();
    pendingClamped_ = 0;
    minuteGap_ = false;
}

std::optional<QString> PropagationRecording::handOverPair(int hh, int mm, int ss, const QString& pair, int clamped,
                                                          bool gap) {
    if (ss == 1) {
        pendingClamped_ = 0;
        minuteGap_ = false;
        MinuteRecord = numtext::format(hh, u"00") + u':' + numtext::format(mm, u"00") + pair;
    } else if (ss == 16 || ss == 31) {
        MinuteRecord += pair;
    } else if (ss == 46) {
        MinuteRecord += pair;
        // Time and four pairs make 5 + 4 * 8 = 37 characters. Without one later quarter it is 29,
        // and without the first, which also brings the time, 24; both fail the test, so a minute
        // joined midway is not written.
        const bool complete = MinuteRecord.size() > 34 && !minuteGap_ && !gap;
        const QString record = MinuteRecord;
        MinuteRecord.clear();
        minuteGap_ = false;
        if (complete) {
            // Clamped values count only with a complete minute. The fourth quarter's are added
            // here, because this branch returns before the pendingClamped_ update below.
            clamped_ += pendingClamped_ + clamped;
            QString error;
            if (!writeLine(record, &error)) {
                end();
                return error;
            }
        }
        pendingClamped_ = 0;
        return std::nullopt;
    } else {
        return std::nullopt;
    }
    pendingClamped_ += clamped;
    // Set after the reset at second 1, so a gap in the first quarter also marks its minute.
    if (gap) minuteGap_ = true;
    return std::nullopt;
}

// An unfinished minute is discarded, not written.
std::optional<QString> PropagationRecording::end() {
    if (!on()) return std::nullopt;
    file_->close();
    file_.reset();
    dropPartialMinute();
    return name_;
}

}  // namespace propagation
