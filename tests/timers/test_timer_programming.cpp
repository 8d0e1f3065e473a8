// The event table's rules and the timer run against the simulated receiver.
#include "support/app_fixture.h"
#include "support/event_script.h"
#include "timers/rx_clock.h"
#include "timers/timer_programming.h"

#include <gtest/gtest.h>

using namespace timers;

namespace {

// Drives the event table and the timer run against a simulated receiver and a clock that the tests
// set by hand. A test opens the editor, fills the selection, fixes rows in order, switches the
// timer on and calls the tick itself, then compares the bytes sent, the prompts and the button
// states. The clock holds local time while events hold UTC, and the offset between them goes along
// with the calls that compare the two. Several tests step in during the receiver's delays, where a
// nested tick, a switch-off or a closing window can arrive in the middle of programming.
const char* PowerOffBytes = "83 50 32 48 60 60 60 29 50 32 4E 60 51 31 46 60 20";

// The fixture is built anew for each test, so rows, prompts and sent bytes do not carry over. The
// flag closed stands for a closed window and is read through the tick's hooks.
struct Editor : ::testing::Test {
    TestApp app;
    TimerProgramming p;
    double ltUtc = 0;
    bool closed = false;

    Editor() { setLocal(QDate(2026, 12, 21), QTime(12, 0, 0)); }
    void setLocal(QDate d, QTime t) { app.clock.set(QDateTime(d, t)); }
    QDateTime now() const { return app.clock.now(); }
    // Sets date, time and duration and leaves the mode, filter and frequency of the selection as
    // they were. The duration falls back to 10 when it is not given, so a second call also resets
    // an earlier length.
    void select(QDate d, int h, int m, int duration = 10) {
        p.Selection.Year = qint16(d.year());
        p.Selection.Month = qint16(d.month());
        p.Selection.Day = qint16(d.day());
        p.Selection.Hour = qint16(h);
        p.Selection.Minute = qint16(m);
        p.Selection.Duration = qint16(duration);
    }
    bool fix(int n) { return p.Fix(n, now(), ltUtc, app.prompter); }
    TimerProgramming::TickResult tick() {
        // The hooks are read while the tick runs, not beforehand, so a change of the clock or of
        // closed during a receiver delay is seen by the same tick.
        const TimerProgramming::TickHooks hooks{[this] { return now(); },
                                                [this] { return rxClockTexts(now(), ltUtc).utc; },
                                                [this] { return closed; }, {}};
        return p.tick(app.ctx.rx, ltUtc, app.prompter, hooks);
    }
    // Which row buttons are enabled, as "F1 C1 F2".
    QString rowButtons() const {
        const EditorButtons b = p.buttons();
        QStringList on;
        // Rows count from 1 to 5, and index 0 is not looked at.
        for (int n = 1; n <= 5; ++n) {
            if (b.fix[n]) on << QString("F%1").arg(n);
            if (b.clr[n]) on << QString("C%1").arg(n);
        }
        return on.join(' ');
    }
    // The number of prompts so far; comparing it before and after a call shows that no question
    // was asked.
    int prompts() const { return int(app.prompter.prompts.size()); }
};

}  // namespace

// The comparison is by whole UTC minutes. Local 13:20:59 less one hour is 12:20, so an event at
// 12:20 counts as running already and 12:21 is the earliest that can be fixed.
TEST_F(Editor, FirstRowInTheCurrentUtcMinuteIsTooLateOneMinuteLaterIsNot) {
    ltUtc = 1;
    setLocal(QDate(2026, 12, 21), QTime(13, 20, 59));  // 12:20 UTC
    p.open(now(), ltUtc);
    EXPECT_EQ(p.Selection.Hour, 12);
    EXPECT_EQ(p.Selection.Minute, 20);
    EXPECT_EQ(p.Selection.Duration, 10);
    EXPECT_FALSE(fix(1));
    ASSERT_EQ(prompts(), 1);
    const Prompt& m = app.prompter.last();
    EXPECT_EQ(m.title, "Conflict in Time");
    EXPECT_EQ(m.text, "You are trying to program\na past or running event.\nSorry, you are too late ! !");
    EXPECT_EQ(m.icon, PromptIcon::Warning);
    EXPECT_EQ(m.buttons, PromptButtons::Ok);
    EXPECT_FALSE(p.RowFixed[1]);
    // A refused row must stay in its empty state, not half filled.
    EXPECT_EQ(p.EventTable[1], TimerEvent{});

    p.Selection.Minute = 21;
    EXPECT_TRUE(fix(1));
    EXPECT_EQ(prompts(), 1);
    EXPECT_EQ(p.EventTable[1], p.Selection);
}

