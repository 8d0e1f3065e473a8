// Clock texts, the receiver clock's BCD bytes, reading and writing it.
#include "support/app_fixture.h"
#include "timers/rx_clock.h"

#include <gtest/gtest.h>

using namespace timers;

// Checks the conversions between clock texts, UTC and the receiver's clock registers, first as
// plain functions and then over a link to the simulated receiver. The text goes out as seconds,
// minutes and hours and is read back from the same three registers. The local-to-UTC offset is
// given in hours and rounded to whole minutes, so seconds pass through unchanged.
TEST(RxClockTexts, UtcIsLocalMinusLtUtcInWholeMinutesWrappingAtMidnight) {
    struct Case {
        QTime local;
        double ltUtc;
        const char* utc;
    } cases[] = {
        {QTime(0, 30, 15), 1, "23:30:15"},
        {QTime(1, 15, 0), 2, "23:15:00"},
        {QTime(22, 0, 0), -5, "03:00:00"},
        {QTime(12, 0, 7), 5.5, "06:30:07"},
        {QTime(12, 0, 0), 0.01, "11:59:00"},   // 0.6 minute rounds to 1
        {QTime(12, 0, 0), 0.008, "12:00:00"},  // 0.48 minute rounds to 0
        {QTime(23, 59, 59), -1, "00:59:59"},
    };
    for (const Case& c : cases) {
        const RxClockTexts t = rxClockTexts(QDateTime(QDate(2026, 1, 1), c.local), c.ltUtc);
        EXPECT_EQ(t.local, c.local.toString("hh:mm:ss"));
        EXPECT_EQ(t.utc, c.utc) << c.ltUtc;
    }
}

TEST(RxClockTexts, UtcMinuteCarriesTheDateAcrossMidnightAndYearEnd) {
    EXPECT_EQ(utcMinute(QDateTime(QDate(2005, 1, 1), QTime(0, 30, 59)), 1),
              QDateTime(QDate(2004, 12, 31), QTime(23, 30), Qt::UTC));
    EXPECT_EQ(utcMinute(QDateTime(QDate(2004, 2, 28), QTime(22, 10, 5)), -3),
              QDateTime(QDate(2004, 2, 29), QTime(1, 10), Qt::UTC));
}

// A BCD byte goes out as two codes, high nibble first: seconds 09 become 30 69 and hours 14 become
// 31 64.
TEST(RxClockBytes, SetClockWritesSecondsMinutesHoursAsBcdPairs) {
    EXPECT_EQ(testhex::text(setClockBytes("14:05:09")), "51 30 42 30 69 30 65 31 64 24");
    EXPECT_EQ(testhex::text(setClockBytes("00:00:00")), "51 30 42 30 60 30 60 30 60 24");
    EXPECT_EQ(testhex::text(setClockBytes("23:59:58")), "51 30 42 35 68 35 69 32 63 24");
    // Before the first clock tick the text is empty and reads as 0.
    EXPECT_EQ(testhex::text(setClockBytes("")), "51 30 42 30 60 30 60 30 60 24");
}

// The sum is high nibble times ten plus low nibble, without a range check: 0x1F gives 10 + 15 =
// 25.
TEST(RxClockBytes, DecodeTakesTensFromTheHighNibbleEvenWhenNotBcd) {
    EXPECT_EQ(decodeBcd(0x59), 59);
    EXPECT_EQ(decodeBcd(0x1F), 25);
    EXPECT_EQ(bcdText(0x05), "05");
    EXPECT_EQ(bcdText(0xFF), "165");
}

TEST(RxClockReceiver, GetReadsSecondsMinutesHoursInThatOrder) {
    CoreTestApp app;
    app.sim().setReg(1, 0x02, 0x05);
    app.sim().setReg(1, 0x03, 0x07);
    app.sim().setReg(1, 0x04, 0x09);
    // Drops what was sent so far, so that the comparison below sees the read alone.
    app.takeSent();
    EXPECT_EQ(GetRxClock(app.ctx.link), "09:07:05");
    EXPECT_EQ(app.takeSent(), "51 30 42 71 71 71");
}

TEST(RxClockReceiver, SetThenGetRoundTripsThroughTheSimulatedClock) {
    CoreTestApp app;
    SetRxClock(app.ctx.link, "23:15:00");
    EXPECT_EQ(app.takeSent(), "51 30 42 30 60 31 65 32 63 24");
    EXPECT_EQ(GetRxClock(app.ctx.link), "23:15:00");
    // 65 seconds after 23:15:00 carries into the minute: 23:16:05.
    app.clock.advanceSeconds(65);
    EXPECT_EQ(GetRxClock(app.ctx.link), "23:16:05");
}

TEST(RxClockReceiver, SilentReceiverThrowsAndTheGuardReportsIt) {
    CoreTestApp app;
    app.channel.setSilent(true);
    int reports = 0;
    QObject::connect(&app.ctx.link, &ReceiverLink::receiverSilent, [&](const QString&) { ++reports; });
    // The guard turns the failed read into false and one receiverSilent signal.
    EXPECT_FALSE(guardReceiver(app.ctx.link, [&] { GetRxClock(app.ctx.link); }));
    EXPECT_EQ(reports, 1);
}
