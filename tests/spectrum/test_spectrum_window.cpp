// The spectrum window: opening, the limits dialog, the sweep with its bars,
// Stop and Continue, Exit during a sweep, Cls and Rx Ctrl.
#include "window_fixture.h"

using namespace spectrum;

// Button order: Start Cls Stop Continue TuneRx SaveAs Load RxCtrl Exit.
static const char* const kOpened = "100000111";
static const char* const kSweeping = "001000001";
static const char* const kFinished = "110011111";
static const char* const kStopped = "111111111";

TEST_F(SpectrumWindowTest, OpeningDrawsTheFrameAndOpeningAgainDoesNothing) {
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(s.SpectrumClosed);
    EXPECT_EQ(enabled(), kOpened);
    EXPECT_EQ(label("lbl_fst"), "Step:   kHz");
    EXPECT_EQ(w->size(), QSize(640, 550));
    // Base line, axes, ticks.
    for (auto [x, y] : {std::pair{69, 401}, {571, 401}, {320, 401}, {69, 400}, {69, 136}, {571, 136}, {60, 388},
                        {65, 148}, {580, 148}, {70, 410}, {570, 410}, {320, 405}})
        EXPECT_TRUE(isFg(x, y)) << x << "," << y;
    for (auto [x, y] : {std::pair{69, 135}, {581, 388}, {70, 411}, {95, 405}, {320, 300}, {59, 388}})
        EXPECT_TRUE(isBg(x, y)) << x << "," << y;
    // Each scale text leaves some pixels in its line.
    for (const ScaleText& t : scaleTexts()) {
        int ink = 0;
        for (int x = t.x; x < t.x + 30; ++x)
            for (int y = t.y; y < t.y + 14; ++y) ink += !isBg(x, y);
        EXPECT_GT(ink, 5) << t.text;
    }

    SpectrumWindow* first = w;
    open();
    EXPECT_EQ(w.data(), first);
    int windows = 0;
    for (QWidget* t : QApplication::topLevelWidgets()) windows += qobject_cast<SpectrumWindow*>(t) != nullptr;
    EXPECT_EQ(windows, 1);
}

TEST_F(SpectrumWindowTest, SweepDrawsABarPerPointAndFinishes) {
    levels.setDefaultReading(5, 0);
    levels.queueReading(9, 0);  // the first point at S9
    sweep("100", "200", "1");
    EXPECT_EQ(s.PointCount, 101);
    EXPECT_EQ(enabled(), kFinished);
    EXPECT_FALSE(mainWindow.isVisible());
    EXPECT_EQ(label("lbl_flo"), "100");
    EXPECT_EQ(label("lbl_fhi"), "200");
    EXPECT_EQ(label("lbl_fst"), "Step: 1 kHz");
    EXPECT_EQ(label("lbl_tida"), "21 Dec 2026  11:00 UTC");
    EXPECT_EQ(label("lbl_fre"), " 200");
    // 150 kHz lies at x 320: a bar from the base line up to S5 (y 340).
    for (int y = 340; y <= 400; ++y) EXPECT_TRUE(isFg(320, y)) << y;
    EXPECT_TRUE(isBg(320, 339));
    EXPECT_TRUE(isBg(322, 370));  // between the bars of 150 and 151 kHz
    // The first point, at S9: y 292.
    EXPECT_TRUE(isFg(70, 292));
    EXPECT_TRUE(isBg(70, 291));
    EXPECT_TRUE(isFg(570, 340));
}

TEST_F(SpectrumWindowTest, BarsAreNotClipped) {
    levels.queueReading(30, 0);  // raw 30 -> 42.21 S, far above the plot
    levels.queueReading(30, 0);
    app.ctx.panel.RfGainStep = 0;
    levels.queueReading(0, 0);   // -1.67 S, below the base line
    sweep("100", "200", "50");
    EXPECT_TRUE(isFg(70, 140));
    EXPECT_TRUE(isFg(70, 10));  // through the top of the window
    EXPECT_TRUE(isFg(570, 418));
    EXPECT_TRUE(isBg(570, 421));
}

