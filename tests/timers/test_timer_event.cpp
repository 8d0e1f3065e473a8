// The event record: calendar, start instants and keys, texts, spin buttons.
#include "link/tables.h"
#include "timers/timer_event.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace timers;

namespace {

// Pins down the event record's arithmetic: dates become minutes since 1990 or a sortable decimal
// key, field values become display texts, and spin steps change one field and then repair what
// depends on it. The small helpers build an event from a date or from eight digits and read the
// digits back as text. Most checks run a table of cases through one call and print the failing
// case. Nothing here needs a receiver, since the functions work on the event alone.
TimerEvent on(int y, int mo, int d, int h = 0, int mi = 0) {
    TimerEvent e;
    e.Year = qint16(y);
    e.Month = qint16(mo);
    e.Day = qint16(d);
    e.Hour = qint16(h);
    e.Minute = qint16(mi);
    return e;
}

// Index 7 holds the leading digit (tens of MHz) and index 0 the single Hz, so counting down gives
// the usual reading order.
QString digits(const TimerEvent& e) {
    QString s;
    for (int i = 7; i >= 0; --i) s += QString::number(e.Digits[i]);
    return s;
}

TimerEvent withDigits(const char* eight) {
    TimerEvent e;
    setDigits(e, QString::fromLatin1(eight));
    return e;
}

}  // namespace

TEST(TimerCalendar, LeapYearsFollowTheGregorianRule) {
    for (int y : {1992, 1996, 2000, 2004, 2008, 2024, 2400}) EXPECT_TRUE(isLeapYear(y)) << y;
    // 2100, 2200 and 2300 divide by 4 but not by 400, so a plain division by 4 would fail here.
    for (int y : {1990, 1994, 2001, 2010, 2100, 2200, 2300}) EXPECT_FALSE(isLeapYear(y)) << y;
    EXPECT_EQ(monthLength(2, 2000), 29);
    EXPECT_EQ(monthLength(2, 1900), 28);
    EXPECT_EQ(monthLength(12, 2001), 31);
    // Month 0 has length 0, so a month outside the calendar gives a number instead of reading past
    // a table.
    EXPECT_EQ(monthLength(0, 2001), 0);
}

TEST(TimerCalendar, StartInstantCountsMinutesFrom1990ForAnyYear) {
    EXPECT_EQ(startInstant(on(1990, 1, 1)), 0);
    EXPECT_EQ(startInstant(on(1991, 1, 1)), 525600);
    EXPECT_EQ(startInstant(on(1993, 1, 1)), 3 * 525600 + 1440);  // 1992 is a leap year
    EXPECT_EQ(startInstant(on(1992, 3, 1)), 2 * 525600 + (31 + 29) * 1440);
    EXPECT_EQ(startInstant(on(2004, 12, 31, 23, 0)) + 60, startInstant(on(2005, 1, 1)));
    // Every date the clock can give, against the calendar's own day count.
    const QDate base(1990, 1, 1);
    // Steps of 13 days land on changing days of the month and cross 2000, a leap year, and 2100,
    // which is not one. The start lies before 1990, so negative instants are covered too: 25
    // December 1989 at 07:41 is -7 * 1440 + 461 = -9619.
    for (QDate d(1989, 12, 25); d <= QDate(2101, 3, 2); d = d.addDays(13)) {
        ASSERT_EQ(startInstant(on(d.year(), d.month(), d.day(), 7, 41)), base.daysTo(d) * 1440 + 7 * 60 + 41)
            << d.toString(Qt::ISODate).toStdString();
    }
    // Seconds are dropped, not rounded: 06:29:59 still belongs to minute 06:29.
    EXPECT_EQ(instantOf(QDateTime(QDate(2026, 12, 21), QTime(6, 29, 59))), startInstant(on(2026, 12, 21, 6, 29)));
}

TEST(TimerCalendar, StartKeyIsTheDateAndTimeAsDigits) {
    // The key has twelve digits, yyyyMMddhhmm, which is too large for 32 bits but exact in a
    // double. Equal comparison is therefore sound here.
    EXPECT_EQ(startKey(on(2004, 12, 31, 23, 5)), 200412312305.0);
    EXPECT_EQ(keyOf(QDateTime(QDate(2026, 1, 2), QTime(6, 29, 40))), 202601020629.0);
}