// An event may not start in the minute the previous one ends: 12:00 plus 10 minutes ends at 12:10,
// so 12:11 is the first start accepted.
TEST_F(Editor, NextEventMustStartAfterThePreviousEnds) {
    select(QDate(2026, 12, 22), 12, 0, 10);
    ASSERT_TRUE(fix(1));
    select(QDate(2026, 12, 22), 12, 10);
    EXPECT_FALSE(fix(2));
    EXPECT_EQ(app.prompter.last().title, "Conflict of events");
    EXPECT_EQ(app.prompter.last().text, "New event starts before\nthe previous one ends");
    EXPECT_EQ(app.prompter.last().icon, PromptIcon::Warning);
    EXPECT_FALSE(p.RowFixed[2]);
    select(QDate(2026, 12, 22), 12, 11);
    EXPECT_TRUE(fix(2));
    // The overlap check does not look at the clock: row 2 in the past of
    // row 1's check is still judged against row 1 only.
    p.Clr(2);
    select(QDate(2026, 12, 22), 11, 0);
    EXPECT_FALSE(fix(2));
}

TEST_F(Editor, EventAcrossTheYearEndEndsBeforeTheNextStarts) {
    setLocal(QDate(2004, 12, 1), QTime(0, 0));
    select(QDate(2004, 12, 31), 23, 0, 60);
    ASSERT_TRUE(fix(1));
    select(QDate(2005, 1, 1), 0, 0);
    EXPECT_FALSE(fix(2));  // ends in the minute it starts
    select(QDate(2005, 1, 1), 0, 30);
    EXPECT_TRUE(fix(2));
    // A leap day: row 2 on 29 February 2008 23:50 for 20 minutes, row 3 on
    // 1 March 00:10 overlaps, 00:11 does not.
    setLocal(QDate(2008, 2, 1), QTime(0, 0));
    // Opening again starts with an empty table; otherwise row 1 would be out of order after the
    // two rows fixed above.
    p.open(now(), ltUtc);
    // 23:50 plus 20 minutes ends at 00:10 on 1 March, because February 2008 has 29 days.
    select(QDate(2008, 2, 29), 23, 50, 20);
    ASSERT_TRUE(fix(1));
    select(QDate(2008, 3, 1), 0, 10);
    EXPECT_FALSE(fix(2));
    select(QDate(2008, 3, 1), 0, 11);
    EXPECT_TRUE(fix(2));
}

TEST_F(Editor, RowButtonStatesFollowTheNumberOfFixedRows) {
    p.open(now(), ltUtc);
    // The index is the number of fixed rows. With k rows fixed, row k can be fixed again or
    // cleared and row k + 1 can be added, which keeps the fixed rows together from the top without
    // gaps.
    const char* expected[] = {"F1", "F1 C1 F2", "F2 C2 F3", "F3 C3 F4", "F4 C4 F5", "F5 C5"};
    for (int k = 0; k <= 5; ++k) {
        EXPECT_EQ(rowButtons(), expected[k]) << k;
        EXPECT_EQ(p.buttons().timerOn, k >= 1);
        EXPECT_EQ(p.buttons().clearAll, k >= 1);
        EXPECT_TRUE(p.buttons().cancel);
        EXPECT_FALSE(p.buttons().timerOff);
        if (k < 5) {
            // Starts at 01:00, 03:00, 05:00 and so on lie far enough apart for the overlap rule
            // never to interfere.
            select(QDate(2026, 12, 22), 1 + 2 * k, 0);
            ASSERT_TRUE(fix(k + 1));
        }
    }
    // The last fixed row can be fixed again; a row out of order cannot.
    select(QDate(2026, 12, 22), 10, 30);
    EXPECT_TRUE(fix(5));
    EXPECT_EQ(p.EventTable[5].Minute, 30);
    EXPECT_FALSE(fix(3));
    // Clearing runs from the last row back, since the clear button belongs to the last fixed row.
    // The button states pass through the same list in reverse.
    for (int k = 5; k >= 1; --k) {
        p.Clr(k);
        EXPECT_EQ(rowButtons(), expected[k - 1]) << k;
    }
}

