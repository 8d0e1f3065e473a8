#pragma once
// The recording schedule's file, RECSCHED.TXT in the data folder:
// Windows-1252 text with CR LF ends, one entry a line, fields separated
// by ";":
//   HHMM-HHMM;days;from;to;kHz;mode;filter;station;language;pre-roll s;post-roll s;options
// ("1900-1930;Mo-Fr;;;9410;AM;;BBC World Service;E;30;30;poweroff timer").
// Lines starting with "#" are comments. A line that cannot be read is told
// with its number and kept as it was when the file is written again, so a
// typing mistake in an editor never loses the line. No widgets.

#include "recording/schedule_entry.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace recsched {

inline const char* ScheduleFileName = "RECSCHED.TXT";
// More entries than any listener schedules; a longer file is refused.
inline constexpr int MaxEntries = 1000;
inline constexpr int MaxLines = 2000;
inline constexpr qint64 MaxFileBytes = 1024 * 1024;

// A line of the file: an entry, or a comment, or a line that could not be
// read (problem says why).
struct ScheduleLine {
    QString text;  // as read; written back for comments and unreadable lines
    std::optional<ScheduleEntry> entry;
    QString problem;
    int number = 0;  // its line number in the file read, from 1
};

struct Schedule {
    std::vector<ScheduleLine> lines;

    // The entries in file order; entry numbers count from 1 in this order.
    std::vector<ScheduleEntry> entries() const;
    int entryCount() const;
    // Adds an entry at the end.
    void add(const ScheduleEntry& e);
    // Replaces or removes entry number n (from 1); false when there is none.
    bool replace(int n, const ScheduleEntry& e);
    bool remove(int n);
    // "line 4: ..." for every line that could not be read.
    QStringList problems() const;
};

// One entry as its line.
QString entryLine(const ScheduleEntry& e);
// A line into an entry, or the problem, naming the field.
std::variant<ScheduleEntry, QString> parseEntryLine(const QString& line);

// The data folder's schedule file (its name found without regard to case).
QString scheduleFileIn(const QString& dataFolder);

struct ScheduleRead {
    bool ok = false;
    QString error;  // why the file could not be read at all
    Schedule schedule;
};
// Reads the file line by line with its bounds. A file that does not exist
// is an empty schedule, not an error.
ScheduleRead readSchedule(const QString& path);
// Writes the whole file through the one writer: all or nothing.
bool writeSchedule(const QString& path, const Schedule& s, QString* error = nullptr);

}  // namespace recsched