TEST_F(SpectrumWindowTest, InvalidLimitsKeepTheDialogOpenWithTheDelayKept) {
    sweep("100", "200", "10");
    ASSERT_EQ(s.PointCount, 11);
    ASSERT_TRUE(isFg(320, 390));
    w->legend(2)->setText("kept until a new Start");
    const QString before = enabled();

    struct Case {
        const char *lo, *hi, *step;
    } cases[] = {{"9.99", "200", "1"}, {"100", "32016.5", "100"}, {"100", "200", "0"},
                 {"", "200", "1"},     {"100", "", "1"},           {"100", "600.01", "1"}};
    bool checked = false;
    whenLimitsShown([&](LimitsDialog* d) {
        for (const Case& c : cases) {
            app.prompter.clear();
            fill(d, c.lo, c.hi, c.step, "7");
            QTest::mouseClick(d->findChild<QPushButton*>("cmd_OK"), Qt::LeftButton);
            ASSERT_EQ(app.prompter.prompts.size(), 1) << c.lo << " " << c.hi << " " << c.step;
            EXPECT_EQ(app.prompter.last().title, "Error");
            EXPECT_EQ(app.prompter.last().text, "Input ERROR");
            EXPECT_EQ(app.prompter.last().icon, PromptIcon::Warning);
            EXPECT_TRUE(d->isVisible());
            for (int i = 0; i < 3; ++i) EXPECT_TRUE(d->field(i)->text().isEmpty());
            EXPECT_EQ(d->field(3)->text(), "7");
        }
        // Steps before the check have taken effect.
        EXPECT_EQ(s.PointCount, 0);
        EXPECT_EQ(s.Levels[5], 0.0f);
        EXPECT_TRUE(isBg(320, 390));
        EXPECT_TRUE(w->legend(2)->text().isEmpty());
        EXPECT_EQ(label("lbl_flo"), "100");
        checked = true;
        QTest::mouseClick(d->findChild<QPushButton*>("cmd_Cancel"), Qt::LeftButton);
    });
    click(Button::Start);
    EXPECT_TRUE(checked);
    EXPECT_EQ(enabled(), before);
    EXPECT_EQ(s.PointCount, 0);  // Cancel ran no sweep
}

TEST_F(SpectrumWindowTest, DialogOpensFreshWithFocusOnTheLowerLimit) {
    bool checked = false;
    for (int round = 0; round < 2; ++round) {
        whenLimitsShown([&](LimitsDialog* d) {
            EXPECT_EQ(d->windowTitle(), "Define Spectrum Scan");
            EXPECT_EQ(d->findChild<QLabel*>("lbl_aanw")->text(), "Enter bandlimits and stepsize in kHz");
            for (int i = 0; i < 3; ++i) EXPECT_TRUE(d->field(i)->text().isEmpty());
            EXPECT_EQ(d->field(3)->text(), "1");
            EXPECT_EQ(d->focusWidget(), d->field(0));
            d->field(0)->setText("123");
            checked = true;
            QTest::mouseClick(d->findChild<QPushButton*>("cmd_Cancel"), Qt::LeftButton);
        });
        click(Button::Start);
    }
    EXPECT_TRUE(checked);
    EXPECT_EQ(enabled(), kOpened);
}

TEST_F(SpectrumWindowTest, LargestSweepHas501Points) {
    sweep("100", "600", "1", "0");
    EXPECT_EQ(s.PointCount, 501);
    EXPECT_EQ(enabled(), kFinished);
}

TEST_F(SpectrumWindowTest, StopAfterTenPointsThenContinue) {
    onDelay = [this](int n) {
        if (n == 10) {
            EXPECT_EQ(enabled(), kSweeping);
            click(Button::Stop);
        }
    };
    sweep("100", "200", "1");
    EXPECT_EQ(s.PointCount, 10);
    EXPECT_EQ(enabled(), kStopped);
    EXPECT_TRUE(label("lbl_tida").isEmpty());
    EXPECT_FALSE(mainWindow.isVisible());

    onDelay = nullptr;
    app.ctx.UtcText = "21 Dec 2026  11:05";
    click(Button::Continue);
    EXPECT_EQ(label("lbl_tida"), "21 Dec 2026  11:05UTC");
    EXPECT_EQ(enabled(), kFinished);
    ASSERT_EQ(levels.tuned().size(), 101u);
    for (size_t i = 0; i < 101; ++i) EXPECT_NEAR(levels.tuned()[i], 100.0 + double(i), 0.002);
}