TEST_F(Editor, ClearAllAndCancelAskFirst) {
    p.open(now(), ltUtc);
    select(QDate(2026, 12, 22), 1, 0);
    ASSERT_TRUE(fix(1));
    select(QDate(2026, 12, 22), 2, 0);
    ASSERT_TRUE(fix(2));

    // Sets the prompter's reply before the call that asks. Anything but Yes must leave the rows
    // standing and return false.
    app.prompter.answer(Answer::No);
    EXPECT_FALSE(p.Cancel(app.prompter));
    EXPECT_TRUE(p.RowFixed[1]);
    EXPECT_TRUE(p.RowFixed[2]);
    const Prompt& q = app.prompter.last();
    EXPECT_EQ(q.title, "Timer Programming");
    EXPECT_EQ(q.text, "You really want to clear/cancel\nall Timer Programming");
    EXPECT_EQ(q.icon, PromptIcon::Question);
    EXPECT_EQ(q.buttons, PromptButtons::YesNoCancel);

    // Clear All takes the same decision as Cancel, and the answer Cancel counts as a refusal just
    // like No.
    app.prompter.answer(Answer::Cancel);
    EXPECT_FALSE(p.ClearAll(app.prompter));
    EXPECT_TRUE(p.RowFixed[2]);

    app.prompter.answer(Answer::Yes);
    EXPECT_TRUE(p.Cancel(app.prompter));
    EXPECT_EQ(p.fixedCount(), 0);
    EXPECT_EQ(p.EventTable[2], TimerEvent{});
    EXPECT_EQ(rowButtons(), "F1");
    // Nothing fixed: Cancel closes without a question.
    const int before = prompts();
    EXPECT_TRUE(p.Cancel(app.prompter));
    EXPECT_EQ(prompts(), before);
}

// Row 1 is still ahead at 06:01, but the selection stands on the current minute 06:00, and that is
// what gets the refusal.
TEST_F(Editor, TimerOnChecksTheSelectionNotRowOne) {
    setLocal(QDate(2026, 12, 21), QTime(6, 0));
    p.open(now(), ltUtc);
    select(QDate(2026, 12, 21), 6, 1);
    ASSERT_TRUE(fix(1));
    select(QDate(2026, 12, 21), 6, 0);  // the current minute
    EXPECT_FALSE(p.TimerOn(now(), ltUtc, app.prompter));
    EXPECT_EQ(app.prompter.last().title, "Conflict in Time");
    EXPECT_EQ(app.prompter.last().text,
              "You are trying to start the timer for\na programmed event that already\n"
              "has started or that already has past. \nSorry, you are too late ! !");
    EXPECT_FALSE(p.running());

    // A future selection with row 1 already past: the run starts and row 1
    // is programmed at the first tick.
    setLocal(QDate(2026, 12, 21), QTime(6, 5));
    select(QDate(2026, 12, 21), 7, 0);
    ASSERT_TRUE(p.TimerOn(now(), ltUtc, app.prompter));
    EXPECT_EQ(p.caption(), "  Timer is ON          ");
    EXPECT_EQ(rowButtons(), "");
    EXPECT_FALSE(p.buttons().timerOn);
    EXPECT_FALSE(p.buttons().cancel);
    EXPECT_FALSE(p.buttons().clearAll);
    EXPECT_TRUE(p.buttons().timerOff);
    // With one fixed row, the tick that programs it also ends the run, so the result is Ended and
    // not Programmed.
    EXPECT_EQ(tick(), TimerProgramming::TickResult::Ended);
    EXPECT_EQ(app.prompter.last().title, "Timer Programmimg");
    EXPECT_EQ(app.prompter.last().text,
              "PC timer programming ready.\nPossibly your AR7030 timer \nprogramming still activated.");
    EXPECT_EQ(app.prompter.last().icon, PromptIcon::None);
    EXPECT_EQ(p.caption(), "Timer Programming");
    // The end of a run keeps the fixed row, so the buttons return to the state for one row.
    EXPECT_EQ(rowButtons(), "F1 C1 F2");
}

