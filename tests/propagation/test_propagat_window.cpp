// The monitor window driven through its buttons on the simulated receiver,
// with the signal bytes decided by the test and a clock that steps one
// second per wait: what is drawn, the button states, the main window, the
// recording and its messages.
#include "window_fixture.h"

#include "app/window_registry.h"
#include "common/text_file.h"
#include "support/event_script.h"
#include "support/hex.h"

#include <cmath>
#include "spectrum/spectrum_window.h"

using B = PropagatWindow::Button;
using namespace propagation;

TEST_F(PropagatTest, OpensWithItsFramesAndEveryButtonEnabled) {
    EXPECT_EQ(w->windowTitle(), "Propagation Impression");
    EXPECT_EQ(w->objectName(), "Propagat");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(enabled(), "1111111");
    const char* captions[][2] = {{"cmd_Start", "Start"}, {"cmd_cls", "Cls"},      {"cmd_Stop", "Stop"},
                                 {"cmd_savez", "SaveAs"}, {"cmd_Load", "Load"},   {"cmd_RX", "Rx Ctrl"},
                                 {"cmd_Exit", "Exit"}};
    for (auto& c : captions) EXPECT_EQ(w->findChild<QPushButton*>(c[0])->text(), c[1]);
    EXPECT_EQ(label("lbl_freqcap"), "Freqency:");
    EXPECT_EQ(label("lbl_stationcap"), "Station:");
    EXPECT_EQ(label("lbl_startcap"), "Start:");
    for (const char* l : {"lbl_savez", "lbl_fn0", "lbl_fn1", "lbl_fn2", "lbl_fn3", "lbl_freq", "lbl_date"})
        EXPECT_EQ(label(l), "") << l;
    EXPECT_EQ(pixel(5, 5), DarkBlue);
    EXPECT_EQ(pixel(300, 150), LightCyan);
    EXPECT_EQ(pixel(300, 100), Blue);
    // The menu entry does nothing while the window is open.
    PropagatWindow* first = w;
    windowOpener("Propagat")(app.ctx, &mainWindow);
    EXPECT_EQ(app.ctx.propagation.window.data(), first);
    EXPECT_EQ(QApplication::topLevelWidgets().count(&*first), 1);
}

TEST_F(PropagatTest, StartSamplesOncePerSecondUntilStop) {
    setTime(12, 0, 20);
    // Samples of 12:00:20 .. 12:00:31, then 5 S-units.
    const int b1[12] = {3, 4, 6, 2, 7, 5, 5, 5, 4, 3, 3, 4};
    for (int v : b1) signal.queueReading(v, 0);
    QString during;
    bool mainHidden = false;
    onWait = [&] {
        if (waits == 1) {
            during = enabled();
            mainHidden = !mainWindow.isVisible();
        }
    };
    const QTime end(12, 1, 5);
    auto stopAtEnd = onWait;
    onWait = [&, stopAtEnd] {
        stopAtEnd();
        if (app.clock.now().time() == end) click(B::Stop);
    };
    click(B::Start);
    EXPECT_EQ(during, "0010001");
    EXPECT_TRUE(mainHidden);
    EXPECT_EQ(signal.readings(), 46);  // 12:00:20 .. 12:01:05
    EXPECT_EQ(enabled(), "1111111");
    EXPECT_FALSE(mainWindow.isVisible());  // Stop leaves it hidden
    EXPECT_TRUE(app.prompter.prompts.isEmpty());  // Stop without a recording says nothing
    EXPECT_EQ(label("lbl_freq"), "09410.00");
    EXPECT_EQ(label("lbl_date"), "21 Dec 2026  11:00 UTC");
    // Seconds 20 .. 59 and 0 .. 5 of the minute panel.
    EXPECT_EQ(extent(80 + 8 * 22, 49, 149, LightCyan), std::make_pair(149 - 24, 149));
    EXPECT_EQ(extent(80 + 8 * 5, 49, 149, LightCyan), std::make_pair(149 - 20, 149));
    EXPECT_EQ(extent(80 + 8 * 6, 49, 149, LightCyan), std::make_pair(-1, -1));
    // The first 15-second bar at 31: samples 20 .. 31, 2 to 7 S-units.
    EXPECT_EQ(extent(84, 179, 279, LightCyan), std::make_pair(279 - 28, 279 - 8));
    EXPECT_EQ(extent(82, 179, 279, LightCyan), std::make_pair(-1, -1));  // 16 came before the start
    // 46 and 12:01:01 at 5 S-units: yellow points.
    EXPECT_EQ(pixel(86, 259), Yellow);
    EXPECT_EQ(pixel(88, 259), Yellow);
    EXPECT_EQ(extent(90, 179, 279, Yellow), std::make_pair(-1, -1));
    // The first 6-minute bar at 12:01:02, over 12:00:20 .. 12:01:02.
    EXPECT_EQ(extent(320, 309, 409, LightCyan), std::make_pair(409 - 28, 409 - 8));
    // A sample reads the two signal bytes of page 0 at 3F.
    signal.clearSent();
    setTime(12, 0, 0);
    runUntil(12, 0, 0);
    EXPECT_TRUE(QString(testhex::text(signal.sent())).endsWith("50 33 4F 71 71"));
}

