#pragma once
// An entry of the recording schedule: a UTC time range on the days of a
// day rule (as EiBi writes days), within an optional date range, with the
// frequency, mode, filter and station to record, and how early to start
// and how long to go on. The checks of every box (the entry editor, the
// command line and the schedule file use the same ones) and the run rule:
// on which dates an entry runs. No widgets.

#include "common/day_rule.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <variant>

namespace recsched {

inline constexpr int DefaultPreRollS = 30;
inline constexpr int DefaultPostRollS = 30;
// The most a pre-roll or post-roll may be: ten minutes.
inline constexpr int MaxRollS = 600;
// The longest text the station and language boxes take.
inline constexpr int MaxStationChars = 60;
inline constexpr int MaxLanguageChars = 20;

struct ScheduleEntry {
    int startMinute = 0;  // minutes after 00:00 UTC, 0..1439
    int endMinute = 0;    // 1..1440 (1440 is "2400"); before the start: past midnight
    QString days;         // as typed: "" every day, "Mo-Fr", "1245", "Sa-Mo"
    dayrule::DaySet daySet;
    QDate from, to;       // the first and last day it runs on; null: open
    double kHz = 0;
    int mode = 0;    // 1..7 (AM .. USB); 0 leaves the receiver's mode
    int filter = 0;  // 1..6; 0 leaves the receiver's filter
    QString station, language;
    int preRollS = DefaultPreRollS;
    int postRollS = DefaultPostRollS;
    bool powerOff = false;       // power the receiver off after the run
    bool receiverTimer = false;  // also program the receiver's own timer event

    // Length of one run in minutes: past midnight it wraps, "0000-2400" is
    // the whole day.
    int durationMinutes() const;
    friend bool operator==(const ScheduleEntry&, const ScheduleEntry&) = default;
};

// The run rule: whether a run of the entry starts on this UTC day. The day
// rule and the date range are told by the day a run starts on, so a run
// past midnight belongs to the day it starts on.
bool runsOn(const ScheduleEntry& e, QDate day);
// The broadcast times of the run that starts on this day (UTC).
QDateTime runStart(const ScheduleEntry& e, QDate day);
QDateTime runEnd(const ScheduleEntry& e, QDate day);

// The boxes of an entry as typed (the editor's boxes, the command line's
// words, the fields of a schedule line).
struct EntryTexts {
    QString start, end, days, from, to, kHz, mode, filter, station, language, preRoll, postRoll;
    bool powerOff = false;
    bool receiverTimer = false;
};

// The box a typed entry cannot be kept for, and a message that names it.
struct EntryProblem {
    enum Box { Start, End, Days, From, To, KHz, Mode, Filter, Station, Language, PreRoll, PostRoll, Dates };
    Box box = Start;
    QString message;
};

// A box's name as the editor labels it ("Start (UTC, hhmm)").
QString boxLabel(EntryProblem::Box box);

// The entry, or the first box that cannot be kept. Empty from, to, mode,
// filter, station and language are allowed; empty rolls take the defaults.
std::variant<ScheduleEntry, EntryProblem> entryFromTexts(const EntryTexts& t);
// The boxes that give the entry back.
EntryTexts textsOf(const ScheduleEntry& e);

// The pieces, for the command line's own checks.
std::optional<int> parseClock(const QString& hhmm, bool allow2400);
std::optional<dayrule::DaySet> parseDayRule(const QString& days);
std::optional<QDate> parseDate(const QString& yyyymmdd);
std::optional<double> parseKHz(const QString& text);
// A mode by its name as the receiver's mode grid shows it (AM, Syn, NFM,
// Data, CW, LSB, USB) in any case, or its number 1..7.
std::optional<int> parseMode(const QString& text);
QString modeName(int mode);  // "" for 0

// "HHMM" of a minute of the day (1440 gives "2400").
QString clockText(int minute);
// The kHz as the schedule writes it: "9410", "6185.5".
QString kHzText(double kHz);
// One line about the entry for lists and messages:
// "9410 kHz 1900-1930 Mo-Fr BBC World Service".
QString describe(const ScheduleEntry& e);

// The UTC moment, seconds kept, of the PC's local time with LtUtc the
// local time minus UTC in hours (as utcMinute reads the wall clock).
QDateTime utcMoment(const QDateTime& localNow, double ltUtc);

}  // namespace recsched
