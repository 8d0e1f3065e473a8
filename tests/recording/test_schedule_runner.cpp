// The runner on a settable clock: a whole day of ten entries with their
// conflicts, starts that fail and recordings that are cut, power off, runs
// missed while nothing ran, and the run log that remembers them.
#include "recording/schedule_log.h"
#include "recording/schedule_runner.h"
#include "recording/schedule_service.h"
#include "timers/timer_event.h"

#include <QTemporaryDir>
#include "support/qstring_print.h"

#include <gtest/gtest.h>

using namespace recsched;

namespace {

ScheduleEntry entry(const char* start, const char* end, const char* kHz, const char* station, const char* days = "") {
    EntryTexts t;
    t.start = start;
    t.end = end;
    t.kHz = kHz;
    t.station = station;
    t.days = days;
    auto r = entryFromTexts(t);
    EXPECT_TRUE(std::holds_alternative<ScheduleEntry>(r));
    return std::get<ScheduleEntry>(r);
}

QDateTime utc(int h, int m, int s = 0, int day = 21) { return QDateTime(QDate(2026, 12, day), QTime(h, m, s), Qt::UTC); }

// Keeps what the runner asked for, stamped with the clock's time.
class FakeActions final : public RunActions {
public:
    explicit FakeActions(const SettableClock& clock) : clock_(clock) {}
    struct Call {
        QString what;  // "start", "stop", "stop+off"
        QString station;
        QDateTime at;
        QDateTime due;  // the run's record time (start) or end (stop)
    };
    std::vector<Call> calls;
    QStringList failStarts;  // stations whose next start fails
    QString faultNow;

    Started startRun(const ScheduleEntry& e, const PlannedRun& run) override {
        if (failStarts.removeOne(e.station)) return {false, {}, QStringLiteral("the receiver does not answer")};
        calls.push_back({QStringLiteral("start"), e.station, clock_.now(), run.recordFrom});
        return {true, e.station + QStringLiteral(".wav"), {}};
    }
    QString fault() override { return faultNow; }
    QString stopRun(const ScheduleEntry& e, const PlannedRun& run, bool powerOff) override {
        calls.push_back({powerOff ? QStringLiteral("stop+off") : QStringLiteral("stop"), e.station, clock_.now(),
                         run.recordTo});
        faultNow.clear();
        return {};
    }

private:
    const SettableClock& clock_;
};

struct RunnerTest {
    SettableClock clock{QDateTime(QDate(2026, 12, 21), QTime(0, 0), Qt::UTC)};
    FakeActions actions{clock};
    ScheduleRunner runner{clock, actions};
    QStringList events;
    RunnerTest() {
        runner.setOnEvent([this](const RunEvent& ev) { events << ev.text(); });
    }
    // Steps the clock in steps of `step` seconds up to `until`, ticking.
    void runUntil(const QDateTime& until, int stepMs = 1000) {
        while (clock.now() < until) {
            clock.advanceMs(stepMs);
            runner.tick();
        }
    }
    QStringList eventsLike(const QString& word) const { return events.filter(word + ": "); }
};

}  // namespace

