// The windows RxClock and RxTimer, driven through their widgets.
#include "app/window_registry.h"
#include "common/numtext.h"
#include "support/app_fixture.h"
#include "timers/rxclock_window.h"
#include "timers/rxtimer_window.h"
#include "widgets/spin_arrows.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Expected twice in a run: alone when the timer is switched on, and as the tail of what each
// programming tick sends.
const char* PowerOffBytes = "83 50 32 48 60 60 60 29 50 32 4E 60 51 31 46 60 20";

// A missing label yields a text that names it, so a comparison fails readably, even one that
// expects an empty label.
template <typename W>
QString labelText(W* w, const QString& name) {
    auto* l = w->template findChild<QLabel*>(name);
    return l ? l->text() : QStringLiteral("<no %1>").arg(name);
}

// EXPECT_NE is used because the ASSERT macros return without a value and so don't fit a function
// that returns one. A missing button is reported by name, but the null still goes back to the
// caller.
template <typename W>
QPushButton* buttonOf(W* w, const QString& name) {
    auto* b = w->template findChild<QPushButton*>(name);
    EXPECT_NE(b, nullptr) << qPrintable(name);
    return b;
}

template <typename W>
void click(W* w, const QString& name) {
    QTest::mouseClick(buttonOf(w, name), Qt::LeftButton);
}

// Deletes what close() handed to deleteLater.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Holds the window in a QPointer because closing makes it delete itself. The pointer then turns
// null, which the tests check for, and the destructor's delete does nothing.
struct ClockWindow : ::testing::Test {
    TestApp app;
    QPointer<RxClock> w;
    // Clock and offset are set before the window is built. ltUtc is the number of hours local time
    // is ahead of UTC, negative to the west. The last step empties the record of sent bytes, so a
    // test sees just what its own clicks send.
    void open(QTime local, double ltUtc) {
        app.clock.set(QDateTime(QDate(2026, 12, 21), local));
        app.ctx.settings.Values[Settings::LtUtcIndex] = float(ltUtc);
        w = new RxClock(app.ctx);
        w->show();
        app.takeSent();
    }
    ~ClockWindow() override { delete w.data(); }
};

}  // namespace

TEST_F(ClockWindow, ShowsLocalAndUtcAndSetsTheReceiverClockToEither) {
    open(QTime(1, 15, 0), 2);
    EXPECT_EQ(w->windowTitle(), "Set RX Clock");
    EXPECT_EQ(w->clock1().interval(), 1000);
    EXPECT_TRUE(w->clock1().isActive());
    EXPECT_EQ(buttonOf(w.data(), "cmd_SetRxLT")->text(), " Set RX Clock to LT");
    // Before the first tick the texts are empty and a set sends 00:00:00.
    EXPECT_EQ(labelText(w.data(), "lbl_UTC"), "");
    click(w.data(), "cmd_SetRxUTC");
    EXPECT_EQ(app.takeSent(), "51 30 42 30 60 30 60 30 60 24");

    w->Clock1Tick();
    EXPECT_EQ(labelText(w.data(), "lbl_LT"), "01:15:00");
    // 01:15 less two hours falls on the day before, so the hour has to wrap to 23 instead of going
    // negative.
    EXPECT_EQ(labelText(w.data(), "lbl_UTC"), "23:15:00");
    click(w.data(), "cmd_SetRxUTC");
    // Seconds 00, minutes 15 and hours 23 go out as 30 60, 31 65 and 32 63.
    EXPECT_EQ(app.takeSent(), "51 30 42 30 60 31 65 32 63 24");
    // The register holds the hour with one decimal digit in each half byte, so 23 is stored as
    // 0x23 and not as 0x17.
    EXPECT_EQ(app.sim().reg(1, 0x04), 0x23);

    // A real midnight sends the same bytes as the set before the first tick, this time from a
    // filled local time.
    app.clock.set(QDateTime(QDate(2026, 12, 22), QTime(0, 0, 0)));
    w->Clock1Tick();
    click(w.data(), "cmd_SetRxLT");
    EXPECT_EQ(app.takeSent(), "51 30 42 30 60 30 60 30 60 24");
    EXPECT_TRUE(buttonOf(w.data(), "cmd_SetRxLT")->isEnabled());
}

