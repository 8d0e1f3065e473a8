#pragma once
// EiBi schedule files (sked-a26.csv, sked-b26.csv): Windows-1252 text, a
// header line, then one entry a line with ";" between the fields kHz,
// Time(UTC) "HHMM-HHMM", Days, ITU country, Station, Language, Target,
// Remarks, P (persistence), Start and Stop ("ddmm"). The reader, the
// on-air rule at a UTC moment and the filters of the schedule window.
// No widgets.

#include "common/day_rule.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace schedules {

// A file far beyond any season's size is refused, never read whole.
constexpr qint64 MaxFileBytes = 32 * 1024 * 1024;
// The highest kHz an entry may have (and a --khz range may reach).
constexpr double MaxKHz = 1e6;
// Entries a schedule takes; a season holds some 10,000 to 15,000.
constexpr int MaxEntries = 200000;

// The days an entry is on the air: the one day rule (common/day_rule.h).
using dayrule::DaySet;
using dayrule::parseDays;

// A "ddmm" date bound as month * 100 + day, or nothing when the text is
// not one.
std::optional<int> parseDayMonth(const QString& ddmm);

struct EibiEntry {
    double kHz = 0;
    QString kHzText;   // as in the file
    QString timeText;  // "HHMM-HHMM"
    int startMinute = 0;  // minutes after 00:00 UTC, start included
    int endMinute = 0;    // end excluded; 1440 for "2400"
    QString days;
    DaySet daySet;
    QString country, station, language, target, remarks, persistence;
    QString startText, stopText;  // "ddmm" or empty
    int validFrom = -1, validTo = -1;  // month * 100 + day, -1 when not given
};

// One data line into an entry; nothing when the line cannot be read (too
// few fields, a kHz that is no frequency, a time that is not
// "HHMM-HHMM", a Start or Stop that is not "ddmm"). Fields beyond the
// eleventh are ignored.
std::optional<EibiEntry> parseEibiLine(const QString& line);

struct EibiSchedule {
    std::vector<EibiEntry> entries;
    int skipped = 0;   // data lines that could not be read
    int leftOut = 0;   // lines beyond MaxEntries
    int otherDays = 0;  // entries whose Days no date can be told from
    // Whether the listener is told about the file after loading: lines
    // that could not be read or were left out, days that cannot be read,
    // or no entry at all.
    bool worthTelling() const { return skipped > 0 || leftOut > 0 || otherDays > 0 || entries.empty(); }
};

// The lines of a file after its header line; empty lines are passed over.
EibiSchedule parseEibiLines(const QStringList& linesAfterHeader);

struct EibiRead {
    bool ok = false;
    QString error;  // why the file could not be read, for a message
    EibiSchedule schedule;
};
// Reads a schedule file line by line: regular files only, at most
// MaxFileBytes, CR LF, LF or CR alone, a missing final line end; the first
// line is taken as the header when it is one (its first field no number).
EibiRead readEibiFile(const QString& path);

// The time part of the on-air rule: start included, end excluded, a range
// whose end lies before its start wraps past midnight, "0000-2400" is all
// day. minute is minutes after 00:00 UTC.
bool inTimeRange(const EibiEntry& e, int minute);
// The date part: Start and Stop bound the valid dates, both included; a
// Start after the Stop runs across the new year.
bool inDateRange(const EibiEntry& e, QDate utcDate);
// On the air at a UTC moment: time, day of the week and date all fit.
bool isOnAir(const EibiEntry& e, int utcMinute, QDate utcDate);

// "HHMM" (00:00 to 23:59) as minutes after midnight, or nothing.
std::optional<int> parseMinuteOfDay(const QString& hhmm);

// What the schedule window and the command line select.
struct EibiFilter {
    // On the air at this moment; all entries when not given.
    std::optional<int> minute;
    QDate date;
    // kHz range, both ends included; unbounded when not given.
    std::optional<double> lowKHz, highKHz;
    // Found without regard to case in the station, language or target.
    QString text;
};
bool matches(const EibiEntry& e, const EibiFilter& f);
// The indices of the entries that match, in file order.
std::vector<int> filterEntries(const EibiSchedule& s, const EibiFilter& f);

// "LOW-HIGH" in kHz ("5900-6200"); nothing when it is not a range.
std::optional<std::pair<double, double>> parseKHzRange(const QString& text);

// One entry as a line of text: the eight shown fields, separated by two
// blanks, for the command line.
QString entryLine(const EibiEntry& e);

// What the user is told after loading: entries, and skipped lines when
// there were any.
QString loadSummary(const QString& fileName, const EibiSchedule& s);

}  // namespace schedules