TEST_F(PropagatTest, LevelsFollowTheRfGainStepAndTheExpansionAbove11Point5) {
    app.testDrivesReceiver = true;  // the test reads or sets the receiver itself
    struct Case {
        int rfGainStep, b1, b2, top;
    };
    const Case cases[] = {
        {1, 5, 0, 149 - 20},   // step 1: no correction
        {3, 5, 0, 116},        // step 3: 10/3 S-units more, 8.33 -> y 115.7
        {1, 11, 2, 103},       // 11.4: not expanded -> y 103.4
        {1, 12, 2, 97},        // 12.4 -> 12.994 -> y 97.0
        {0, 12, 2, 104},       // step 0: 10/6 less, 11.33 -> y 103.7
    };
    for (const Case& c : cases) {
        app.ctx.rx.SetRfGain(c.rfGainStep);
        setTime(12, 0, 10);
        signal.queueReading(c.b1, c.b2);
        runUntil(12, 0, 10);
        EXPECT_EQ(app.ctx.panel.RfGainStep, c.rfGainStep);
        EXPECT_EQ(extent(160, 0, 149, LightCyan), std::make_pair(c.top, 149)) << c.rfGainStep << " " << c.b1;
    }
}

TEST_F(PropagatTest, StopThenStartClearsThePlotAndStartsNewIntervals) {
    setTime(12, 0, 5);
    signal.setDefaultReading(10, 0);
    runUntil(12, 0, 20);
    EXPECT_EQ(pixel(82, 279 - 40), Yellow);  // the bar at 16
    setTime(12, 0, 25);
    signal.setDefaultReading(2, 0);
    runUntil(12, 0, 32);
    EXPECT_EQ(extent(80 + 8 * 10, 49, 149, LightCyan), std::make_pair(-1, -1));  // 12:00:10 is gone
    EXPECT_EQ(extent(82, 179, 279, Yellow), std::make_pair(-1, -1));
    // The bar at 31 holds only the new samples: all at 2, a yellow point.
    EXPECT_EQ(pixel(84, 279 - 8), Yellow);
    EXPECT_EQ(extent(84, 179, 279, LightCyan), std::make_pair(-1, -1));
}