// With an offset of -5, 22:00 becomes 27:00 and wraps to 03:00 of the next day.
TEST_F(ClockWindow, WestOfGreenwichUtcIsAhead) {
    open(QTime(22, 0, 0), -5);
    w->Clock1Tick();
    EXPECT_EQ(labelText(w.data(), "lbl_UTC"), "03:00:00");
    EXPECT_EQ(labelText(w.data(), "lbl_LT"), "22:00:00");
}

TEST_F(ClockWindow, GetRxClockIsDisabledWhileItReadsAndShowsTheTime) {
    open(QTime(12, 0, 0), 0);
    // Registers 0x02, 0x03 and 0x04 hold seconds, minutes and hours; different values in each
    // would expose a swapped order in the label.
    app.sim().setReg(1, 0x02, 0x05);
    app.sim().setReg(1, 0x03, 0x07);
    app.sim().setReg(1, 0x04, 0x09);
    app.takeSent();
    bool disabledMeanwhile = false;
    QString labelMeanwhile = "unset";
    // The click returns only when the read is over, so the look at the button has to be queued
    // beforehand. It runs when the read lets events through; if it never ran, the flag would stay
    // false and the text "unset", and both checks below would fail.
    QTimer::singleShot(0, [&] {
        disabledMeanwhile = !buttonOf(w.data(), "cmd_GetRxCl")->isEnabled();
        labelMeanwhile = labelText(w.data(), "lbl_RxCl");
    });
    click(w.data(), "cmd_GetRxCl");
    EXPECT_TRUE(disabledMeanwhile);
    EXPECT_EQ(labelMeanwhile, "");  // the label keeps its last text while reading
    EXPECT_EQ(labelText(w.data(), "lbl_RxCl"), "09:07:05");
    // The address bytes are the same as for a set, followed by one 71 for each of the three
    // registers.
    EXPECT_EQ(app.takeSent(), "51 30 42 71 71 71");
    EXPECT_TRUE(buttonOf(w.data(), "cmd_GetRxCl")->isEnabled());

    // A silent receiver: reported once, the button comes back, the label stays.
    app.channel.setSilent(true);
    int reports = 0;
    // A read takes three registers, but a silent receiver must not lead to three reports.
    QObject::connect(&app.ctx.link, &ReceiverLink::receiverSilent, [&](const QString&) { ++reports; });
    click(w.data(), "cmd_GetRxCl");
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(labelText(w.data(), "lbl_RxCl"), "09:07:05");
    EXPECT_TRUE(buttonOf(w.data(), "cmd_GetRxCl")->isEnabled());
}

// The queued close arrives in the middle of the read. It hides the window and stops its clock at
// once, but the object has to outlive the click handler that is still using it. Deletion is left
// to the deferred event, which flushDeletes delivers.
TEST_F(ClockWindow, ClosingWhileReadingWaitsForTheReadToEnd) {
    open(QTime(12, 0, 0), 0);
    QTimer::singleShot(0, [&] { w->close(); });
    click(w.data(), "cmd_GetRxCl");
    ASSERT_FALSE(w.isNull());  // still there: the handler has just returned
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->clock1().isActive());
    flushDeletes();
    EXPECT_TRUE(w.isNull());
}

// The opener keeps the window in app.ctx.timers.rxClock and reuses it while it exists. After a
// close and the deferred delete that pointer is null, and the next call builds a new window. The
// fixture's own w stays null here, so the test deletes the last window itself.
TEST_F(ClockWindow, OpenerBringsTheOpenWindowToTheFront) {
    openRxClockWindow(app.ctx, nullptr);
    QPointer<QObject> first = app.ctx.timers.rxClock;
    ASSERT_FALSE(first.isNull());
    openRxClockWindow(app.ctx, nullptr);
    EXPECT_EQ(app.ctx.timers.rxClock, first);
    qobject_cast<QWidget*>(first.data())->close();
    flushDeletes();
    EXPECT_TRUE(first.isNull());
    openRxClockWindow(app.ctx, nullptr);
    ASSERT_FALSE(app.ctx.timers.rxClock.isNull());
    delete app.ctx.timers.rxClock.data();
}

