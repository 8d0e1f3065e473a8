#pragma once
// The run log, RECSCHED.LOG in the data folder: what became of each run
// (started, finished, failed, cut, skipped, missed) and when the runner
// started and stopped, one line an event, the newest last:
//   2026-12-20 19:00:02;finished;2026-12-20 1900-1930 9410 BBC;9410 kHz, 2026-12-20 19:00-19:30 UTC;FILE;reason
// Its last line tells when a runner last watched, so the next start can
// list what it missed. Kept to its newest MaxLines lines. No widgets.

#include "recording/schedule_runner.h"

#include <QDateTime>
#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace recsched {

inline const char* RunLogFileName = "RECSCHED.LOG";

struct RunLogLine {
    QDateTime at;  // UTC
    QString word;  // RunEvent::word()
    QString key;   // PlannedRun::key()
    QString run;   // PlannedRun::text()
    QString file;
    QString reason;

    QString text() const;  // the line in the file
    // "finished 19:30 -> FILE", "missed (the program was not running)"
    QString shortResult() const;
};

RunLogLine logLineOf(const RunEvent& ev);

class RunLog {
public:
    static constexpr int MaxLines = 2000;

    // The data folder's run log (its name found without regard to case).
    static QString fileIn(const QString& dataFolder);

    explicit RunLog(QString path) : path_(std::move(path)) {}
    const QString& path() const { return path_; }

    // Reads the newest MaxLines lines; lines that cannot be read are
    // passed over (the file is this program's own).
    std::vector<RunLogLine> read(QString* error = nullptr) const;
    // Adds a line, keeping the newest MaxLines, through the one writer.
    bool append(const RunLogLine& line, QString* error = nullptr);
    // The moment of the last line: when a runner was last known to watch.
    std::optional<QDateTime> lastAlive() const;
    // The last line of each run by its key.
    std::map<QString, RunLogLine> lastResults() const;

private:
    QString path_;
};

}  // namespace recsched