TEST(TimerEventTexts, ShowDateTimeSettingsAndDigits) {
    TimerEvent e = on(2004, 2, 9, 6, 5);
    e.Duration = 45;
    e.RfGain = 0;
    e.Filter = 2;
    e.Mode = 7;
    e.Agc = 2;
    e.Pbs = -3;
    setDigitsFromKHz(e, 15456.456);
    const EventTexts t = eventTexts(e, IfCaptions());
    EXPECT_EQ(t.date, (std::array<QString, 3>{"9", "Feb", "2004"}));
    EXPECT_EQ(t.time, (std::array<QString, 3>{"06", "05", "45"}));
    // The texts come from the stored codes in the order gain, filter, mode, AGC, passband shift.
    // Gain code 0 means +10, and a shift of -3 shows as -0.1 because about three steps make a
    // tenth.
    EXPECT_EQ(t.stat, (std::array<QString, 5>{"+10", "5.0k", "USB", "Slw", "-0.1"}));
    EXPECT_EQ(digits(e), "15456456");
    // The texts are indexed like the digits: 15456.456 kHz has its leading 1 at index 7 and its
    // last 6 at index 0.
    EXPECT_EQ(t.freq[7], "1");
    EXPECT_EQ(t.freq[0], "6");
    EXPECT_EQ(pbsText(0), "+0.0");
    EXPECT_EQ(pbsText(127), "+4.2");
    EXPECT_EQ(pbsText(-127), "-4.2");
    // Values from a receiver outside the tables show as empty, not as a crash.
    e.RfGain = 9;
    e.Filter = 0;
    e.Mode = 8;
    e.Agc = 5;
    e.Month = 13;
    const EventTexts odd = eventTexts(e, IfCaptions());
    EXPECT_EQ(odd.stat[0], "");
    EXPECT_EQ(odd.stat[1], "");
    EXPECT_EQ(odd.stat[2], "");
    EXPECT_EQ(odd.stat[3], "");
    EXPECT_EQ(odd.date[1], "");
}

TEST(TimerEventDefaults, SelectionWithoutReceiverIs10000kHzAmFilter1) {
    TimerEvent e;
    setDefaultSettings(e);
    EXPECT_EQ(frequencyKHz(e), 10000.0);
    EXPECT_EQ(digits(e), "10000000");
    EXPECT_EQ(e.Mode, 1);
    EXPECT_EQ(e.Filter, 1);
    EXPECT_EQ(e.RfGain, 1);
    EXPECT_EQ(e.Agc, 0);
    EXPECT_EQ(e.Pbs, 0);
    // A clock that stands before 2000 has its year raised to 2000, the lowest year the spin
    // buttons allow, while month and time are kept.
    setStartFromUtc(e, QDateTime(QDate(1989, 7, 4), QTime(3, 2), Qt::UTC));
    EXPECT_EQ(e.Year, 2000);
    EXPECT_EQ(e.Month, 7);
    EXPECT_EQ(e.Hour, 3);
}

TEST(TimerSpin, TheTableCoversEveryFieldInOrder) {
    // Table order and enum order must agree, because a field's number also serves as its index.
    // Inserting a field in one place alone breaks this.
    for (int i = 0; i < FieldCount; ++i) EXPECT_EQ(int(SpinTable[i].field), i);
    Field f;
    EXPECT_TRUE(spinField(SpinGroup::Stat, 4, &f));
    EXPECT_EQ(f, Field::Pbs);
    EXPECT_TRUE(spinField(SpinGroup::Time, 2, &f));
    EXPECT_EQ(f, Field::Duration);
    EXPECT_TRUE(spinField(SpinGroup::Freq, 7, &f));
    EXPECT_EQ(f, Field::Digit7);
    // The date group has the positions 0 to 2, so 3 is refused by the return value.
    EXPECT_FALSE(spinField(SpinGroup::Date, 3, &f));
}

