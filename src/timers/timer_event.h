#pragma once
// One timed reception event: UTC start, duration and a full set of
// receiver settings; the calendar it is counted on; how it is shown; and
// the spin-button rules the editor changes it with.

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <array>

class IfCaptions;

namespace timers {

struct TimerEvent {
    qint16 Day = 0;       // 1 .. the month's length (UTC)
    qint16 Month = 0;     // 1 .. 12
    qint16 Year = 0;      // FirstYear .. the clock's year + YearsAhead
    qint16 Hour = 0;      // 0 .. 23 (UTC)
    qint16 Minute = 0;    // 0 .. 59
    qint16 Duration = 0;  // 1 .. 240 minutes
    qint16 RfGain = 0;    // 0 .. 5, index into RfGainTexts
    qint16 Filter = 0;    // 1 .. 6
    qint16 Mode = 0;      // 1 .. 7
    qint16 Agc = 0;       // 0 .. 3
    std::array<qint16, 8> Digits{};  // digit i weighs 10^i Hz; digit 7 is 0 .. 3
    qint16 Pbs = 0;       // -127 .. 127 steps of 0.033189 kHz
    bool operator==(const TimerEvent&) const = default;
};

inline constexpr qint64 MinFrequencyHz = 10000;
inline constexpr qint64 MaxFrequencyHz = 32016000;

// [1..12]; index 0 is unused.
extern const std::array<const char*, 13> MonthNames;
extern const std::array<int, 13> MonthLengths;

// Gregorian: every fourth year, except centuries not divisible by 400.
bool isLeapYear(int year);
// MonthLengths[month], plus one for February in a leap year; 0 outside 1..12.
int monthLength(int month, int year);

// Minutes from 1 January 1990 00:00 to a date and time (negative before).
qint64 startInstant(int year, int month, int day, int hour, int minute);
qint64 startInstant(const TimerEvent& e);
// The same count for a date and time (seconds ignored).
qint64 instantOf(const QDateTime& t);

// yyyymmddhhmm as a number: the start key of an event, and the key of a
// date and time to compare it with.
double startKey(const TimerEvent& e);
double keyOf(const QDateTime& t);

// The frequency: sum of Digits[i] x 10^i Hz, and the same in kHz.
qint64 frequencyHz(const TimerEvent& e);
double frequencyKHz(const TimerEvent& e);
// All eight digits from an eight-character text, digit 7 from the first.
void setDigits(TimerEvent& e, QStringView eightDigits);
// The digits from a frequency in kHz written "00000.000": characters 1..5
// and 7..9 become Digits[7] .. Digits[0].
void setDigitsFromKHz(TimerEvent& e, double kHz);

// Date and time from a UTC minute; a year before FirstYear is raised to it.
void setStartFromUtc(TimerEvent& e, const QDateTime& utc);

// The start values of the selection when the receiver is not read: 10000
// kHz, AM, filter 1, RF gain step 1, AGC fast, no passband shift.
void setDefaultSettings(TimerEvent& e);

// How an event is shown, in the columns of the editor: date (day, month
// name, year), time (hour, minute, duration), settings (Att, Bw, Mode,
// Agc, Pbs, by their index) and the eight digits by their index.
struct EventTexts {
    std::array<QString, 3> date;
    std::array<QString, 3> time;
    std::array<QString, 5> stat;
    std::array<QString, 8> freq;
};
EventTexts eventTexts(const TimerEvent& e, const IfCaptions& ifTable);
// "+0.0", "-0.1": the passband shift in kHz.
QString pbsText(int pbs);

// --- spin buttons ---

// The fields a spin button changes, grouped as the editor's spin buttons:
// spn_Date(0..2), spn_Time(0..2), spn_Stat(0..4), spn_Freq(0..7).
enum class SpinGroup { Date, Time, Stat, Freq };
enum class Field {
    Day, Month, Year, Hour, Minute, Duration, RfGain, Filter, Mode, Agc, Pbs,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7
};
inline constexpr int FieldCount = 19;
// The field of spin button index in a group; false when there is none.
bool spinField(SpinGroup group, int index, Field* field);

// One row of the spin-button table. Up adds step, down takes it away. A
// wrapping field goes past high to low and below low to high; a bounded
// one stops at its bound (and a value already beyond it, such as a year
// from the clock, is not pulled back by a press towards it).
struct SpinRule {
    Field field;
    int step;
    int low;
    int high;     // MonthLengthHigh: the month's length
    bool wraps;
};
inline constexpr int MonthLengthHigh = -1;
// The year runs from FirstYear to ten years past the clock's year.
inline constexpr int ClockYearHigh = -2;
inline constexpr int FirstYear = 2000;
inline constexpr int YearsAhead = 10;
extern const std::array<SpinRule, FieldCount> SpinTable;

qint16& fieldOf(TimerEvent& e, Field f);

// One press of a spin button, with the follow-ups: the day lowered to the
// month's length after a month change (or a year change in February), and
// a frequency beyond the tunable range set to its nearest end.
// clockYear: the year of the PC clock, for the Year spin's upper end.
void spin(TimerEvent& e, Field f, bool up, int clockYear);

}  // namespace timers