TEST(TimersRegistry, TheMenuOpensBothWindows) {
    TestApp app;
    // Set before the openers run, so that the timer window does not try to read a receiver.
    app.ctx.settings.Values[Settings::NoRxIndex] = 1;
    for (const char* name : {"RxClock", "RxTimer"}) {
        const WindowOpener opener = windowOpener(name);
        ASSERT_TRUE(bool(opener)) << name;
        opener(app.ctx, nullptr);
    }
    ASSERT_FALSE(app.ctx.timers.rxTimer.isNull());
    EXPECT_EQ(qobject_cast<QWidget*>(app.ctx.timers.rxTimer.data())->windowTitle(), "Timer Programming");
    EXPECT_EQ(qobject_cast<QWidget*>(app.ctx.timers.rxClock.data())->windowTitle(), "Set RX Clock");
    // No fixture owns these two windows, and they have to go before app, whose context they were
    // given.
    delete app.ctx.timers.rxTimer.data();
    delete app.ctx.timers.rxClock.data();
}

// --- RxTimer ---

namespace {

// Drives the timer window through its arrows and buttons and turns its labels and button states
// into strings, so that a test can compare a whole row or the whole set of enabled buttons at
// once. As in ClockWindow, w turns null when the window has deleted itself.
struct TimerWindow : ::testing::Test {
    TestApp app;
    QPointer<RxTimer> w;

    // The sent bytes are cleared before the window is built, not after, so whatever it reads from
    // the receiver while opening is still there for the test. By default noRx is true and opening
    // sends nothing.
    void open(QDateTime local, bool noRx = true, double ltUtc = 0) {
        app.clock.set(local);
        app.ctx.settings.Values[Settings::NoRxIndex] = noRx ? 1.0f : 0.0f;
        app.ctx.settings.Values[Settings::LtUtcIndex] = float(ltUtc);
        app.takeSent();
        w = new RxTimer(app.ctx);
        w->show();
        w->openWindow();
    }
    ~TimerWindow() override { delete w.data(); }

    timers::TimerProgramming& p() { return w->programming(); }
    // A missing arrow pair ends this helper only; the calling test records the failure and runs
    // on.
    void press(const QString& spin, bool up) {
        auto* s = w->findChild<SpinArrows*>(spin);
        ASSERT_NE(s, nullptr) << qPrintable(spin);
        QTest::mouseClick(up ? s->upButton() : s->downButton(), Qt::LeftButton);
    }
    QString label(const QString& name) { return labelText(w.data(), name); }
    // The selection's (row 0) or a row's frequency labels, digit 7 first.
    QString digits(int row = 0) {
        QString s;
        // Row and digit are joined in the name: digit 7 is lbl_Freq7 in the selection and
        // lbl_Freq27 in row 2. The last three digits are below 1 kHz, so 10000.000 kHz reads
        // "10000000".
        for (int i = 7; i >= 0; --i)
            s += label(row == 0 ? QString("lbl_Freq%1").arg(i) : QString("lbl_Freq%1%2").arg(row).arg(i));
        return s;
    }
    // The enabled buttons among the rows' and the commands'.
    QString enabled() {
        // The order is fixed, rows first and then commands, so one string comparison also proves
        // that no other button of these is enabled. In cmd_FxCr21 the 2 is the row and the final 1
        // means clear; a final 0 means fix.
        QStringList on;
        for (int n = 1; n <= 5; ++n) {
            if (buttonOf(w.data(), QString("cmd_FxCr%1").arg(n) + "0")->isEnabled()) on << QString("Fix%1").arg(n);
            if (buttonOf(w.data(), QString("cmd_FxCr%1").arg(n) + "1")->isEnabled()) on << QString("Clr%1").arg(n);
        }
        for (const char* b : {"cmd_TimerOn", "cmd_TimerOff", "cmd_CrAll", "cmd_Cancel", "cmd_Utc", "cmd_Rx"})
            if (buttonOf(w.data(), b)->isEnabled()) on << QString(b).mid(4);
        return on.join(' ');
    }
    // Sets the selection's start through the panel's own state and shows it
    // with a press of the "UTC" button moved by whole minutes.
    void selectStart(QDateTime utcStart, int duration) {
        // Writes straight into the window's state and clicks nothing, so the limits and carries of
        // the arrows play no part.
        auto& s = p().Selection;
        s.Day = qint16(utcStart.date().day());
        s.Month = qint16(utcStart.date().month());
        s.Year = qint16(utcStart.date().year());
        s.Hour = qint16(utcStart.time().hour());
        s.Minute = qint16(utcStart.time().minute());
        s.Duration = qint16(duration);
    }
};

}  // namespace

