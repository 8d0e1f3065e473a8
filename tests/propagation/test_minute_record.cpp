// Minute records: the pair texts, when a record is complete, what the
// monitor loop writes over a run of a few minutes on the settable clock.
#include "common/text_file.h"
#include "propagation/minute_record.h"
#include "propagation/monitor.h"

#include "common/clock.h"
#include "link/receiver_link.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>

using namespace propagation;

TEST(MinuteRecord, PairTextsAndTheValuesARecordCannotHold) {
    struct Case {
        float mn, mx;
        const char* text;
        int clamped;
    };
    const Case cases[] = {
        {8.75f, 9.5f, " 087 095", 0},   // rounded down, three digits
        {0.0f, 0.05f, " 000 000", 0},
        {12.99f, 21.0f, " 129 210", 0},
        {99.99f, 99.9f, " 999 999", 0},  // the largest value that fits
        {-0.05f, 3.0f, " 000 030", 1},   // below 0 (RF gain step 0, weak signal)
        {-1.7f, 100.0f, " 000 999", 2},  // 100 S-units or more
        {2.0f, 512.0f, " 020 999", 1},
        {NAN, 1.0f, " 000 010", 1},
    };
    for (const Case& c : cases) {
        int clamped = 0;
        EXPECT_EQ(pairText(c.mn, c.mx, &clamped).toStdString(), c.text) << c.mn << " " << c.mx;
        EXPECT_EQ(clamped, c.clamped) << c.text;
    }
}

namespace {

struct RecordingRun : ::testing::Test {
    QTemporaryDir dir;
    PropagationRecording rec;
    QString path() const { return dir.filePath("pan_test.txt"); }
    QStringList lines() const { return textfile::readLines(path()).lines; }
    void start() {
        QString error;
        ASSERT_TRUE(rec.start(path(), "pan_test.txt", {"21 Dec 2026  13:05 UTC", "09410.00", "Test"}, &error))
            << error.toStdString();
    }
};

}  // namespace

TEST_F(RecordingRun, OnlyMinutesThatBeganAtSecondOneAreWritten) {
    start();
    // A hand-over beginning at 16 (recording started mid-minute): not written.
    for (int ss : {16, 31, 46}) rec.handOver(14, 4, ss, 5, 6);
    EXPECT_TRUE(rec.MinuteRecord.isEmpty());
    // A minute whose second 16 was skipped by the clock: 29 characters, dropped.
    for (int ss : {1, 31, 46}) rec.handOver(14, 5, ss, 5, 6);
    // A complete minute.
    const float q[4][2] = {{8.75f, 9.5f}, {8.8f, 9.1f}, {9.0f, 9.4f}, {8.5f, 8.9f}};
    int k = 0;
    for (int ss : {1, 16, 31, 46}) {
        rec.handOver(14, 6, ss, q[k][0], q[k][1]);
        if (ss != 46) {
            EXPECT_EQ(rec.MinuteRecord.size(), 5 + 8 * (k + 1));
        }
        ++k;
    }
    // A minute under way when the recording ends is dropped.
    rec.handOver(14, 7, 1, 5, 6);
    EXPECT_EQ(rec.end(), std::optional<QString>("pan_test.txt"));
    EXPECT_FALSE(rec.on());
    EXPECT_EQ(rec.end(), std::nullopt);
    const QStringList l = lines();
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(l[3].toStdString(), "14:06 087 095 088 091 090 094 085 089");
    EXPECT_EQ(l[3].size(), RecordLength);
    // CR LF line ends.
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().endsWith("085 089\r\n"));
}

TEST_F(RecordingRun, ClampedValuesAreCountedOnlyWhenWritten) {
    start();
    rec.handOver(10, 0, 31, -1, 200);  // part of an incomplete minute
    rec.handOver(10, 0, 46, -1, 200);
    for (int ss : {1, 16, 31, 46}) rec.handOver(10, 1, ss, ss == 16 ? -0.5f : 1.0f, 2.0f);
    EXPECT_EQ(rec.clampedValues(), 1);
    rec.end();
    EXPECT_EQ(lines().value(3).toStdString(), "10:01 010 020 000 020 010 020 010 020");
}

