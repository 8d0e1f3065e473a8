// The sweep and the pick loop against a receiver whose signal bytes the
// test decides, and against the simulated receiver.
#include "level_channel.h"
#include "spectrum/sweep.h"
#include "support/app_fixture.h"

#include <gtest/gtest.h>

using namespace spectrum;

namespace {

// Runs runSweep and runPickLoop without a window. The channel supplies the signal bytes, the delay
// waiter stands in for time and user, and the hooks collect what a window would show.
struct SweepFixture : ::testing::Test {
    TestApp app;
    LevelChannel levels;
    SweepState& s = app.ctx.spectrum;
    std::vector<int> delays;                   // every Delay, in ms
    std::function<void(int)> onDelay;          // what the "user" does during a Delay
    std::vector<double> shown;                 // lbl_fre texts, as frequencies
    std::vector<std::pair<double, float>> bars;

    void SetUp() override {
        app.ctx.link.setChannel(&levels);
        app.ctx.panel.RfGainStep = 1;
        // Returns at once instead of sleeping, so long sweeps cost no time. The delay is recorded
        // before onDelay runs, so the number passed counts from 1 and starts over when a test
        // clears delays.
        app.ctx.link.setDelayWaiter([this](int ms) {
            delays.push_back(ms);
            if (onDelay) onDelay(int(delays.size()));
            QCoreApplication::processEvents();
        });
        // With this set, a measured point is not drawn, and the bars the tests count would be
        // missing.
        s.SpectrumClosed = false;
    }
    // The first hook gets the frequency before the wait, the second the level after the
    // measurement. Both write into the fixture, so they must not outlive it.
    SweepHooks hooks() {
        return {[this](double f) { shown.push_back(f); }, [this](double f, float l) { bars.push_back({f, l}); }};
    }
    // Sets PointCount back to 0, so the next runSweep starts at the lower limit; without this call
    // it goes on from where the last one ended. A failed ASSERT leaves just this helper, not the
    // calling test.
    void limits(const char* lo, const char* hi, const char* step, const char* delay = "1") {
        ASSERT_TRUE(takeLimits(s, {lo, hi, step, delay}));
    }
};

}  // namespace

TEST_F(SweepFixture, FullSweepMeasuresEveryPointOnceAndFinishes) {
    limits("100", "200", "1", "0");
    EXPECT_TRUE(runSweep(s, app.ctx.rx, hooks()).reachedEnd);
    EXPECT_EQ(s.PointCount, 101);
    EXPECT_EQ(s.ScanFrequency, 200);
    ASSERT_EQ(levels.tuned().size(), 101u);
    for (int i = 0; i <= 100; ++i) EXPECT_NEAR(levels.tuned()[size_t(i)], 100 + i, 0.002);
    // One delay per point, and the points number (200 - 100) / 1 + 1 = 101.
    EXPECT_EQ(delays, std::vector<int>(101, 500));  // delay 0 gives 0.5 s
    EXPECT_EQ(bars.size(), 101u);
    EXPECT_FLOAT_EQ(s.Levels[100], 5.0f);  // default reading 5, 0
    EXPECT_EQ(s.Levels[101], 0.0f);
    // One point: tune, then the two signal bytes of page 0 at 3F.
    const QString first = testhex::text(levels.sent().left(16));
    EXPECT_EQ(first.toStdString(), "50 31 4A 30 60 39 63 32 60 21 2C 50 33 4F 71 71");
}

TEST_F(SweepFixture, StepPointThreeEndsAt199Point9AndCountsAsFinished) {
    limits("100", "200", "0.3", "7");
    EXPECT_TRUE(runSweep(s, app.ctx.rx, hooks()).reachedEnd);
    // 333 steps of 0.3 reach 100 + 99.9 = 199.9, and one more would pass 200. With the point at
    // 100 that makes 334, and the sweep counts as finished although it never lands on the upper
    // limit.
    EXPECT_EQ(s.PointCount, 334);
    EXPECT_NEAR(s.ScanFrequency, 199.9, 1e-9);
    // A delay of 7 entered is held to 5 seconds.
    EXPECT_EQ(delays.front(), 5000);
}