TEST_F(TimerWindow, OpensWithoutReceiverOnTheDefaultSelection) {
    // Local 13:05:40 at one hour ahead gives a start of 12:05 UTC, with the seconds dropped. The
    // third time field is the duration, 10 minutes.
    open(QDateTime(QDate(2026, 12, 21), QTime(13, 5, 40)), true, 1);
    EXPECT_EQ(app.takeSent(), "");  // NoRx: nothing read
    EXPECT_EQ(w->windowTitle(), "Timer Programming");
    EXPECT_EQ(label("lbl_Date0"), "21");
    EXPECT_EQ(label("lbl_Date1"), "Dec");
    EXPECT_EQ(label("lbl_Date2"), "2026");
    EXPECT_EQ(label("lbl_Time0"), "12");
    EXPECT_EQ(label("lbl_Time1"), "05");
    EXPECT_EQ(label("lbl_Time2"), "10");
    EXPECT_EQ(label("lbl_Stat0"), "  0");
    EXPECT_EQ(label("lbl_Stat1"), "2.0k");
    EXPECT_EQ(label("lbl_Stat2"), "AM");
    EXPECT_EQ(label("lbl_Stat3"), "Fst");
    EXPECT_EQ(label("lbl_Stat4"), "+0.0");
    EXPECT_EQ(digits(), "10000000");
    EXPECT_EQ(label("lbl_Date10"), "");
    // With no row fixed there is nothing to run or clear; only the first row can be filled.
    EXPECT_EQ(enabled(), "Fix1 Cancel Utc Rx");
    EXPECT_EQ(buttonOf(w.data(), "cmd_FxCr30")->text(), "Fix 3");
    EXPECT_EQ(buttonOf(w.data(), "cmd_FxCr31")->text(), "Clr 3");
    EXPECT_TRUE(w->clock1().isActive());
    EXPECT_EQ(w->clock1().interval(), 1000);
    EXPECT_FALSE(w->runTimer().isActive());
}

TEST_F(TimerWindow, OpensWithTheReceiversSettingsAndRxReadsThemAgain) {
    app.testDrivesReceiver = true;  // the test reads or sets the receiver itself
    open(QDateTime(QDate(2026, 12, 21), QTime(12, 0, 0)), false);
    // These bytes come from opening the window, since open() cleared the record before building
    // it.
    const QString reads = app.takeSent();
    EXPECT_TRUE(reads.startsWith("50 33 40 71")) << qPrintable(reads);
    const timers::TimerEvent& s = p().Selection;
    EXPECT_EQ(s.Filter, app.sim().reg(0, 0x34));
    EXPECT_EQ(s.Mode, app.sim().reg(0, 0x1D));
    // The digits are the frequency read, as the receiver's display shows it
    // (to 10 Hz), as "00000.000".
    const QString read = numtext::format(numtext::shownKHz(app.ctx.rx.ReadFrequency()), u"00000.000").remove('.');
    EXPECT_EQ(digits(), read);
    // The receiver moves; "RX" takes the new state.
    app.ctx.rx.TuneTo(15456.456);
    app.ctx.rx.SetMode(7);
    // The register holds a signed byte. The label shows a thirtieth of it, so -3 reads "-0.1".
    app.sim().setReg(0, 0x35, quint8(-3));
    click(w.data(), "cmd_Rx");
    EXPECT_EQ(digits(), numtext::format(numtext::shownKHz(app.ctx.rx.ReadFrequency()), u"00000.000").remove('.'));
    EXPECT_EQ(digits().left(5), "15456");
    // A tuned 9410 kHz reads back a little below (the tuning step is finer
    // than 10 Hz) and shows as 9410.000, not 9409.999.
    app.ctx.rx.TuneTo(9410);
    // Guards the point of this step: if the read-back were not below 9410, the rounding would go
    // untested.
    ASSERT_LT(app.ctx.rx.ReadFrequency(), 9410.0);
    click(w.data(), "cmd_Rx");
    EXPECT_EQ(digits(), "09410000");
    EXPECT_EQ(label("lbl_Stat2"), "USB");
    EXPECT_EQ(label("lbl_Stat4"), "-0.1");
    EXPECT_TRUE(buttonOf(w.data(), "cmd_Rx")->isEnabled());
}