TEST_F(RecordingRun, AFileThatCannotBeCreatedGivesTheReason) {
    QString error;
    EXPECT_FALSE(rec.start(dir.filePath("missing/pan_x.txt"), "pan_x.txt", {"a", "b", "c"}, &error));
    EXPECT_FALSE(rec.on());
    EXPECT_FALSE(error.isEmpty());
}

// The monitor loop on a settable clock: each wait for the next second
// steps the clock one second; the level depends on the clock, so each
// quarter's extremes are known.
TEST_F(RecordingRun, ARunFrom140520To140750WritesTheRecordsOf1406And1407Only) {
    start();
    SettableClock clock(QDateTime(QDate(2026, 12, 21), QTime(14, 5, 20)));
    MonitorState m;
    bool stop = false;
    int samples = 0;
    MonitorHooks hooks;
    hooks.readLevel = [&] {
        ++samples;
        const QTime t = clock.now().time();
        if (t >= QTime(14, 7, 50)) stop = true;
        return float(4 * (t.minute() - 5) + (t.second() % 8) * 0.5);
    };
    hooks.idle = [&] { clock.advanceSeconds(1); };
    runMonitor(m, stop, clock, rec, hooks);
    EXPECT_EQ(samples, 151);  // 14:05:20 to 14:07:50
    EXPECT_EQ(m.clock, (ClockFields{14, 7, 50}));
    rec.end();
    const QStringList l = lines();
    ASSERT_EQ(l.size(), 5);
    // 14:06, quarter 0: 14:05:47 .. 14:06:01 (levels 0 .. 3.5, then 4 and 4.5).
    EXPECT_EQ(l[3].toStdString(), "14:06 000 045 040 075 040 075 040 075");
    EXPECT_EQ(l[4].toStdString(), "14:07 040 085 080 115 080 115 080 115");
}

TEST(Monitor, ASkippedBoundarySecondCarriesItsExtremesIntoTheNextInterval) {
    SettableClock clock(QDateTime(QDate(2026, 12, 21), QTime(9, 0, 10)));
    MonitorState m;
    PropagationRecording rec;
    bool stop = false;
    std::vector<ClockFields> seen;
    MonitorHooks hooks;
    hooks.readLevel = [&] {
        seen.push_back(m.clock);
        if (seen.size() == 3) stop = true;
        return 3.0f;
    };
    // 09:00:10, then 09:00:17 (16 skipped), then 09:00:31.
    std::vector<int> steps{7, 14};
    size_t i = 0;
    hooks.idle = [&] { clock.advanceSeconds(steps[std::min(i++, steps.size() - 1)]); };
    m.HourMin = 1;  // not kept: the loop starts new intervals
    runMonitor(m, stop, clock, rec, hooks);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1], (ClockFields{9, 0, 17}));
    // 31 closed the interval: reset.
    EXPECT_EQ(m.HourMin, IntervalMinStart);
    EXPECT_EQ(m.HourMax, IntervalMaxStart);
    EXPECT_EQ(m.DayMin, 3.0f);
    EXPECT_FALSE(m.running);
}

TEST(Monitor, StopWhileWaitingForTheNextSecondEndsTheLoopAtOnce) {
    SettableClock clock;
    MonitorState m;
    PropagationRecording rec;
    bool stop = false;
    int samples = 0, idles = 0;
    MonitorHooks hooks;
    hooks.readLevel = [&] {
        ++samples;
        return 1.0f;
    };
    hooks.idle = [&] {
        EXPECT_TRUE(m.running);
        if (++idles == 5) stop = true;  // the clock stands still
    };
    runMonitor(m, stop, clock, rec, hooks);
    EXPECT_EQ(samples, 1);
    EXPECT_EQ(idles, 5);
}

