#pragma once
// The days a time range is on, as EiBi writes them, and the day a moment
// of a range belongs to. The EiBi reader and the recording schedule use
// the same rule, so a Days field means the same in both.

#include <QDate>
#include <QString>
#include <cstdint>

namespace dayrule {

// The days a range is on.
struct DaySet {
    enum Kind : std::uint8_t { Every, Weekdays, Other };
    Kind kind = Every;
    // Weekdays: bit 0 Monday ... bit 6 Sunday.
    std::uint8_t mask = 0x7F;
};

// What a Days field says: empty is every day; weekday names and ranges
// ("Mo-Fr", "Sa", "Tu,Th", "Sa-Mo") and digit lists with 1 for Monday
// ("1245", "67", also "1-5"); anything else ("irr", "alt", "2.Sa", "Ram")
// is Other: a rule no date can be told from.
DaySet parseDays(const QString& days);

// Whether a range that starts on this day is on: every day, or a weekday
// of the set. Other is never on.
bool startsOn(const DaySet& days, QDate day);

// The day a moment of a range belongs to. A range whose end lies before
// its start runs past midnight and belongs to the day it started on, for
// its weekdays and its dates: "Sa 2300-0100" at 00:30 on Sunday belongs to
// Saturday. Minutes are minutes after 00:00 UTC; end 1440 is "2400".
QDate dayOfMoment(int startMinute, int endMinute, int minute, QDate date);

}  // namespace dayrule