TEST_F(TimerWindow, SpinButtonsChangeTheSelection) {
    // The day is cut to the length of the new month: 31 January becomes 29 February in the leap
    // year 2000, then 28 in 2001.
    open(QDateTime(QDate(2000, 1, 31), QTime(12, 0, 0)));
    press("spn_Date1", true);  // Month up from 31 January 2000
    EXPECT_EQ(label("lbl_Date1"), "Feb");
    EXPECT_EQ(label("lbl_Date0"), "29");
    press("spn_Date2", true);  // Year up: 2001, day 28
    EXPECT_EQ(label("lbl_Date2"), "2001");
    EXPECT_EQ(label("lbl_Date0"), "28");
    // Each arrow adds the weight of its digit: digit 7 counts 10000 kHz, digit 6 1000, digit 4 10
    // and digit 3 1. The seventh press on digit 3 would pass the upper limit, and the value stays
    // at 32016.
    press("spn_Freq7", true);  // 1 -> 2: 20000 kHz
    press("spn_Freq7", true);  // 3: 30000 kHz
    press("spn_Freq6", true);
    press("spn_Freq6", true);  // 32000 kHz
    press("spn_Freq4", true);  // 32010
    press("spn_Freq3", true);
    press("spn_Freq3", true);
    press("spn_Freq3", true);
    press("spn_Freq3", true);
    press("spn_Freq3", true);
    press("spn_Freq3", true);
    press("spn_Freq3", true);  // 32017 kHz: beyond the range
    EXPECT_EQ(digits(), "32016000");
    // Each press adds 3, so 42 presses give 126, and a thirtieth of that is 4.2.
    for (int i = 0; i < 42; ++i) press("spn_Stat4", true);  // 126
    EXPECT_EQ(label("lbl_Stat4"), "+4.2");
    // 129 does not fit a signed byte and comes round to -127, so the shift jumps from the top of
    // its range to the bottom.
    press("spn_Stat4", true);
    EXPECT_EQ(p().Selection.Pbs, -127);
    EXPECT_EQ(label("lbl_Stat4"), "-4.2");
    press("spn_Stat0", false);  // Att from step 1 down to 0
    EXPECT_EQ(label("lbl_Stat0"), "+10");
    // The duration is shown without a leading zero, unlike the minutes.
    press("spn_Time2", false);
    EXPECT_EQ(label("lbl_Time2"), "9");
}

TEST_F(TimerWindow, FixingAndClearingRowsThroughTheButtons) {
    // The clock stands at 12:00:30 and the selection at 12:00, a minute that has already begun, so
    // the first fix is refused and the row stays empty.
    open(QDateTime(QDate(2026, 12, 21), QTime(12, 0, 30)));
    click(w.data(), "cmd_FxCr10");  // the current minute: too late
    EXPECT_EQ(app.prompter.last().title, "Conflict in Time");
    EXPECT_EQ(label("lbl_Date10"), "");
    EXPECT_EQ(enabled(), "Fix1 Cancel Utc Rx");
    press("spn_Time1", true);  // 12:01
    click(w.data(), "cmd_FxCr10");
    EXPECT_EQ(label("lbl_Time10"), "12");
    EXPECT_EQ(label("lbl_Time11"), "01");
    EXPECT_EQ(label("lbl_Stat12"), "AM");
    EXPECT_EQ(digits(1), "10000000");
    // Rows are filled in order and only the last fixed one can be changed or cleared, while the
    // next free one can be fixed. That is why row 1 loses its buttons once row 2 is fixed.
    EXPECT_EQ(enabled(), "Fix1 Clr1 Fix2 TimerOn CrAll Cancel Utc Rx");
    // An event's end minute still belongs to it: 12:01 plus 10 minutes blocks 12:11, and 12:12 is
    // the first start that fits.
    for (int i = 0; i < 10; ++i) press("spn_Time1", true);  // 12:11, row 1 ends 12:11
    click(w.data(), "cmd_FxCr20");
    EXPECT_EQ(app.prompter.last().title, "Conflict of events");
    press("spn_Time1", true);  // 12:12
    click(w.data(), "cmd_FxCr20");
    EXPECT_EQ(label("lbl_Time21"), "12");
    EXPECT_EQ(enabled(), "Fix2 Clr2 Fix3 TimerOn CrAll Cancel Utc Rx");
    click(w.data(), "cmd_FxCr21");
    EXPECT_EQ(label("lbl_Time21"), "");
    EXPECT_EQ(label("lbl_Freq27"), "");
    // Clearing the last row hands the buttons back to the row before it.
    EXPECT_EQ(enabled(), "Fix1 Clr1 Fix2 TimerOn CrAll Cancel Utc Rx");
}