// Most fields wrap round, but duration and year stop at their ends. The passband shift moves in
// steps of 3: 124 goes up to 127, while 126 would reach 129 and so wraps to -127. The top year is
// the given year plus ten, here 2036.
TEST(TimerSpin, WrapsAndBoundsOfEveryField) {
    struct Case {
        Field field;
        int from;
        bool up;
        int to;
    } cases[] = {
        {Field::Month, 12, true, 1},      {Field::Month, 1, false, 12},   {Field::Hour, 23, true, 0},
        {Field::Hour, 0, false, 23},      {Field::Minute, 59, true, 0},   {Field::Minute, 0, false, 59},
        {Field::Duration, 240, true, 240}, {Field::Duration, 1, false, 1}, {Field::Duration, 10, true, 11},
        {Field::RfGain, 5, true, 0},      {Field::RfGain, 0, false, 5},   {Field::Filter, 6, true, 1},
        {Field::Filter, 1, false, 6},     {Field::Mode, 7, true, 1},      {Field::Mode, 1, false, 7},
        {Field::Agc, 3, true, 0},         {Field::Agc, 0, false, 3},      {Field::Pbs, 126, true, -127},
        {Field::Pbs, -126, false, 127},   {Field::Pbs, 0, true, 3},       {Field::Pbs, 124, true, 127},
        // With the clock in 2026 the year runs from 2000 to 2036.
        {Field::Year, 2010, true, 2011},  {Field::Year, 2026, true, 2027}, {Field::Year, 2036, true, 2036},
        {Field::Year, 2000, false, 2000}, {Field::Year, 2026, false, 2025}, {Field::Digit7, 0, false, 3},   {Field::Digit7, 3, true, 0},
        {Field::Digit5, 9, true, 0},
    };
    for (const Case& c : cases) {
        TimerEvent e = on(2001, 6, 15);
        setDigits(e, u"10000000");
        // Writes the start value directly into the record, so the one spin step that follows is
        // what the case tests.
        fieldOf(e, c.field) = qint16(c.from);
        spin(e, c.field, c.up, 2026);
        EXPECT_EQ(fieldOf(e, c.field), c.to) << int(c.field) << " from " << c.from << (c.up ? " up" : " down");
    }
    // Minute past 59 leaves the hour alone.
    TimerEvent e = on(2001, 6, 15, 7, 59);
    spin(e, Field::Minute, true, 2026);
    EXPECT_EQ(e.Hour, 7);
}

// A day step wraps inside its month and leaves the month alone. A month or year step keeps the day
// where it exists and otherwise cuts it to the month's last: 31 January goes up to 28 or 29
// February.
TEST(TimerSpin, DayFollowsTheMonthAndLeapYears) {
    struct Case {
        TimerEvent start;
        Field field;
        bool up;
        int day, month, year;
    } cases[] = {
        {on(2001, 2, 28), Field::Day, true, 1, 2, 2001},
        {on(2000, 2, 28), Field::Day, true, 29, 2, 2000},
        {on(2000, 2, 29), Field::Day, true, 1, 2, 2000},
        {on(2001, 3, 1), Field::Day, false, 31, 3, 2001},
        {on(2004, 2, 1), Field::Day, false, 29, 2, 2004},
        {on(2001, 1, 31), Field::Month, true, 28, 2, 2001},
        {on(2000, 1, 31), Field::Month, true, 29, 2, 2000},
        {on(2001, 5, 31), Field::Month, false, 30, 4, 2001},
        {on(2000, 2, 29), Field::Year, true, 28, 2, 2001},
        {on(2000, 3, 31), Field::Year, true, 31, 3, 2001},
        {on(2004, 2, 29), Field::Year, false, 28, 2, 2003},
    };
    for (const Case& c : cases) {
        TimerEvent e = c.start;
        spin(e, c.field, c.up, 2026);
        EXPECT_EQ(e.Day, c.day) << c.start.Day << "/" << c.start.Month << "/" << c.start.Year;
        EXPECT_EQ(e.Month, c.month);
        EXPECT_EQ(e.Year, c.year);
    }
}

// One digit turns on its own, 9 to 0 or 0 to 9, and then the whole frequency is limited to 10 kHz
// up to 32016 kHz. The limit may therefore change other digits: 29016 kHz with the first digit up
// is 39016 kHz, which becomes 32016 kHz.
TEST(TimerSpin, DigitsDoNotCarryAndClampToTheTunableRange) {
    struct Case {
        const char* from;
        int digit;
        bool up;
        const char* to;
    } cases[] = {
        {"32016000", 0, true, "32016000"},  // 32016.001 kHz is too high
        {"00010000", 4, false, "00010000"}, // 0 Hz is too low
        {"00010000", 3, false, "00019000"},
        {"31999999", 0, true, "31999990"},  // no carry
        {"29016000", 7, true, "32016000"},  // 39016 kHz -> the top
        {"32016000", 6, false, "31016000"},
        {"30000000", 7, true, "00010000"},  // 3 wraps to 0: 0 Hz, raised
    };
    for (const Case& c : cases) {
        TimerEvent e = withDigits(c.from);
        // Relies on the eight digit fields standing next to each other in the enum, with Digit0
        // first.
        spin(e, Field(int(Field::Digit0) + c.digit), c.up, 2026);
        EXPECT_EQ(digits(e), c.to) << c.from << " digit " << c.digit;
    }
}