TEST(ScheduleRunner, AWholeDayOfTenEntriesNoneMissedEachOnTime) {
    RunnerTest t;
    std::vector<ScheduleEntry> es{
        entry("0030", "0100", "9410", "E1"),
        entry("0100", "0130", "6195", "E2"),         // back to back with E1
        entry("0400", "0415", "7325", "E3"),
        entry("0600", "0700", "5975", "E4"),
        entry("0630", "0730", "9750", "E5"),         // overlaps E4: starts when E4 ends
        entry("0640", "0650", "11750", "E6"),        // inside E4: skipped
        entry("1200", "1300", "15400", "E7", "Mo"),  // a Monday
        entry("1500", "1510", "6000", "E8", "Tu"),   // not today
        entry("2200", "2230", "9410", "E9"),
        entry("2345", "0015", "7445", "E10"),        // past midnight
    };
    es[8].powerOff = true;
    t.runner.setEntries(es);
    // After last night's E10 has ended, with no run log: nothing is late
    // and nothing is missed.
    t.clock.set(QDateTime(QDate(2026, 12, 21), QTime(0, 20), Qt::UTC));
    t.runner.begin();
    // Ticks every second, as the desktop and the command line tick (twice
    // a second, at worst once a second when the machine is busy).
    t.runUntil(utc(0, 29, 0, 22));

    EXPECT_TRUE(t.eventsLike("missed").isEmpty()) << t.events.join('\n').toStdString();
    EXPECT_TRUE(t.eventsLike("failed").isEmpty());
    ASSERT_EQ(t.eventsLike("skipped").size(), 1);
    EXPECT_TRUE(t.eventsLike("skipped")[0].contains("11750 kHz")) << t.eventsLike("skipped")[0].toStdString();
    EXPECT_TRUE(t.eventsLike("skipped")[0].contains("overlaps entry 4"));

    QStringList started;
    for (const auto& c : t.actions.calls) {
        // Every start and stop within a second of its time.
        EXPECT_LE(c.due.secsTo(c.at.toUTC()), 1) << c.what.toStdString() << " " << c.station.toStdString();
        EXPECT_GE(c.due.secsTo(c.at.toUTC()), 0) << c.what.toStdString() << " " << c.station.toStdString();
        if (c.what == "start") started << c.station;
    }
    EXPECT_EQ(started, (QStringList{"E1", "E2", "E3", "E4", "E5", "E7", "E9", "E10"}));
    // Starts and stops alternate: never two recordings at once.
    for (size_t i = 0; i < t.actions.calls.size(); ++i)
        EXPECT_EQ(t.actions.calls[i].what.startsWith("start"), i % 2 == 0) << i;
    // The times the plan gave: E1's post-roll gives way to E2; E5 waits for E4.
    auto callFor = [&](const char* what, const char* station) {
        for (const auto& c : t.actions.calls)
            if (c.what == what && c.station == station) return c.at.toUTC().toString("hh:mm:ss");
        return QString("none");
    };
    EXPECT_EQ(callFor("start", "E1"), "00:29:30");
    EXPECT_EQ(callFor("stop", "E1"), "01:00:00");
    EXPECT_EQ(callFor("start", "E2"), "01:00:00");
    EXPECT_EQ(callFor("stop", "E4"), "07:00:00");
    EXPECT_EQ(callFor("start", "E5"), "07:00:00");
    EXPECT_EQ(callFor("stop+off", "E9"), "22:30:30");
    EXPECT_EQ(callFor("stop", "E10"), "00:15:30");
    EXPECT_EQ(t.eventsLike("finished").size(), 8);
}

TEST(ScheduleRunner, AFailedStartIsToldOnceAndTriedAgainWhileTheBroadcastIsOn) {
    RunnerTest t;
    t.runner.setEntries({entry("1000", "1030", "9410", "A")});
    t.clock.set(QDateTime(QDate(2026, 12, 21), QTime(9, 59, 0), Qt::UTC));
    t.runner.begin();
    t.actions.failStarts = {"A", "A"};
    t.runUntil(utc(10, 1, 0));
    ASSERT_EQ(t.eventsLike("failed").size(), 1);
    EXPECT_TRUE(t.eventsLike("failed")[0].contains("(the receiver does not answer)"));
    ASSERT_EQ(t.actions.calls.size(), 1u);
    // Two tries 30 s apart failed; the third, a minute after the record time, records.
    EXPECT_EQ(t.actions.calls[0].at.toUTC(), utc(10, 0, 30));
    ASSERT_EQ(t.eventsLike("started").size(), 1);
    EXPECT_TRUE(t.eventsLike("started")[0].contains("(late)"));

    // Cut by a fault: told with the reason, and recorded again later.
    t.actions.faultNow = "the sound input is gone";
    t.runUntil(utc(10, 2, 0));
    ASSERT_EQ(t.eventsLike("cut").size(), 1);
    EXPECT_TRUE(t.eventsLike("cut")[0].contains("(the sound input is gone)"));
    t.runUntil(utc(10, 40, 0));
    EXPECT_EQ(t.eventsLike("started").size(), 2);
    EXPECT_EQ(t.eventsLike("finished").size(), 1);
    EXPECT_TRUE(t.eventsLike("missed").isEmpty());
}

TEST(ScheduleRunner, PowerOffWaitsWhenTheNextRunFollowsAndRemovedEntriesStop) {
    RunnerTest t;
    std::vector<ScheduleEntry> es{entry("1000", "1030", "9410", "A"), entry("1031", "1100", "6000", "B"),
                                  entry("1200", "1300", "7000", "C")};
    es[0].powerOff = es[1].powerOff = true;
    t.runner.setEntries(es);
    t.clock.set(QDateTime(QDate(2026, 12, 21), QTime(9, 50), Qt::UTC));
    t.runner.begin();
    t.runUntil(utc(11, 5));
    ASSERT_GE(t.actions.calls.size(), 4u);
    EXPECT_EQ(t.actions.calls[1].what, "stop");      // B records a minute later: stays on
    EXPECT_EQ(t.actions.calls[3].what, "stop+off");  // nothing soon after B
    // C's entry goes while it records: the recording stops, told as cut.
    t.runUntil(utc(12, 10));
    ASSERT_TRUE(t.runner.recording());
    t.runner.setEntries({es[0], es[1]});
    EXPECT_FALSE(t.runner.recording());
    ASSERT_EQ(t.eventsLike("cut").size(), 1);
    EXPECT_TRUE(t.eventsLike("cut")[0].contains("removed or changed"));
    // Ending the runner mid-run closes the recording and says why.
    t.runUntil(QDateTime(QDate(2026, 12, 22), QTime(10, 5), Qt::UTC));
    ASSERT_TRUE(t.runner.recording());
    t.runner.end("stopped by the listener");
    EXPECT_FALSE(t.runner.recording());
    EXPECT_EQ(t.events.last(), "schedule stopped: stopped by the listener");
    EXPECT_TRUE(t.events[t.events.size() - 2].startsWith("cut: 9410 kHz, 2026-12-22 10:00-10:30 UTC A"));
}