TEST_F(TimerWindow, CancelWithFixedRowsAsksAndNoKeepsEverything) {
    open(QDateTime(QDate(2026, 12, 21), QTime(12, 0, 30)));
    // Moves the start to 13:00, because the current minute would be refused.
    press("spn_Time0", true);
    click(w.data(), "cmd_FxCr10");
    // The answer has to be in place before the click, as the question is asked and answered inside
    // it.
    app.prompter.answer(Answer::No);
    click(w.data(), "cmd_Cancel");
    EXPECT_EQ(app.prompter.last().text, "You really want to clear/cancel\nall Timer Programming");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(label("lbl_Time10"), "13");

    app.prompter.answer(Answer::Yes);
    // Clears the rows but leaves the window open, unlike Cancel.
    click(w.data(), "cmd_CrAll");
    EXPECT_EQ(label("lbl_Time10"), "");
    EXPECT_EQ(enabled(), "Fix1 Cancel Utc Rx");
    const int prompts = int(app.prompter.prompts.size());
    click(w.data(), "cmd_Cancel");  // nothing fixed: closes without a question
    EXPECT_EQ(int(app.prompter.prompts.size()), prompts);
    flushDeletes();
    EXPECT_TRUE(w.isNull());
}

TEST_F(TimerWindow, ARunProgramsTheEventsAndEndsWithTheReadyMessage) {
    // The events are in UTC: the first runs from 06:30 to 07:15, and the second starts at 07:16,
    // the earliest minute that does not conflict.
    open(QDateTime(QDate(2026, 12, 21), QTime(7, 0, 3)), true, 1);  // 06:00 UTC
    selectStart(QDateTime(QDate(2026, 12, 21), QTime(6, 30)), 45);
    click(w.data(), "cmd_FxCr10");
    selectStart(QDateTime(QDate(2026, 12, 21), QTime(7, 16)), 10);
    click(w.data(), "cmd_FxCr20");
    // Stops here if the second row was refused, since the rest of the test counts on two events.
    ASSERT_TRUE(p().RowFixed[2]);
    app.takeSent();
    click(w.data(), "cmd_TimerOn");
    EXPECT_EQ(w->windowTitle(), "  Timer is ON          ");
    EXPECT_EQ(enabled(), "TimerOff Utc Rx");
    EXPECT_TRUE(w->runTimer().isActive());
    EXPECT_EQ(w->runTimer().interval(), 5000);
    EXPECT_EQ(app.takeSent(), PowerOffBytes);

    // Tick every five seconds; the clock timer every second.
    QStringList programmed;
    int prompts = int(app.prompter.prompts.size());
    // Plays both timers by hand, one pass for each simulated second. The three-hour bound only
    // keeps a run that never ends from looping forever.
    for (int s = 0; s < 3 * 3600 && w->runTimer().isActive(); ++s) {
        app.clock.advanceSeconds(1);
        w->Clock1Tick();
        if (s % 5 != 4) continue;
        w->RunTick();
        // Taking the bytes after each run tick empties the record, so anything found here was sent
        // by this tick.
        const QString sent = app.takeSent();
        if (!sent.isEmpty()) {
            programmed << w->utcText();
            EXPECT_TRUE(sent.endsWith(PowerOffBytes));
        }
        if (programmed.isEmpty()) {
            EXPECT_EQ(enabled(), "TimerOff Utc Rx");
        }
    }
    // Each event is programmed in the minute before its start. Ticks come every five seconds from
    // 06:00:03, so the first one inside 06:29 falls on 06:29:03, and likewise 07:15:03 for the
    // start at 07:16.
    EXPECT_EQ(programmed.join(' '), "06:29:03 07:15:03");
    EXPECT_EQ(app.prompter.last().title, "Timer Programmimg");
    // One prompt for the whole run: the message at its end, and none for the single events.
    EXPECT_EQ(int(app.prompter.prompts.size()), prompts + 1);
    EXPECT_EQ(w->windowTitle(), "Timer Programming");
    EXPECT_EQ(enabled(), "Fix2 Clr2 Fix3 TimerOn CrAll Cancel Utc Rx");
    EXPECT_FALSE(w->runTimer().isActive());
    EXPECT_EQ(label("lbl_Time11"), "30");  // the rows stay
}