// The receiver falls silent from 14:06:20 to 14:07:39 and each read that
// goes unanswered costs two seconds (its time-out). The monitor goes on:
// the seconds without a level carry none into any interval, every minute
// that has a level in each quarter is recorded with its own levels, and
// the minutes with a quarter of no level are left out (as the format
// leaves out incomplete minutes) rather than written with invented ones.
TEST_F(RecordingRun, ASilentReceiverLeavesAGapAndTheMonitorGoesOn) {
    start();
    SettableClock clock(QDateTime(QDate(2026, 12, 21), QTime(14, 5, 55)));
    MonitorState m;
    bool stop = false;
    const QTime silentFrom(14, 6, 20), silentUntil(14, 7, 40);
    std::vector<MonitorGap> gaps;
    int levels = 0;
    MonitorHooks hooks;
    hooks.readLevel = [&]() -> float {
        const QTime t = clock.now().time();
        if (t >= QTime(14, 9, 50)) stop = true;
        if (t >= silentFrom && t < silentUntil) {
            clock.advanceSeconds(2);
            throw ReceiverSilent();
        }
        ++levels;
        return float(5 + t.second() % 4);
    };
    hooks.idle = [&] { clock.advanceSeconds(1); };
    hooks.gap = [&](const MonitorGap& g) { gaps.push_back(g); };
    runMonitor(m, stop, clock, rec, hooks);
    EXPECT_FALSE(m.running);
    // Told when it began and when it ended, with its length.
    ASSERT_EQ(gaps.size(), 2u);
    EXPECT_EQ(gaps[0].from, (ClockFields{14, 6, 20}));
    EXPECT_FALSE(gaps[0].until);
    EXPECT_EQ(gaps[1].until, (ClockFields{14, 7, 40}));
    EXPECT_EQ(gaps[1].seconds, 80);
    EXPECT_EQ(gapNotice(gaps[0]).toStdString(),
              "No level since 14:06:20: the receiver does not answer.\n"
              "Monitoring goes on; the plot and the recording keep the gap.");
    EXPECT_EQ(gapNotice(gaps[1]).toStdString(),
              "No levels from 14:06:20 to 14:07:40 (80 s): the receiver did not answer.\n"
              "The plot marks the gap; a minute with a quarter of no levels is not recorded.");
    rec.end();
    const QStringList l = lines();
    ASSERT_EQ(l.size(), 5) << qPrintable(l.join('\n'));
    // 14:06 lost its last quarter and 14:07 its first; 14:08 and 14:09 are
    // whole, with the levels measured (5 to 8 S-units, never 21 or 0).
    EXPECT_EQ(l[3].toStdString(), "14:08 050 080 050 080 050 080 050 080");
    EXPECT_EQ(l[4].toStdString(), "14:09 050 080 050 080 050 080 050 080");
}

// A minute begun in one run (the receiver fell silent, the run was left)
// is never finished with the quarters of a later run.
TEST_F(RecordingRun, ANewRunDropsTheMinuteAnEarlierRunBegan) {
    start();
    rec.handOver(14, 5, 1, 5, 6);
    rec.handOver(14, 5, 16, 5, 6);
    SettableClock clock(QDateTime(QDate(2026, 12, 21), QTime(14, 9, 29)));
    MonitorState m;
    bool stop = false;
    MonitorHooks hooks;
    hooks.readLevel = [&] {
        if (clock.now().time() >= QTime(14, 9, 47)) stop = true;
        return 7.0f;
    };
    hooks.idle = [&] { clock.advanceSeconds(1); };
    runMonitor(m, stop, clock, rec, hooks);
    rec.end();
    EXPECT_EQ(lines().size(), 3) << qPrintable(lines().join('\n'));
}

// A quarter without a level breaks its minute wherever it lies.
TEST_F(RecordingRun, AGapInAnyQuarterLeavesItsMinuteOut) {
    start();
    for (int gapAt : {1, 16, 31, 46}) {
        for (int ss : {1, 16, 31, 46}) {
            if (ss == gapAt) rec.handOverGap(10, gapAt, ss);
            else rec.handOver(10, gapAt, ss, 5, 6);
        }
    }
    for (int ss : {1, 16, 31, 46}) rec.handOver(10, 59, ss, 5, 6);
    rec.end();
    const QStringList l = lines();
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(l[3].toStdString(), "10:59 050 060 050 060 050 060 050 060");
}