TEST_F(Editor, EventIsDueInTheMinuteBeforeItsStart) {
    for (double offset : {0.0, 1.0, -5.0}) {
        ltUtc = offset;
        p.open(now(), ltUtc);
        // Fills row 1 directly instead of through Fix, which would refuse 06:30 because the clock
        // stands at noon.
        p.EventTable[1] = p.Selection;
        p.EventTable[1].Day = 21;
        p.EventTable[1].Month = 12;
        p.EventTable[1].Year = 2026;
        p.EventTable[1].Hour = 6;
        p.EventTable[1].Minute = 30;
        // TimerOn normally starts the run at a row; isDue looks at the current one, so it is set
        // by hand here.
        p.CurrentEvent = 1;
        const QDateTime utc0629(QDate(2026, 12, 21), QTime(6, 29, 0), Qt::UTC);
        // The PC's local time is UTC plus the offset: 06:29 becomes 07:29 for 1 and 01:29 for -5.
        // It is rebuilt from date and time so that it no longer carries the UTC mark.
        const QDateTime local = QDateTime(utc0629.date(), utc0629.time()).addSecs(qint64(offset * 3600));
        EXPECT_FALSE(p.isDue(local.addSecs(-1), ltUtc)) << offset;
        EXPECT_TRUE(p.isDue(local, ltUtc)) << offset;
        // Due has no upper end, so a tick that comes an hour late still programs the event.
        EXPECT_TRUE(p.isDue(local.addSecs(3600), ltUtc)) << offset;
    }
    // With LtUtc 1 the PC's clock reads 07:29.
    ltUtc = 1;
    EXPECT_TRUE(p.isDue(QDateTime(QDate(2026, 12, 21), QTime(7, 29, 0)), ltUtc));
    EXPECT_FALSE(p.isDue(QDateTime(QDate(2026, 12, 21), QTime(7, 28, 59)), ltUtc));
}

TEST_F(Editor, ProgramEventSendsTheClockTimerAndDurationBytes) {
    setLocal(QDate(2026, 12, 21), QTime(6, 29, 12));
    p.open(now(), ltUtc);
    select(QDate(2026, 12, 21), 6, 30, 45);
    p.Selection.Filter = 2;
    p.Selection.Mode = 6;
    ASSERT_TRUE(fix(1));
    // This changes the selection only; row 1 keeps its own copy with 06:30 and 45 minutes, as the
    // bytes below show. The selection itself must lie in the future for TimerOn.
    select(QDate(2026, 12, 21), 6, 29);
    p.Selection.Minute = 31;
    ASSERT_TRUE(p.TimerOn(now(), ltUtc, app.prompter));
    app.takeSent();
    EXPECT_EQ(tick(), TimerProgramming::TickResult::Ended);
    const QString sent = app.takeSent();
    // The beginning is compared separately from the end, so the settings steps between them are
    // left open here.
    EXPECT_TRUE(sent.startsWith("51 31 46 61 20 50 33 44 62 23 2B 50 31 4D 66")) << qPrintable(sent);
    // The clock goes first as 12, 29 and 06, then the start as 00, 30 and 06, both in BCD. The
    // duration is plain binary: 45 is hex 2D, sent as 32 6D to two registers. The switch registers
    // follow, and the power-off comes last.
    const QString tail = QStringLiteral(
                             "51 30 42 31 62 32 69 30 66 24 51 30 4A 30 60 33 60 30 66 24 50 31 41 32 6D "
                             "51 30 4E 32 6D 24 30 40 30 64 24 30 48 39 60 24 ") +
                         PowerOffBytes;
    EXPECT_TRUE(sent.endsWith(tail)) << qPrintable(sent);
    // The receiver took them: timer start, durations and switches.
    EXPECT_EQ(app.sim().reg(1, 0x0A), 0x00);
    EXPECT_EQ(app.sim().reg(1, 0x0B), 0x30);
    EXPECT_EQ(app.sim().reg(1, 0x0C), 0x06);
    EXPECT_EQ(app.sim().reg(0, 0x11), 45);
    EXPECT_EQ(app.sim().reg(1, 0x0E), 45);
    EXPECT_EQ(app.sim().reg(1, 0x00), 0x04);
    EXPECT_EQ(app.sim().reg(1, 0x08), 0x90);
    EXPECT_EQ(app.sim().reg(0, 0x1D), 6);  // mode LSB
}