TEST_F(SpectrumWindowTest, ContinueAskedWhileAShortActionHoldsTheReceiverSweepsAfterItUnlessStopped) {
    onDelay = [this](int n) {
        if (n == 10) click(Button::Stop);
    };
    sweep("100", "200", "1");
    ASSERT_EQ(s.PointCount, 10);
    onDelay = nullptr;
    const size_t tunedBefore = levels.tuned().size();
    // Continue pressed while a refresh reads: nothing of the sweep goes
    // inside it, and the buttons show the sweep under way until it ran.
    guardReceiver(app.ctx.link, gate::deferred(QStringLiteral("Update"), QStringLiteral("refresh")), [&] {
        app.ctx.rx.ReadFrequency();
        click(Button::Continue);
        EXPECT_EQ(levels.tuned().size(), tunedBefore);
        EXPECT_EQ(enabled(), kSweeping);
    });
    for (int i = 0; i < 20 && enabled() != kFinished; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(enabled(), kFinished);
    EXPECT_EQ(levels.tuned().size(), 101u);
    EXPECT_EQ(app.ctx.link.bytesOutsideGate(), 0);

    // Continue and then Stop while it waits: no sweep.
    click(Button::Cls);
    const int delays = delayCount;
    onDelay = [this, delays](int n) {
        if (n == delays + 5) click(Button::Stop);
    };
    sweep("100", "200", "1");
    onDelay = nullptr;
    const size_t tunedStopped = levels.tuned().size();
    guardReceiver(app.ctx.link, gate::deferred(QStringLiteral("Update"), QStringLiteral("refresh")), [this] {
        app.ctx.rx.ReadFrequency();
        click(Button::Continue);
        click(Button::Stop);
    });
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(levels.tuned().size(), tunedStopped);
    EXPECT_EQ(enabled(), kStopped);
}

TEST_F(SpectrumWindowTest, TuneRxAskedWhileAShortActionHoldsTheReceiverPicksAfterIt) {
    sweep("100", "200", "1");
    ASSERT_EQ(enabled(), kFinished);
    const QByteArray before = levels.sent();
    guardReceiver(app.ctx.link, gate::deferred(QStringLiteral("Update"), QStringLiteral("refresh")), [&] {
        app.ctx.rx.ReadFrequency();
        click(Button::TuneRx);
        EXPECT_EQ(levels.sent().size(), before.size() + 6) << "only the refresh's read inside it";
    });
    // The pick loop runs once the refresh is done; Stop ends it.
    bool ran = false;
    const int delays = delayCount;
    onDelay = [&](int n) {
        ran = true;
        if (n == delays + 3) click(Button::Stop);
    };
    for (int i = 0; i < 50 && enabled() != kStopped; ++i) QCoreApplication::processEvents();
    onDelay = nullptr;
    EXPECT_TRUE(ran);
    EXPECT_EQ(enabled(), kStopped);
    EXPECT_EQ(app.ctx.link.bytesOutsideGate(), 0);
}

// Continue or Tune Rx pressed while a short action holds the receiver, and
// the program ends before that action does (the main window closed): once
// the receiver is free they do not start. Each would clear the stop the
// ending set and go on sending after the exit's power-off, the pick for
// ever.
TEST_F(SpectrumWindowTest, ContinueOrTuneRxWaitingWhenTheProgramEndsDoesNotStart) {
    for (Button pressed : {Button::Continue, Button::TuneRx}) {
        SCOPED_TRACE(pressed == Button::Continue ? "Continue" : "Tune Rx");
        app.ctx.ProgramEnding = false;
        click(Button::Cls);
        const int stopAt = delayCount + 10;
        onDelay = [this, stopAt](int n) {
            if (n == stopAt) click(Button::Stop);
        };
        sweep("100", "200", "1");
        ASSERT_EQ(enabled(), kStopped);
        const size_t tunedBefore = levels.tuned().size();
        const int delaysBefore = delayCount;
        bool ranOn = false;
        onDelay = [this, delaysBefore, &ranOn](int n) {
            // A pick loop that started: ended here, so the test does not
            // wait for ever.
            if (n == delaysBefore + 20) {
                ranOn = true;
                click(Button::Stop);
            }
        };
        guardReceiver(app.ctx.link, gate::deferred(QStringLiteral("Update"), QStringLiteral("refresh")), [&] {
            app.ctx.rx.ReadFrequency();
            click(pressed);
            // What the main window's exit does.
            app.ctx.ProgramEnding = true;
            app.ctx.spectrum.StopRequested = true;
        });
        for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
        onDelay = nullptr;
        EXPECT_FALSE(ranOn);
        EXPECT_EQ(levels.tuned().size(), tunedBefore);
        EXPECT_EQ(delayCount, delaysBefore);
        click(Button::Stop);  // the buttons back for the next case
    }
    app.ctx.ProgramEnding = false;
}

TEST_F(SpectrumWindowTest, ContinueDuringAnotherLongOperationIsRefusedAndToldHere) {
    onDelay = [this](int n) {
        if (n == 10) click(Button::Stop);
    };
    sweep("100", "200", "1");
    onDelay = nullptr;
    const size_t tunedBefore = levels.tuned().size();
    guardReceiver(app.ctx.link, gate::longOperation(QStringLiteral("Fetch All")),
                  [this] { app.ctx.link.gate().step([this] { click(Button::Continue); }); });
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(levels.tuned().size(), tunedBefore);
    EXPECT_EQ(enabled(), kStopped);
    auto* told = w->findChild<QLabel*>("lbl_busy");
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->text(), "Spectrum sweep not done: the receiver is busy with Fetch All.");
}

