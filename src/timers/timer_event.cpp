/*
 * Does the arithmetic and the texts for a timer event, on values passed in and constant tables,
 * with no state of its own. A start time has two forms: startInstant counts minutes and suits
 * differences, startKey is a decimal number that suits ordering. The frequency is kept as eight
 * decimal digits, Digits[0] being 1 Hz, written through setDigits and read back by frequencyHz.
 * For a spin press, spinField finds the field and spin steps it by its SpinTable rule, then
 * corrects the day or the frequency.
 */
#include "timers/timer_event.h"

#include "common/numtext.h"
#include "link/conversions.h"
#include "link/tables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace timers {

// Entry 0 is a filler so that months 1 to 12 index directly; the same holds for MonthLengths.
const std::array<const char*, 13> MonthNames = {"",    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const std::array<int, 13> MonthLengths = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// An invalid month gives 0, which lowerDayToMonth takes as a sign to leave the day alone.
int monthLength(int month, int year) {
    if (month < 1 || month > 12) return 0;
    return MonthLengths[month] + (month == 2 && isLeapYear(year) ? 1 : 0);
}

namespace {

// C++ division truncates towards zero, so a negative quotient with a remainder needs one less: -1
// / 4 is 0, floorDiv(-1, 4) is -1.
qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// Leap years among 1 .. n (n may be zero or negative: the proleptic count).
qint64 leapsUpTo(qint64 n) { return floorDiv(n, 4) - floorDiv(n, 100) + floorDiv(n, 400); }

}  // namespace

// Minutes since 1 January 1990, 00:00; earlier times come out negative.
qint64 startInstant(int year, int month, int day, int hour, int minute) {
    // Whole years from 1990 to the year before, with a day more for each
    // leap year among them.
    const qint64 years = qint64(year) - 1990;
    // For 1 January 1993: 3 * 365 = 1095 days, plus one for 1992 (483 - 482 leap years), makes
    // 1096. A leap day in the year itself is added by monthLength in the loop.
    qint64 days = 365 * years + leapsUpTo(year - 1) - leapsUpTo(1989);
    for (int m = 1; m < month && m <= 12; ++m) days += monthLength(m, year);
    days += day - 1;
    return days * 1440 + 60 * qint64(hour) + minute;
}

qint64 startInstant(const TimerEvent& e) { return startInstant(e.Year, e.Month, e.Day, e.Hour, e.Minute); }

// Seconds are dropped, so 14:05:59 and 14:05:00 give the same instant. Date and time are taken as
// they stand in t, without a time zone conversion.
qint64 instantOf(const QDateTime& t) {
    const QDate d = t.date();
    return startInstant(d.year(), d.month(), d.day(), t.time().hour(), t.time().minute());
}

// Reads as year, month, day, hour, minute: 9 March 2024, 14:05 gives 202403091405, which a double
// holds exactly. Differences between keys are not minutes.
double startKey(const TimerEvent& e) {
    return (double(e.Day) + 100.0 * e.Month + 10000.0 * e.Year) * 10000.0 + 100.0 * e.Hour + e.Minute;
}

// Must be built exactly like startKey, or the two cannot be compared.
double keyOf(const QDateTime& t) {
    const QDate d = t.date();
    return (double(d.day()) + 100.0 * d.month() + 10000.0 * d.year()) * 10000.0 + 100.0 * t.time().hour() +
           t.time().minute();
}

qint64 frequencyHz(const TimerEvent& e) {
    qint64 hz = 0;
    for (int i = 7; i >= 0; --i) hz = hz * 10 + e.Digits[i];
    return hz;
}

double frequencyKHz(const TimerEvent& e) { return double(frequencyHz(e)) / 1000.0; }

// The first character goes to Digits[7]. A short text is filled with zeros on the right, so "145"
// means 14500000 Hz; a character that is not a digit counts as 0.
void setDigits(TimerEvent& e, QStringView eight) {
    for (int i = 0; i < 8; ++i) {
        const QChar c = i < eight.size() ? eight[i] : u'0';
        e.Digits[7 - i] = qint16(c.isDigit() ? c.digitValue() : 0);
    }
}

void setDigitsFromKHz(TimerEvent& e, double kHz) {
    // 7255.5 kHz becomes "07255.500" and, without the point, the digits 07255500.
    const QString t = numtext::format(kHz, u"00000.000");
    // Characters 1..5 and 7..9 (1-based); the point is character 6.
    setDigits(e, QString(t.mid(0, 5) + t.mid(6, 3)));
}

void setStartFromUtc(TimerEvent& e, const QDateTime& utc) {
    const QDate d = utc.date();
    e.Day = qint16(d.day());
    e.Month = qint16(d.month());
    e.Year = qint16(d.year() < FirstYear ? FirstYear : d.year());
    e.Hour = qint16(utc.time().hour());
    e.Minute = qint16(utc.time().minute());
}

// Leaves the start time and the duration untouched.
void setDefaultSettings(TimerEvent& e) {
    e.RfGain = 1;
    e.Filter = 1;
    e.Mode = 1;
    e.Agc = 0;
    e.Pbs = 0;
    setDigitsFromKHz(e, 10000.0);
}

QString pbsText(int pbs) {
    const QString sign = pbs >= 0 ? QStringLiteral("+") : QStringLiteral("-");
    // The sign is already in front, so the number is formatted from its absolute value; zero shows
    // with a plus.
    return sign + numtext::format(std::fabs(pbs * conv::ShiftStepKHz), u"0.0");
}

EventTexts eventTexts(const TimerEvent& e, const IfCaptions& ifTable) {
    // Values from the receiver are taken without range checks, so every
    // table look-up here tolerates an index outside its table.
    EventTexts t;
    t.date[0] = QString::number(e.Day);
    t.date[1] = (e.Month >= 1 && e.Month <= 12) ? QString::fromLatin1(MonthNames[e.Month]) : QString();
    t.date[2] = QString::number(e.Year);
    t.time[0] = numtext::format(e.Hour, u"00");
    t.time[1] = numtext::format(e.Minute, u"00");
    t.time[2] = QString::number(e.Duration);
    t.stat[0] = (e.RfGain >= 0 && e.RfGain <= 5) ? QString::fromLatin1(tables::RfGainTexts[e.RfGain]) : QString();
    // Filter counts from 1 and the table from 0, hence the - 1; Agc below counts from 0 and is
    // used as it is.
    t.stat[1] = ifTable.at(e.Filter - 1, 0);
    t.stat[2] = tables::ModeName(e.Mode);
    t.stat[3] = ifTable.at(e.Agc, 1);
    t.stat[4] = pbsText(e.Pbs);
    for (int i = 0; i < 8; ++i) t.freq[i] = QString::number(e.Digits[i]);
    return t;
}

// --- spin buttons ---

const std::array<SpinRule, FieldCount> SpinTable = {{
    {Field::Day, 1, 1, MonthLengthHigh, true},
    {Field::Month, 1, 1, 12, true},
    {Field::Year, 1, FirstYear, ClockYearHigh, false},
    {Field::Hour, 1, 0, 23, true},
    {Field::Minute, 1, 0, 59, true},
    {Field::Duration, 1, 1, 240, false},
    {Field::RfGain, 1, 0, 5, true},
    {Field::Filter, 1, 1, 6, true},
    {Field::Mode, 1, 1, 7, true},
    {Field::Agc, 1, 0, 3, true},
    {Field::Pbs, 3, -127, 127, true},
    {Field::Digit0, 1, 0, 9, true},
    {Field::Digit1, 1, 0, 9, true},
    {Field::Digit2, 1, 0, 9, true},
    {Field::Digit3, 1, 0, 9, true},
    {Field::Digit4, 1, 0, 9, true},
    {Field::Digit5, 1, 0, 9, true},
    {Field::Digit6, 1, 0, 9, true},
    {Field::Digit7, 1, 0, 3, true},
}};

// Returns false and leaves *field unwritten when the index is outside its group.
bool spinField(SpinGroup group, int index, Field* field) {
    static constexpr Field date[] = {Field::Day, Field::Month, Field::Year};
    static constexpr Field time[] = {Field::Hour, Field::Minute, Field::Duration};
    // The settings columns: Att 0, Bw 1, Mode 2, Agc 3, Pbs 4.
    static constexpr Field stat[] = {Field::RfGain, Field::Filter, Field::Mode, Field::Agc, Field::Pbs};
    switch (group) {
    case SpinGroup::Date:
        if (index < 0 || index > 2) return false;
        *field = date[index];
        return true;
    case SpinGroup::Time:
        if (index < 0 || index > 2) return false;
        *field = time[index];
        return true;
    case SpinGroup::Stat:
        if (index < 0 || index > 4) return false;
        *field = stat[index];
        return true;
    // Relies on Digit0 to Digit7 being consecutive in Field.
    case SpinGroup::Freq:
        if (index < 0 || index > 7) return false;
        *field = Field(int(Field::Digit0) + index);
        return true;
    }
    return false;
}

qint16& fieldOf(TimerEvent& e, Field f) {
    switch (f) {
    case Field::Day: return e.Day;
    case Field::Month: return e.Month;
    case Field::Year: return e.Year;
    case Field::Hour: return e.Hour;
    case Field::Minute: return e.Minute;
    case Field::Duration: return e.Duration;
    case Field::RfGain: return e.RfGain;
    case Field::Filter: return e.Filter;
    case Field::Mode: return e.Mode;
    case Field::Agc: return e.Agc;
    case Field::Pbs: return e.Pbs;
    default: return e.Digits[int(f) - int(Field::Digit0)];
    }
}

namespace {

bool isDigit(Field f) { return int(f) >= int(Field::Digit0); }

void lowerDayToMonth(TimerEvent& e) {
    const int len = monthLength(e.Month, e.Year);
    if (len > 0 && e.Day > len) e.Day = qint16(len);
}

}  // namespace

void spin(TimerEvent& e, Field f, bool up, int clockYear) {
    // The table is indexed by the enum value, so its rows must stay in the order of Field.
    const SpinRule& rule = SpinTable[int(f)];
    const int high = rule.high == MonthLengthHigh ? monthLength(e.Month, e.Year)
                     : rule.high == ClockYearHigh ? clockYear + YearsAhead
                                                  : rule.high;
    qint16& v = fieldOf(e, f);
    const int step = up ? rule.step : -rule.step;
    if (rule.wraps) {
        const int n = v + step;
        // A step past one end lands exactly on the other, with no remainder carried: Pbs 126 plus
        // 3 exceeds 127 and becomes -127.
        v = qint16(n > high ? rule.low : n < rule.low ? high : n);
    } else if (up ? v < high : v > rule.low) {
        // Year and Duration come here: they stop at their limits instead of wrapping.
        const int n = v + step;
        v = qint16(up ? std::min(n, high) : std::max(n, rule.low));
    }

    // 31 March stepped back to February 2023 becomes the 28th. A year step matters only in
    // February: 29 February 2024 becomes 28 February 2025.
    if (f == Field::Month || (f == Field::Year && e.Month == 2)) lowerDayToMonth(e);
    if (isDigit(f)) {
        // Digits do not carry; a sum beyond the tunable range goes to its end.
        const qint64 hz = frequencyHz(e);
        // Raising digit 7 of 25000000 gives 35000000, which is replaced by 32016000; all eight
        // digits may change, not just the one pressed.
        if (hz > MaxFrequencyHz) setDigits(e, u"32016000");
        else if (hz < MinFrequencyHz) setDigits(e, u"00010000");
    }
}

}  // namespace timers