// A due event's programming, from its settings to the power-off, is one
// piece on the wire: a request that waits for the receiver meanwhile (a
// network client's tune, asked for while the settings are read back) runs
// after the power-off. Run between two settings steps it would leave the
// receiver, and its timer's start, on the client's frequency.
TEST(TimerRun, ARequestAskedDuringTheProgrammingRunsAfterThePowerOff) {
    // Each run has a receiver, link and event table of its own, so the bytes of an undisturbed run
    // can be compared with those of a disturbed one.
    struct Run {
        TestApp app;
        TimerProgramming p;
        // The checks use EXPECT because the ASSERT macros return from the function they stand in
        // and cannot be used in a constructor.
        Run() {
            app.clock.set(QDateTime(QDate(2026, 12, 21), QTime(6, 29, 12)));
            p.open(app.clock.now(), 0);
            p.Selection.Day = 21, p.Selection.Month = 12, p.Selection.Year = 2026;
            p.Selection.Hour = 6, p.Selection.Minute = 30, p.Selection.Duration = 45;
            EXPECT_TRUE(p.Fix(1, app.clock.now(), 0, app.prompter));
            EXPECT_TRUE(p.TimerOn(app.clock.now(), 0, app.prompter));
            app.takeSent();
        }
        // The tick as the timer window runs it: a long operation of its own.
        void tick() {
            GateAction a = gate::deferred("the timer run", "timer tick");
            a.longOperation = true;
            guardReceiver(app.ctx.link, a, [this] {
                const TimerProgramming::TickHooks hooks{[this] { return app.clock.now(); },
                                                        [] { return QStringLiteral("06:29:12"); },
                                                        [] { return false; }, {}};
                p.tick(app.ctx.rx, 0, app.prompter, hooks);
            });
            // Gives a deferred request the chance to run after the tick has let go of the gate;
            // without these passes the client's bytes might still be missing.
            for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
        }
    };
    // The undisturbed run supplies both the expected bytes and the number of reads, so the test
    // follows along when the programming gains or loses a step.
    Run alone;
    EventScript count(alone.app.sim());
    alone.tick();
    const QString programming = alone.app.takeSent();
    const int reads = count.reads();
    // More than two reads are needed for the first and the last to be different places with others
    // between them.
    ASSERT_GT(reads, 2);
    ASSERT_TRUE(programming.endsWith(PowerOffBytes));
    // A separate link and panel give the bytes of the tune alone, without touching the receiver
    // under test.
    InProcessChannel own;
    ReceiverLink ownLink(&own);
    FrontPanel ownPanel;
    Receiver(ownLink, ownPanel).TuneTo(9500);
    const QString clientTune = testhex::text(own.sent());

    // The first read (the mode's status read-back) and the last (the
    // refresh after tuning): each in a step of its own before.
    for (int at : {1, reads}) {
        SCOPED_TRACE(at);
        Run run;
        EventScript script(run.app.sim());
        script.atRead(at, [&run] {
            // The request is handed to the gate from inside a read, while the programming is still
            // waiting for its answer.
            run.app.ctx.link.gate().submit(gate::deferred("Network request"), [&run] { run.app.ctx.rx.TuneTo(9500); });
        });
        run.tick();
        // The exact text proves the order: the complete programming, unchanged, and the tune after
        // it.
        EXPECT_EQ(run.app.takeSent().toStdString(), (programming + " " + clientTune).toStdString());
        EXPECT_EQ(run.app.ctx.link.bytesOutsideGate(), 0);
    }
}