TEST_F(PropagatTest, SaveAsThenExitLeavesTheThreeHeaderLines) {
    station()->setText("Radio Test");
    mainWindow.hide();
    app.chooser.chooseSave(QString("pan_ab12.txt"));
    click(B::SaveAs);
    EXPECT_EQ(app.ctx.files.current, FileKind::Propagation);
    EXPECT_EQ(label("lbl_savez"), "ab12");
    EXPECT_EQ(label("lbl_freq"), "09410.00");
    EXPECT_EQ(label("lbl_date"), "21 Dec 2026  11:00 UTC");
    EXPECT_TRUE(app.ctx.propagation.recording.on());
    click(B::Exit);
    ASSERT_EQ(app.prompter.prompts.size(), 1);
    EXPECT_EQ(app.prompter.last().title, "Propagation");
    EXPECT_EQ(app.prompter.last().text, "The Propagation data is now\nsaved to the file pan_ab12.txt");
    EXPECT_EQ(textfile::readLines(app.path("PAN", "pan_ab12.txt")).lines,
              (QStringList{"21 Dec 2026  11:00 UTC", "09410.00", "Radio Test"}));
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(mainWindow.isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    // Opening again makes a new window.
    open();
    EXPECT_EQ(enabled(), "1111111");
}

TEST_F(PropagatTest, SaveAsDuringAnotherActionsReadAsksAtOnceAndStartsTheRecordingAfterIt) {
    station()->setText("Radio Test");
    ASSERT_TRUE(textfile::writeLines(app.path("PAN", "pan_ab12.txt"), {"an older recording"}));
    app.prompter.answer(Answer::Yes);
    app.chooser.chooseSave(QString("pan_ab12.txt"));
    EventScript script(app.sim());
    script.atRead(1, [this] { click(B::SaveAs); });
    signal.clearSent();
    guardReceiver(app.ctx.link, gate::deferred(QStringLiteral("Update"), QStringLiteral("refresh")), [this] {
        app.ctx.rx.ReadFrequency();
        // The replace question is asked before the recording waits for the
        // receiver, so it never holds the receiver while the listener thinks.
        ASSERT_EQ(app.prompter.prompts.size(), 1u);
        EXPECT_EQ(app.prompter.last().text, "This file already exist\nYou want to replace ?");
    });
    EXPECT_EQ(testhex::text(signal.sent()), "50 31 4A 71 71 71") << "nothing of the recording inside the read";
    EXPECT_FALSE(app.ctx.propagation.recording.on());
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(testhex::text(signal.sent()), "50 31 4A 71 71 71 50 31 4A 71 71 71 50 31 4A 71 71 71");
    EXPECT_TRUE(app.ctx.propagation.recording.on());
    EXPECT_EQ(label("lbl_savez"), "ab12");
    EXPECT_EQ(label("lbl_freq"), "09410.00");
    EXPECT_EQ(app.ctx.link.bytesOutsideGate(), 0);
    click(B::Exit);
    EXPECT_EQ(textfile::readLines(app.path("PAN", "pan_ab12.txt")).lines,
              (QStringList{"21 Dec 2026  11:00 UTC", "09410.00", "Radio Test"}));
}

TEST_F(PropagatTest, StartDuringAnotherActionsReadRunsTheMonitorAfterItUnlessStoppedMeanwhile) {
    // Start pressed while another action reads: nothing of the monitor goes
    // inside the read, and Start stays disabled until the monitor has run.
    EventScript script(app.sim());
    script.atRead(1, [this] { click(B::Start); });
    signal.clearSent();
    guardReceiver(app.ctx.link, gate::deferred(QStringLiteral("Update"), QStringLiteral("refresh")),
                  [this] { app.ctx.rx.ReadFrequency(); });
    EXPECT_EQ(testhex::text(signal.sent()), "50 31 4A 71 71 71");
    EXPECT_FALSE(button(B::Start)->isEnabled());
    int samples = 0;
    onWait = [this, &samples] {
        if (++samples == 2) click(B::Stop);
    };
    for (int i = 0; i < 20 && samples < 2; ++i) QCoreApplication::processEvents();
    onWait = nullptr;
    EXPECT_EQ(samples, 2) << "the monitor ran once the receiver was free";
    EXPECT_TRUE(button(B::Start)->isEnabled());
    EXPECT_EQ(app.ctx.link.bytesOutsideGate(), 0);

    // Start, then Stop while it still waits: the monitor does not start.
    script.atRead(1, [this] {
        click(B::Start);
        click(B::Stop);
    });
    signal.clearSent();
    guardReceiver(app.ctx.link, gate::deferred(QStringLiteral("Update"), QStringLiteral("refresh")),
                  [this] { app.ctx.rx.ReadFrequency(); });
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(testhex::text(signal.sent()), "50 31 4A 71 71 71");
    EXPECT_TRUE(button(B::Start)->isEnabled());

    // Start, and the program ends while it waits: nothing after the end.
    script.atRead(1, [this] {
        click(B::Start);
        app.ctx.ProgramEnding = true;
    });
    signal.clearSent();
    guardReceiver(app.ctx.link, gate::deferred(QStringLiteral("Update"), QStringLiteral("refresh")),
                  [this] { app.ctx.rx.ReadFrequency(); });
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(testhex::text(signal.sent()), "50 31 4A 71 71 71");
}

TEST_F(PropagatTest, ARecordingTakesTheCompleteMinutesOfTheRun) {
    station()->setText("BBC");
    app.chooser.chooseSave(QString("pan_run1.txt"));
    click(B::SaveAs);
    setTime(12, 0, 50);
    signal.setDefaultReading(8, 4);  // 8.8 S-units
    runUntil(12, 2, 10);
    ASSERT_EQ(app.prompter.prompts.size(), 1);
    EXPECT_EQ(app.prompter.last().text, "The Propagation data is now\nsaved to the file pan_run1.txt");
    EXPECT_EQ(label("lbl_savez"), "");
    const QStringList lines = textfile::readLines(app.path("PAN", "pan_run1.txt")).lines;
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[2], "BBC");
    EXPECT_EQ(lines[3], "12:01 088 088 088 088 088 088 088 088");
}