TEST_F(SpectrumWindowTest, StopClosesAPropagationRecordingWithItsOwnMessage) {
    int recordings = 1;
    s.endPropagationRecording = [&]() -> std::optional<QString> {
        if (recordings == 0) return std::nullopt;
        --recordings;
        return QStringLiteral("pan_xyxy.txt");
    };
    onDelay = [this](int n) {
        if (n == 2) click(Button::Stop);
    };
    sweep("100", "200", "1");
    ASSERT_EQ(app.prompter.prompts.size(), 1);
    EXPECT_EQ(app.prompter.last().title, "Propagation");
    EXPECT_EQ(app.prompter.last().text, "The Propagation data \nis saved to the file pan_xyxy.txt");
    EXPECT_EQ(app.prompter.last().icon, PromptIcon::Warning);
    click(Button::Stop);  // no recording on: no message
    EXPECT_EQ(app.prompter.prompts.size(), 1);
    recordings = 1;
    click(Button::Exit);
    EXPECT_EQ(app.prompter.prompts.size(), 2);
    EXPECT_EQ(app.prompter.last().text, "The Propagation data \nis saved to the file pan_xyxy.txt");
}

// The close box during a sweep asks first: No lets the sweep run to its
// end, Yes stops it and closes as Exit does.
TEST_F(SpectrumWindowTest, TheCloseBoxDuringASweepAsksWhetherToStopIt) {
    onDelay = [this](int n) {
        if (n == 3) {
            app.prompter.answer(Answer::No);
            w->close();
        }
    };
    sweep("100", "200", "1");
    ASSERT_EQ(app.prompter.prompts.size(), 1);
    EXPECT_EQ(app.prompter.last().text, "A sweep is running.\nStop the sweep and close the Spectrum window?");
    EXPECT_EQ(app.prompter.last().buttons, PromptButtons::YesNo);
    EXPECT_EQ(s.PointCount, 101);
    EXPECT_TRUE(w->isVisible());

    app.prompter.clear();
    int points = 0;
    onDelay = [this, &points](int) {
        if (++points == 3) {
            app.prompter.answer(Answer::Yes);
            w->close();
        }
    };
    sweep("100", "200", "1");
    EXPECT_EQ(app.prompter.prompts.size(), 1);
    EXPECT_EQ(s.PointCount, 3);
    EXPECT_TRUE(s.SpectrumClosed);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(mainWindow.isVisible());
}