TEST(TimerRegisterBytes, DurationIsAPlainByte) {
    TimerEvent e;
    e.Hour = 6;
    e.Minute = 30;
    // The low and high nibbles travel separately: 240 is hex F0 and goes out as 3F 60, while 10 is
    // hex 0A and goes out as 30 6A. In BCD, 240 would not fit in a byte.
    for (auto [minutes, pair] : {std::pair{240, "3F 60"}, std::pair{10, "30 6A"}, std::pair{1, "30 61"}}) {
        e.Duration = qint16(minutes);
        const QString t = testhex::text(timerRegisterBytes(e, "06:29:12"));
        // One argument fills both places marked %1, so the two duration registers must carry the
        // same value.
        EXPECT_TRUE(t.contains(QString("50 31 41 %1 51 30 4E %1 24").arg(pair))) << qPrintable(t);
    }
}

TEST_F(Editor, RunProgramsEachRowInTurnAndEndsAfterTheLast) {
    setLocal(QDate(2026, 12, 21), QTime(6, 0, 3));
    p.open(now(), ltUtc);
    for (int n = 1; n <= 5; ++n) {
        // Eleven minutes between starts is the closest that ten-minute events allow: 06:30 ends at
        // 06:40 and the next starts at 06:41.
        const QTime start = QTime(6, 30).addSecs(11 * 60 * (n - 1));  // 06:30, 06:41, 06:52, 07:03, 07:14
        select(QDate(2026, 12, 21), start.hour(), start.minute(), 10);
        ASSERT_TRUE(fix(n)) << n;
    }
    select(QDate(2026, 12, 21), 6, 1);
    ASSERT_TRUE(p.TimerOn(now(), ltUtc, app.prompter));
    EXPECT_EQ(p.BlinkState, 0);

    // Walk the clock in five-second ticks and note the UTC minute of each
    // programming.
    QStringList programmedAt;
    std::vector<QString> captions;
    int ended = 0;
    // The limit of 12 * 90 ticks of five seconds is 90 minutes, up to 07:30, well past the last
    // programming at 07:13. It keeps a run that does not end from looping forever.
    for (int i = 0; i < 12 * 90 && !ended; ++i) {
        const auto r = tick();
        if (captions.size() < 2) captions.push_back(p.caption());
        // The last row reports Ended instead of Programmed, so both results count as a
        // programming.
        if (r == TimerProgramming::TickResult::Programmed || r == TimerProgramming::TickResult::Ended)
            programmedAt << now().time().toString("hh:mm:ss");
        if (r == TimerProgramming::TickResult::Ended) ++ended;
        app.clock.advanceSeconds(5);
    }
    // Ticks fall on seconds 03, 08, 13 and so on, so the first one in the minute before each start
    // comes at second 03.
    EXPECT_EQ(programmedAt.join(' '), "06:29:03 06:40:03 06:51:03 07:02:03 07:13:03");
    EXPECT_EQ(captions[0], "  Timer is ON, be patient  " + QString("<=").repeated(30));
    EXPECT_EQ(captions[1], "  " + QString("=>").repeated(30) + "  Timer is ON, be patient");
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(app.prompter.last().text.left(27), "PC timer programming ready.");
    EXPECT_FALSE(p.running());
    EXPECT_EQ(rowButtons(), "F5 C5");
    EXPECT_TRUE(p.buttons().timerOn);
    EXPECT_TRUE(p.buttons().clearAll);
    EXPECT_FALSE(p.buttons().timerOff);
    // The rows stay: a new run starts again from row 1.
    EXPECT_TRUE(p.RowFixed[5]);
}