TEST_F(PropagatTest, ExitWhileMonitoringEndsTheLoopWithoutDrawing) {
    setTime(12, 0, 0);
    int readingsAtExit = -1;
    onWait = [&] {
        if (waits == 3) {
            click(B::Exit);
            readingsAtExit = signal.readings();
        }
    };
    click(B::Start);
    EXPECT_EQ(signal.readings(), readingsAtExit);
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_TRUE(app.ctx.spectrum.StopRequested);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

TEST_F(PropagatTest, StopInTheSpectrumWindowEndsTheRecordingWithItsOwnMessage) {
    openSpectrumWindow(app.ctx, &mainWindow);
    QPointer<SpectrumWindow> sw = qobject_cast<SpectrumWindow*>(app.ctx.spectrum.window.data());
    ASSERT_TRUE(sw);
    app.chooser.chooseSave(QString("pan_sp01.txt"));
    click(B::SaveAs);
    setTime(12, 0, 0);
    onWait = [&] {
        // Stop there is enabled once a sweep has run; its handler is what counts here.
        if (waits == 2) sw->stop();
    };
    click(B::Start);
    EXPECT_EQ(signal.readings(), 2);
    EXPECT_FALSE(app.ctx.propagation.recording.on());
    ASSERT_EQ(app.prompter.prompts.size(), 1);
    EXPECT_EQ(app.prompter.last().text, "The Propagation data \nis saved to the file pan_sp01.txt");
    EXPECT_EQ(label("lbl_savez"), "");
    EXPECT_EQ(enabled(), "1111111");
    // Stop here afterwards has nothing more to close.
    click(B::Stop);
    EXPECT_EQ(app.prompter.prompts.size(), 1);
    delete sw.data();
}

TEST_F(PropagatTest, ClsClearsThePlotTheLegendAndTheTexts) {
    setTime(12, 0, 10);
    runUntil(12, 0, 12);
    station()->setText("X");
    click(B::Cls);
    EXPECT_EQ(extent(160, 49, 149, LightCyan), std::make_pair(-1, -1));
    EXPECT_EQ(pixel(84, 82), LightCyan);  // the reference dots come back
    EXPECT_EQ(label("lbl_freq"), "");
    EXPECT_EQ(label("lbl_date"), "");
    EXPECT_EQ(station()->text(), "");
}

TEST_F(PropagatTest, RxCtrlShowsTheMainWindow) {
    mainWindow.hide();
    click(B::RxCtrl);
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_TRUE(w->isVisible());
}

// The receiver falls silent during monitoring and answers again: the window
// says so while it lasts and after, the monitor goes on, the seconds
// without a level are marked in the minute panel (no bar, old bars wiped),
// and the recording keeps every whole minute measured, before and after.
TEST_F(PropagatTest, ASilentReceiverIsToldInTheWindowAndLeavesAGap) {
    app.ctx.link.setTimeoutMs(1);
    int reports = 0;
    QObject::connect(&app.ctx.link, &ReceiverLink::receiverSilent, [&] { ++reports; });
    app.chooser.chooseSave(QString("pan_gap.txt"));
    click(B::SaveAs);
    setTime(12, 0, 50);
    signal.setDefaultReading(8, 4);  // 8.8 S-units
    QStringList notices;
    onWait = [&] {
        const QTime t = app.clock.now().time();
        signal.silent = t >= QTime(12, 2, 10) && t < QTime(12, 2, 40);
        if (notices.isEmpty() || notices.last() != label("lbl_notice")) notices << label("lbl_notice");
        if (t == QTime(12, 4, 10)) click(B::Stop);
    };
    click(B::Start);
    onWait = nullptr;
    EXPECT_EQ(reports, 1) << "the main window's status line is told once";
    EXPECT_EQ(notices, (QStringList{"The front panel is hidden while the monitor runs; Rx Ctrl brings it back.",
                                    "No level since 12:02:11: the receiver does not answer.\n"
                                    "Monitoring goes on; the plot and the recording keep the gap.",
                                    "No levels from 12:02:11 to 12:02:41 (30 s): the receiver did not answer.\n"
                                    "The plot marks the gap; a minute with a quarter of no levels is not recorded."}));
    // The minute panel has been drawn over since; the hour panel shows the
    // quarter 12:02:17 .. :31, which got no level, as a gap mark at its
    // foot and no bar, and bars from real levels on either side.
    const int y = 279;  // the hour panel's foot
    {
        const int x = int(std::lround(hourX(2, 31)));
        EXPECT_EQ(pixel(x, y), LightRed);
        EXPECT_EQ(extent(x, 179, 275, LightCyan).first, -1);
    }
    for (int ss : {1, 16, 46}) {  // every level 8.8: a yellow point
        const int x = int(std::lround(hourX(2, ss)));
        EXPECT_EQ(extent(x, 179, 279, Yellow), std::make_pair(int(std::lround(levelY(1, 8.8))), int(std::lround(levelY(1, 8.8))))) << ss;
    }
    ASSERT_EQ(app.prompter.prompts.size(), 1);
    const QStringList lines = textfile::readLines(app.path("PAN", "pan_gap.txt")).lines;
    EXPECT_EQ(lines.mid(3), (QStringList{"12:01 088 088 088 088 088 088 088 088",
                                         "12:03 088 088 088 088 088 088 088 088"}));
}

TEST_F(PropagatTest, StartPressedAgainWhileTheFrequencyIsReadStartsOneMonitor) {
    // The second press comes while the first one's frequency read waits:
    // Start is disabled by then, so one monitor reads, not two over each
    // other.
    EventScript script(app.sim());
    script.atRead(1, [this] {
        EXPECT_FALSE(button(PropagatWindow::Button::Start)->isEnabled());
        click(PropagatWindow::Button::Start);
    });
    int samples = 0;
    onWait = [this, &samples] {
        if (++samples == 3) click(PropagatWindow::Button::Stop);
    };
    signal.clearSent();
    click(PropagatWindow::Button::Start);
    const QString refresh =
        "50 33 40 71 50 31 4A 71 71 71 50 3A 41 71 71 71 50 33 44 71 50 33 42 71 50 31 48 71 50 33 43 71 "
        "50 32 4D 71 50 33 45 71 50 33 46 71 50 31 4D 71 32 41 71 31 4E 71 32 42 71";
    QString expected = "50 31 4A 71 71 71 " + refresh;
    for (int i = 0; i < 3; ++i) expected += " 50 33 4F 71 71";
    EXPECT_EQ(testhex::text(signal.sent()), expected);
    EXPECT_EQ(app.ctx.link.bytesOutsideGate(), 0);
    EXPECT_TRUE(button(PropagatWindow::Button::Start)->isEnabled());
}