TEST(ScheduleRunner, RunsMissedWhileNothingRanAreListedAtTheNextStart) {
    QTemporaryDir dir;
    RunLog log(RunLog::fileIn(dir.path() + '/'));
    RunnerTest t;
    t.runner.setOnEvent([&](const RunEvent& ev) {
        t.events << ev.text();
        ASSERT_TRUE(log.append(logLineOf(ev)));
    });
    std::vector<ScheduleEntry> es{entry("1900", "1930", "9410", "BBC"), entry("2100", "2130", "6000", "Late")};
    t.runner.setEntries(es);
    // First start: nothing is missed, there is no log yet.
    t.clock.set(QDateTime(QDate(2026, 12, 20), QTime(18, 0), Qt::UTC));
    EXPECT_FALSE(log.lastAlive());
    t.runner.begin(log.lastAlive());
    t.runUntil(QDateTime(QDate(2026, 12, 20), QTime(18, 10), Qt::UTC), 60000);
    t.runner.end("the program ended");
    const auto lastAlive = log.lastAlive();
    ASSERT_TRUE(lastAlive);
    EXPECT_EQ(*lastAlive, QDateTime(QDate(2026, 12, 20), QTime(18, 10), Qt::UTC));

    // The next start is at 21:10 the same evening, in the middle of a run:
    // 19:00 was missed, 21:00 starts late.
    ScheduleRunner again(t.clock, t.actions);
    QStringList seen;
    again.setOnEvent([&](const RunEvent& ev) {
        seen << ev.text();
        log.append(logLineOf(ev));
    });
    again.setEntries(es);
    t.clock.set(QDateTime(QDate(2026, 12, 20), QTime(21, 10), Qt::UTC));
    again.begin(log.lastAlive());
    ASSERT_EQ(seen.filter("missed").size(), 1) << seen.join('\n').toStdString();
    EXPECT_EQ(seen.filter("missed")[0], "missed: 9410 kHz, 2026-12-20 19:00-19:30 UTC BBC (the program was not running)");
    EXPECT_EQ(seen.filter("started").size(), 1);
    EXPECT_TRUE(seen.filter("started")[0].contains("(late)"));

    // The log keeps each run's last result for the schedule window.
    const auto results = log.lastResults();
    const PlannedRun missed = planRuns(es, utc(19, 0, 0, 20), utc(19, 1, 0, 20)).front();
    ASSERT_TRUE(results.count(missed.key(es[0])));
    EXPECT_EQ(results.at(missed.key(es[0])).word, "missed");
    EXPECT_EQ(results.at(missed.key(es[0])).reason, "the program was not running");
}

TEST(ScheduleReceiverTimer, TheEventCoversTheWholeRecordingOnTheEntrysSettings) {
    ScheduleEntry e = entry("2330", "0030", "6185.5", "Night");
    e.mode = 7;
    e.filter = 3;
    const PlannedRun run = planRuns({e}, utc(0, 0), utc(23, 59)).back();
    ASSERT_EQ(run.recordFrom, utc(23, 29, 30));
    const timers::TimerEvent ev = timerEventFor(e, run);
    EXPECT_EQ(ev.Year, 2026);
    EXPECT_EQ(ev.Month, 12);
    EXPECT_EQ(ev.Day, 21);
    EXPECT_EQ(ev.Hour, 23);
    EXPECT_EQ(ev.Minute, 29);
    // 23:29:00 to 00:30:30: 62 minutes, rounded up.
    EXPECT_EQ(ev.Duration, 62);
    EXPECT_EQ(ev.Mode, 7);
    EXPECT_EQ(ev.Filter, 3);
    EXPECT_DOUBLE_EQ(timers::frequencyKHz(ev), 6185.5);
}