TEST_F(TimerWindow, TimerOffAsksAndTheCloseBoxEndsARunSilently) {
    open(QDateTime(QDate(2026, 12, 21), QTime(6, 0, 0)));
    selectStart(QDateTime(QDate(2026, 12, 21), QTime(6, 30)), 45);
    click(w.data(), "cmd_FxCr10");
    click(w.data(), "cmd_TimerOn");
    // The title set by TimerOn changes only with the first run tick, so one is played before the
    // check.
    w->RunTick();
    EXPECT_EQ(w->windowTitle(), "  Timer is ON, be patient  " + QString("<=").repeated(30));
    app.prompter.answer(Answer::No);
    click(w.data(), "cmd_TimerOff");
    EXPECT_EQ(app.prompter.last().title, "Timer programming");
    EXPECT_TRUE(w->runTimer().isActive());
    app.prompter.answer(Answer::Yes);
    click(w.data(), "cmd_TimerOff");
    EXPECT_FALSE(w->runTimer().isActive());
    // Stopping the run keeps the fixed row, so the timer can be switched on again without new
    // input.
    EXPECT_EQ(enabled(), "Fix1 Clr1 Fix2 TimerOn CrAll Cancel Utc Rx");

    click(w.data(), "cmd_TimerOn");
    app.takeSent();
    const int prompts = int(app.prompter.prompts.size());
    // Unlike TimerOff and Cancel, the close box asks nothing even though a run is active and a row
    // is fixed, and it sends nothing to the receiver.
    w->close();
    EXPECT_FALSE(w->isVisible());
    flushDeletes();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(int(app.prompter.prompts.size()), prompts);
    EXPECT_EQ(app.takeSent(), "");
}

TEST_F(TimerWindow, TheProgramsEndDuringProgrammingStopsTheBytesAfterThePowerOn) {
    // 06:29:10 lies in the minute before the start, so a single run tick is enough to begin
    // programming.
    open(QDateTime(QDate(2026, 12, 21), QTime(6, 29, 10)));
    selectStart(QDateTime(QDate(2026, 12, 21), QTime(6, 30)), 45);
    click(w.data(), "cmd_FxCr10");
    click(w.data(), "cmd_TimerOn");
    app.takeSent();
    const int prompts = int(app.prompter.prompts.size());
    // The program ends (the exit's power-off went out) while the receiver
    // starts: the event's settings do not follow it.
    app.ctx.link.setDelayWaiter([&](int) { app.ctx.ProgramEnding = true; });
    w->RunTick();
    // Differs from the end of PowerOffBytes only in 61 for 60. Neither the settings nor the
    // closing power-off may follow.
    EXPECT_EQ(app.takeSent(), "51 31 46 61 20");
    EXPECT_EQ(int(app.prompter.prompts.size()), prompts) << "no ready message as the program ends";
}

TEST_F(TimerWindow, CloseBoxDuringProgrammingStopsTheBytesAndKeepsTheWindowUntilTheTickReturns) {
    open(QDateTime(QDate(2026, 12, 21), QTime(6, 29, 10)));
    selectStart(QDateTime(QDate(2026, 12, 21), QTime(6, 30)), 45);
    click(w.data(), "cmd_FxCr10");
    click(w.data(), "cmd_TimerOn");
    app.takeSent();
    int nestedTicks = 0;
    // The waiter is called inside the outer RunTick, so the tick it makes is nested and has to
    // return without doing anything. Otherwise it would send the power-on again and come back into
    // this waiter.
    app.ctx.link.setDelayWaiter([&](int) {
        w->RunTick();  // the run timer fires while the receiver starts: nothing happens
        ++nestedTicks;
        w->close();
    });
    w->RunTick();
    // One pause in all: the nested tick never reached its own, and the outer one gave up after the
    // close.
    EXPECT_EQ(nestedTicks, 1);
    EXPECT_EQ(app.takeSent(), "51 31 46 61 20");
    // The outer tick was still running in the window when close() came, so the object may go only
    // with the deferred delete.
    ASSERT_FALSE(w.isNull());
    flushDeletes();
    EXPECT_TRUE(w.isNull());
}