TEST_F(SweepFixture, StopAfterTenPointsThenContinueHasNoGapAndNoRepeat) {
    limits("100", "200", "1");
    onDelay = [this](int n) {
        if (n == 10) s.StopRequested = true;  // pressed while the tenth point settles
    };
    EXPECT_FALSE(runSweep(s, app.ctx.rx, hooks()).reachedEnd);
    EXPECT_EQ(s.PointCount, 10);  // the step under way was finished
    EXPECT_EQ(bars.size(), 10u);
    EXPECT_NE(s.Levels[9], 0.0f);
    EXPECT_EQ(s.Levels[10], 0.0f);

    onDelay = nullptr;
    // No new limits and no reset of StopRequested here: runSweep itself has to drop the old stop
    // and go on from PointCount 10. As shown gathers both runs, 10 and 91 entries make 101, and a
    // gap or repeat would shift the values compared below.
    EXPECT_TRUE(runSweep(s, app.ctx.rx, hooks()).reachedEnd);
    ASSERT_EQ(shown.size(), 101u);
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], 100.0 + double(i));
}

TEST_F(SweepFixture, ClosingDuringAStepFinishesItWithoutDrawing) {
    limits("100", "200", "1");
    onDelay = [this](int n) {
        if (n == 3) {  // Exit
            s.StopRequested = true;
            s.SpectrumClosed = true;
        }
    };
    EXPECT_FALSE(runSweep(s, app.ctx.rx, hooks()).reachedEnd);
    EXPECT_EQ(s.PointCount, 3);
    // The window closed between the showing of the third frequency and the drawing of its level,
    // hence three texts but two bars.
    EXPECT_EQ(bars.size(), 2u);
    EXPECT_EQ(shown.size(), 3u);
}