TEST_F(Editor, TickDuringProgrammingDoesNothingAndTimerOffLetsTheEventFinish) {
    setLocal(QDate(2026, 12, 21), QTime(6, 29, 12));
    p.open(now(), ltUtc);
    select(QDate(2026, 12, 21), 6, 30, 45);
    ASSERT_TRUE(fix(1));
    select(QDate(2026, 12, 21), 7, 16);
    ASSERT_TRUE(fix(2));
    ASSERT_TRUE(p.TimerOn(now(), ltUtc, app.prompter));

    // While the receiver starts up (the six-second delay), another tick
    // comes and the user switches the timer off.
    std::vector<TimerProgramming::TickResult> nested;
    bool offAnswered = false;
    // The waiter is called from within the outer tick, so what it does happens in the middle of
    // the programming. Other delays are passed over, which keeps this to the start-up.
    app.ctx.link.setDelayWaiter([&](int ms) {
        if (ms != 6000) return;
        nested.push_back(tick());
        EXPECT_TRUE(p.programming());
        EXPECT_FALSE(p.buttons().timerOn);
        app.prompter.answer(Answer::Yes);
        offAnswered = p.TimerOff(app.prompter);
        // Switched off, but the event under way keeps "Timer On" back.
        EXPECT_FALSE(p.buttons().timerOn);
        EXPECT_FALSE(p.TimerOn(now(), ltUtc, app.prompter));
    });
    app.takeSent();
    EXPECT_EQ(tick(), TimerProgramming::TickResult::Programmed);
    ASSERT_EQ(nested.size(), 1u);
    // A second programming must not begin while the first is on the wire, so the nested tick
    // leaves without doing anything.
    EXPECT_EQ(nested[0], TimerProgramming::TickResult::Skipped);
    EXPECT_TRUE(offAnswered);
    EXPECT_EQ(app.prompter.last().title, "Timer programming");
    EXPECT_EQ(app.prompter.last().text, "You are sure you want to\ninterrupt timer programming");
    // The event was programmed to its end; nothing more follows.
    EXPECT_TRUE(app.takeSent().endsWith(PowerOffBytes));
    EXPECT_FALSE(p.running());
    // Switching off also keeps the run from moving on, so the current event stays at row 1
    // although that row was programmed.
    EXPECT_EQ(p.CurrentEvent, 1);
    EXPECT_EQ(p.caption(), "Timer Programming");
    EXPECT_TRUE(p.buttons().timerOn);
    EXPECT_EQ(rowButtons(), "F2 C2 F3");
    EXPECT_EQ(tick(), TimerProgramming::TickResult::Skipped);
}

TEST_F(Editor, ClosingDuringProgrammingSendsNothingMore) {
    setLocal(QDate(2026, 12, 21), QTime(6, 29, 12));
    p.open(now(), ltUtc);
    select(QDate(2026, 12, 21), 6, 30, 45);
    ASSERT_TRUE(fix(1));
    ASSERT_TRUE(p.TimerOn(now(), ltUtc, app.prompter));
    // The window closes at the first delay, which comes after the power-on bytes. The programming
    // has to notice this when the delay returns and stop before its next step.
    app.ctx.link.setDelayWaiter([&](int) {
        closed = true;
        p.closeSilently();
    });
    app.takeSent();
    const int before = prompts();
    tick();
    EXPECT_EQ(app.takeSent(), "51 31 46 61 20");  // power on, then nothing
    // Closing ends the run without the usual message, as there is no window left to show it over.
    EXPECT_EQ(prompts(), before);
    EXPECT_FALSE(p.running());
}

TEST_F(Editor, SilentReceiverLeavesTheRunOnTheSameEvent) {
    setLocal(QDate(2026, 12, 21), QTime(6, 29, 12));
    p.open(now(), ltUtc);
    select(QDate(2026, 12, 21), 6, 30, 45);
    ASSERT_TRUE(fix(1));
    ASSERT_TRUE(p.TimerOn(now(), ltUtc, app.prompter));
    app.channel.setSilent(true);
    // The time-out leaves the tick as an exception and is caught by the guard, so the tick must
    // reset its programming flag on that way out as well.
    EXPECT_FALSE(guardReceiver(app.ctx.link, [&] { tick(); }));
    EXPECT_TRUE(p.running());
    EXPECT_FALSE(p.programming());
    EXPECT_EQ(p.CurrentEvent, 1);
    app.channel.setSilent(false);
    // The run is still on row 1 and no longer marked as programming, so the next tick repeats the
    // whole event once the receiver answers.
    EXPECT_EQ(tick(), TimerProgramming::TickResult::Ended);
}