TEST_F(SpectrumWindowTest, ExitDuringASweepFinishesTheStepWithoutDrawing) {
    onDelay = [this](int n) {
        if (n == 3) click(Button::Exit);
    };
    sweep("100", "200", "1");
    EXPECT_EQ(s.PointCount, 3);
    EXPECT_TRUE(s.SpectrumClosed);
    EXPECT_TRUE(s.StopRequested);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_TRUE(isFg(70, 390));
    EXPECT_TRUE(isFg(75, 390));
    EXPECT_TRUE(isBg(80, 390));  // the third point was measured, not drawn
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());

    // A new opening finds the last sweep's values.
    open();
    ASSERT_FALSE(w.isNull());
    EXPECT_FALSE(s.SpectrumClosed);
    EXPECT_EQ(s.PointCount, 3);
    EXPECT_EQ(enabled(), kOpened);
}

TEST_F(SpectrumWindowTest, ClsClearsPlotAndLegendsButKeepsTheData) {
    sweep("100", "200", "1");
    w->legend(0)->setText("x");
    click(Button::Cls);
    EXPECT_TRUE(isBg(320, 390));
    EXPECT_TRUE(isFg(320, 401));  // the frame stays
    EXPECT_TRUE(w->legend(0)->text().isEmpty());
    EXPECT_EQ(s.PointCount, 101);
    EXPECT_FLOAT_EQ(s.Levels[50], 5.0f);
}

TEST_F(SpectrumWindowTest, RxCtrlShowsTheMainWindowAndTheSpectrumStays) {
    sweep("100", "200", "10");
    EXPECT_FALSE(mainWindow.isVisible());
    click(Button::RxCtrl);
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_TRUE(w->isVisible());
}

TEST_F(SpectrumWindowTest, SilentReceiverEndsTheSweepInTheStoppedStates) {
    app.ctx.link.setTimeoutMs(1);
    int silentReports = 0;
    QObject::connect(&app.ctx.link, &ReceiverLink::receiverSilent, [&] { ++silentReports; });
    onDelay = [this](int n) { levels.silent = n >= 5; };
    sweep("100", "200", "1");
    EXPECT_EQ(silentReports, 1);
    EXPECT_EQ(s.PointCount, 4);
    EXPECT_EQ(enabled(), kStopped);
    // Told in the window, with the point where the sweep stopped; the bars
    // measured stay.
    EXPECT_EQ(label("lbl_notice"),
              "The receiver stopped answering at 104 kHz, point 5 of 101.\n4 points measured; Continue goes on from 104 kHz.");
    EXPECT_TRUE(w->findChild<QLabel*>("lbl_notice")->isVisible());
    EXPECT_EQ(label("lbl_fre"), " 104");
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(isFg(int(plotX(s, 100 + i)), 399)) << i;
    EXPECT_TRUE(isBg(int(plotX(s, 104)), 399)) << "nothing drawn for the point under way";
    levels.silent = false;
    onDelay = nullptr;
    click(Button::Continue);
    EXPECT_EQ(s.PointCount, 101);
    // The silence is over; where the front panel went is told instead.
    EXPECT_EQ(label("lbl_notice"), "The front panel is hidden while the sweep runs; Rx Ctrl brings it back.");
    click(Button::RxCtrl);
    EXPECT_EQ(label("lbl_notice"), "");
    EXPECT_TRUE(mainWindow.isVisible());
}

// The close box (and Escape) leave as Exit does.
TEST_F(SpectrumWindowTest, TheCloseBoxLeavesAsExit) {
    EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint);
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->isClosed());
    EXPECT_TRUE(app.prompter.prompts.isEmpty());
}
