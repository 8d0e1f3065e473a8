#pragma once
// The recording of a propagation file: the file left open after its three
// header lines, and the minute records the monitor hands over at each
// 15-second boundary. A record is written only when its minute is
// complete (it began at second 1), so a run started in the middle of a
// minute writes nothing for that minute.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QFile;

namespace propagation {

// A level as a record holds it: S-units x 10, rounded down, held to 0..999
// so that every value keeps its three columns (a level below 0 is written
// as 000, one of 100 S-units or more as 999). *clamped tells whether the
// value had to be held.
int recordValue(float level, bool* clamped = nullptr);
// " 087 095" for a minimum of 8.75 and a maximum of 9.5. *clamped, when
// given, grows by the number of values that had to be held.
QString pairText(float minimum, float maximum, int* clamped = nullptr);
// The length of a complete record: "hh:mm" and four pairs.
constexpr int RecordLength = 37;

class PropagationRecording {
public:
    PropagationRecording();
    ~PropagationRecording();
    PropagationRecording(const PropagationRecording&) = delete;
    PropagationRecording& operator=(const PropagationRecording&) = delete;

    // PropagationRecording: on while the file is open.
    bool on() const { return file_ != nullptr; }
    QString fileName() const { return name_; }
    QString path() const { return path_; }
    // The record being built; empty between minutes.
    QString MinuteRecord;
    // How many values written by this recording were held to 000 or 999.
    int clampedValues() const { return clamped_; }

    // Creates the file (replacing one of that path) and writes the header
    // lines. On failure nothing is on and error says why.
    bool start(const QString& path, const QString& name, const QStringList& header, QString* error);
    // The boundary second ss (1, 16, 31, 46) with the interval's extremes,
    // at the clock's hour and minute. Writes the record at 46 when it is
    // complete. A failed write ends the recording and returns its error.
    std::optional<QString> handOver(int hh, int mm, int ss, float minimum, float maximum);
    // A boundary second whose interval got no level (the receiver did not
    // answer): its minute is not complete, so no record is written for it.
    std::optional<QString> handOverGap(int hh, int mm, int ss);
    // Drops the minute record under construction.
    void dropPartialMinute();
    // Closes the file and returns its name; nothing when no recording was
    // on. A record under construction is dropped.
    std::optional<QString> end();

private:
    bool writeLine(const QString& line, QString* error);
    std::optional<QString> handOverPair(int hh, int mm, int ss, const QString& pair, int clamped, bool gap);

    std::unique_ptr<QFile> file_;
    QString name_, path_;
    int clamped_ = 0;
    int pendingClamped_ = 0;  // in MinuteRecord
    bool minuteGap_ = false;  // MinuteRecord's minute has a quarter without a level
};

}  // namespace propagation
