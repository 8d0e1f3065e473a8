// The pick mode of the spectrum window: presses and moves, the marker
// strip, the highlighted caption, nested pick loops, and the sweep that
// Continue starts after a pick.
#include "window_fixture.h"

using namespace spectrum;

// One digit per button, 1 for enabled, in the order Start, Cls, Stop, Continue, Tune Rx, Save As,
// Load, Rx Ctrl, Exit. While sweeping, just Stop and Exit can be pressed; picking adds Tune Rx,
// which a later test presses during a pick.
static const char* const kSweeping = "001000001";
static const char* const kStopped = "111111111";
static const char* const kPicking = "001010001";

namespace {
// A button on which the property was never set gives an invalid QVariant, which reads as false, so
// it counts as not highlighted.
bool highlighted(QPushButton* b) { return b->property("highlighted").toBool(); }
}  // namespace

TEST_F(SpectrumWindowTest, PressTunesThePointAndIgnoresPressesOutsideThePlot) {
    sweep("100", "200", "1");
    const size_t tunedAfterSweep = levels.tuned().size();
    QWidget* canvas = w->canvas();
    std::vector<QString> readouts;
    onDelay = [&](int n) {
        // The delay count runs on from the sweep, so case 1 is the pick loop's first wait. Checks
        // come two delays after a press, which gives the loop a turn to notice the new PickedX,
        // tune and redraw.
        switch (n - 101) {  // delays after the sweep's 101
        case 1:
            EXPECT_EQ(enabled(), kPicking);
            EXPECT_TRUE(highlighted(button(Button::TuneRx)));
            EXPECT_TRUE(s.PickMode);
            // Before the first press the marker stands at x 0.
            EXPECT_EQ(pixel(0, 418), SpectrumWindow::markerColour());
            // The 100 kHz from x 70 to x 570 take 5 pixels each, so x 320 is (320 - 70) / 5 = 50
            // points up, at 150 kHz.
            QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(320, 200));
            break;
        case 3:
            EXPECT_NEAR(levels.tuned().back(), 150, 0.002);
            EXPECT_EQ(label("lbl_fre"), " 150");
            EXPECT_EQ(pixel(320, 413), SpectrumWindow::markerColour());
            EXPECT_EQ(pixel(320, 423), SpectrumWindow::markerColour());
            EXPECT_TRUE(isBg(321, 418));
            QTest::mousePress(canvas, Qt::RightButton, {}, QPoint(70, 200));   // on the left edge
            QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(420, 130));   // above the plot
            QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(420, 400));   // on the base line
            // (421 - 70) / 5 is 70.2, which goes down to the point on the left, 170. The next two
            // moves show that y 135 is outside the plot while y 136 and the right edge at x 570
            // still belong to it.
            QTest::mouseMove(canvas, QPoint(421, 200));
            readouts.push_back(label("lbl_fre1"));
            QTest::mouseMove(canvas, QPoint(421, 135));
            readouts.push_back(label("lbl_fre1"));
            QTest::mouseMove(canvas, QPoint(570, 136));
            readouts.push_back(label("lbl_fre1"));
            break;
        case 5:
            // Still the first press: none of the three at the edges replaced it.
            EXPECT_EQ(s.PickedX, 320);
            // One pixel above the base line is accepted, and x 75 is the second point, 101 kHz.
            QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(75, 399));
            break;
        case 7:
            EXPECT_EQ(label("lbl_fre"), " 101");
            // Fills the readout again, so that the check after the loop can tell that Stop emptied
            // it.
            QTest::mouseMove(canvas, QPoint(200, 200));
            click(Button::Stop);
            break;
        }
    };
    // Does not return until the pick loop has ended; the whole script above runs inside this
    // click.
    click(Button::TuneRx);
    EXPECT_EQ(readouts, (std::vector<QString>{" 170", "", " 200"}));
    EXPECT_TRUE(label("lbl_fre1").isEmpty());  // Stop empties it
    EXPECT_FALSE(s.PickMode);
    EXPECT_EQ(enabled(), kStopped);
    EXPECT_FALSE(highlighted(button(Button::TuneRx)));
    // One tuning for each accepted press, at x 320 and x 75. Refused presses and idle turns of the
    // loop tune nothing.
    ASSERT_EQ(levels.tuned().size(), tunedAfterSweep + 2);
    EXPECT_NEAR(levels.tuned().back(), 101, 0.002);
    // Outside the pick mode a move shows nothing.
    QTest::mouseMove(canvas, QPoint(300, 200));
    EXPECT_TRUE(label("lbl_fre1").isEmpty());
}

TEST_F(SpectrumWindowTest, TuneRxAgainStartsAFreshLoopAndOneStopEndsBoth) {
    sweep("100", "200", "1");
    onDelay = [&](int n) {
        const int k = n - 101;
        if (k == 2) QTest::mousePress(w->canvas(), Qt::LeftButton, {}, QPoint(320, 200));
        if (k == 4) {
            EXPECT_EQ(s.PickedX, 320);
            // This click runs a second loop inside the first one's fourth delay, so the outer loop
            // stands still until the inner one returns.
            click(Button::TuneRx);  // starts the pick afresh
        }
        if (k == 5) {
            EXPECT_EQ(s.PickedX, 0);
        }
        if (k == 8) click(Button::Stop);
    };
    click(Button::TuneRx);
    // Four delays belong to the outer loop and four to the inner one. The outer loop must still
    // see the stop when its own delay returns.
    EXPECT_EQ(delayCount, 101 + 8);  // the outer loop ended without a further Delay
    EXPECT_EQ(enabled(), kStopped);
    EXPECT_FALSE(highlighted(button(Button::TuneRx)));
}

TEST_F(SpectrumWindowTest, ContinueAfterAPickFarFromTheUpperLimitStaysInSweepingStates) {
    sweep("100", "200", "1");
    const size_t tuned = levels.tuned().size();
    onDelay = [&](int n) {
        if (n == 102) QTest::mousePress(w->canvas(), Qt::LeftButton, {}, QPoint(320, 200));
        if (n == 104) click(Button::Stop);
    };
    click(Button::TuneRx);
    onDelay = nullptr;
    // The sweep hid the main window; showing it here lets the check below prove that Continue
    // hides it again.
    mainWindow.show();
    const int delays = delayCount;
    click(Button::Continue);
    // The first sweep already measured all 101 points, so Continue has none left to wait for or
    // tune to. With the pick at 150 kHz the buttons remain in the sweeping states until Stop.
    EXPECT_EQ(delayCount, delays);  // no point measured
    EXPECT_EQ(levels.tuned().size(), tuned + 1);  // only the pick's tuning
    EXPECT_EQ(enabled(), kSweeping);
    EXPECT_FALSE(mainWindow.isVisible());
    click(Button::Stop);
    EXPECT_EQ(enabled(), kStopped);
}

TEST_F(SpectrumWindowTest, ExitEndsThePickMode) {
    sweep("100", "200", "1");
    onDelay = [&](int n) {
        if (n == 103) click(Button::Exit);
    };
    click(Button::TuneRx);
    EXPECT_FALSE(s.PickMode);
    EXPECT_TRUE(s.SpectrumClosed);
    EXPECT_TRUE(mainWindow.isVisible());
    // The window is deleted through a deferred event, which is delivered here by hand; after that
    // the guarded pointer reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}