TEST_F(SweepFixture, LevelsAreKeptRoundedAndDrawnUnrounded) {
    // RF gain step 1 (no correction), then 0 and 5; a raw 11.4 stays, raw
    // readings above 11.5 are expanded (b1 + b2 / 5 moves in steps of 0.2,
    // so 11.5 itself cannot be read).
    struct Case {
        // The raw reading is b1 + b2 / 5, so 16 and 2 give 16.4. Above 11.5, 0.66 of the excess is
        // added: 16.4 + 0.66 * 4.9 = 19.634, drawn as it is and kept as 19.6. The gain correction
        // does not trigger this expansion: at step 5, 11.4 becomes 18.067 and is not expanded.
        int rfStep, b1, b2;
        float drawn, kept;
    } cases[] = {
        {1, 11, 2, 11.4f, 11.4f},
        {1, 11, 3, 11.6f + 0.66f * 0.1f, 11.7f},  // just above 11.5: expanded
        {1, 16, 2, 16.4f + 0.66f * 4.9f, 19.6f},
        {0, 11, 2, 11.4f - 10.0f / 6.0f, 9.7f},
        {5, 11, 2, 11.4f + 40.0f / 6.0f, 18.1f},
        {1, 0, 0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        app.ctx.panel.RfGainStep = c.rfStep;
        // A step as wide as the range gives two points, 100 and 200, which use up the two readings
        // queued below and leave none for the next case.
        limits("100", "200", "100");
        levels.queueReading(c.b1, c.b2);
        levels.queueReading(c.b1, c.b2);
        bars.clear();
        runSweep(s, app.ctx.rx, hooks());
        ASSERT_EQ(bars.size(), 2u);
        EXPECT_NEAR(bars[0].second, c.drawn, 1e-4) << c.rfStep << " " << c.b1;
        EXPECT_FLOAT_EQ(s.Levels[0], c.kept) << c.rfStep << " " << c.b1;
    }
}

TEST_F(SweepFixture, SilentReceiverLeavesThePointUnderWayToBeMeasuredAgain) {
    limits("100", "200", "1");
    app.ctx.link.setTimeoutMs(1);
    // Silence falls while the fourth point settles, so its level can't be read.
    onDelay = [this](int n) { levels.silent = (n == 4); };
    const SweepResult r = runSweep(s, app.ctx.rx, hooks());
    EXPECT_TRUE(r.silent);
    EXPECT_FALSE(r.reachedEnd);
    // The result counts points from 0, so 3 is the point at 103 kHz, which the text calls point 4.
    // PointCount stays 3 as well, which makes the next run measure that point again.
    EXPECT_EQ(r.point, 3);
    EXPECT_EQ(r.points, 101);
    EXPECT_EQ(r.kHz, 103.0);
    EXPECT_EQ(s.PointCount, 3);
    EXPECT_EQ(bars.size(), 3u) << "the point under way is not drawn";
    EXPECT_EQ(silentSweepText(r).toStdString(),
              "The receiver stopped answering at 103 kHz, point 4 of 101.\n3 points measured; Continue goes on from 103 kHz.");
    levels.silent = false;
    onDelay = nullptr;
    EXPECT_TRUE(runSweep(s, app.ctx.rx, hooks()).reachedEnd);
    EXPECT_EQ(s.PointCount, 101);
}

TEST_F(SweepFixture, PickLoopTunesToThePointLeftOfThePress) {
    limits("100", "200", "1");
    runSweep(s, app.ctx.rx, hooks());
    const size_t tunedBefore = levels.tuned().size();
    // Makes the pick loop's first delay number 1 again, as the waiter numbers delays by the size
    // of this list.
    delays.clear();
    std::vector<std::pair<double, int>> picks;
    onDelay = [this](int n) {
        // Stands for a mouse press: the loop learns of one solely through PickedX. Set during the
        // second delay, it shows from the third report on.
        if (n == 2) s.PickedX = 320;
        if (n == 5) s.StopRequested = true;
    };
    runPickLoop(s, app.ctx.rx, {[&](double f, int x) { picks.push_back({f, x}); }});
    // The stop set in the fifth delay ends the loop before a sixth.
    EXPECT_EQ(delays, std::vector<int>(5, 100));
    ASSERT_EQ(levels.tuned().size(), tunedBefore + 1);  // tuned once, on the change
    EXPECT_NEAR(levels.tuned().back(), 150, 0.002);
    ASSERT_GE(picks.size(), 3u);
    // Until a press, the loop reports 200, the frequency at which the sweep ended.
    EXPECT_EQ(picks[0], (std::pair<double, int>{200, 0}));  // before the first press: marker at x 0
    EXPECT_EQ(picks[2], (std::pair<double, int>{150, 320}));
    EXPECT_TRUE(s.PickMode);  // Stop turns it off, not the loop
}

TEST(SweepOnSimulator, BroadcastBandShowsStationsAboveTheNoise) {
    TestApp app;
    SweepState& s = app.ctx.spectrum;
    app.ctx.panel.RfGainStep = 1;
    ASSERT_TRUE(takeLimits(s, {"9400", "9900", "5", "1"}));
    s.SpectrumClosed = false;
    // Runs with empty hooks, so runSweep must cope with neither being set.
    runSweep(s, app.ctx.rx, {});
    EXPECT_EQ(s.PointCount, 101);
    int peaks = 0;
    for (const auto& st : app.sim().stations()) {
        // Stations between the 5 kHz points are left out, since no point of the sweep lies on
        // them.
        if (st.kHz < 9400 || st.kHz > 9900 || std::fmod(st.kHz, 5.0) != 0) continue;
        const int i = int((st.kHz - 9400) / 5);
        // Compares with the levels 10 kHz to each side, held within 0 to 100. A station at either
        // end is compared with itself on one side and so can't count as a peak.
        const float left = s.Levels[size_t(std::max(0, i - 2))], right = s.Levels[size_t(std::min(100, i + 2))];
        if (s.Levels[size_t(i)] > left + 1 && s.Levels[size_t(i)] > right + 1) ++peaks;
    }
    EXPECT_GE(peaks, 2);
}

TEST(SweepText, LastMeasuredPointIsTheOneBeforePointCount) {
    SweepState s;
    ASSERT_TRUE(takeLimits(s, {"5900", "6200", "5", "1"}));
    EXPECT_EQ(lastMeasuredKhz(s), std::nullopt);
    s.PointCount = 61;
    // PointCount is one past the last index: 61 points end at 5900 + 60 * 5 = 6200. With none
    // measured there is no frequency to give.
    EXPECT_EQ(lastMeasuredKhz(s), 6200.0);
    s.PointCount = 1;
    EXPECT_EQ(lastMeasuredKhz(s), 5900.0);
    // Point 1, counted from 0, lies at 5900 + 5 = 5905 and has one measured point before it, which
    // calls for the singular in the text.
    const SweepResult one{false, true, QString(), 1, 61, 5905};
    EXPECT_TRUE(silentSweepText(one).endsWith("\n1 point measured; Continue goes on from 5905 kHz."));
}
