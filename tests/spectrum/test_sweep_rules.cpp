// The sweep's rules: point count, limits, delay, kept levels and their file
// lines, the pick arithmetic and the press areas.
#include "spectrum/sweep_state.h"

#include <gtest/gtest.h>

using namespace spectrum;

TEST(SweepRules, LastPointIndex) {
    struct Case {
        double lower, upper, step;
        int last;
    } cases[] = {
        {100, 200, 1, 100},     // 101 points, the last at 200
        {100, 200, 0.3, 333},   // 199.9 is the last point
        {100, 600, 1, 500},     // the largest valid sweep
        {5900, 6200, 5, 60},
        {100, 200, 0, -1},      // no step: no point, no division
        {100, 200, -1, -1},
        {200, 100, 1, -1},
        {10, 32016, 1, 505},    // a loaded file's span is cut to the Levels array
    };
    for (const Case& c : cases)
        EXPECT_EQ(lastPointIndex(c.lower, c.upper, c.step), c.last) << c.lower << " " << c.upper << " " << c.step;
}

TEST(SweepRules, LimitsValidity) {
    struct Case {
        double lower, upper, step;
        bool valid;
    } cases[] = {
        {100, 200, 1, true},        {100, 600, 1, true},     // ratio 500
        {100, 600.01, 1, false},    // ratio 500.01
        {9.99, 200, 1, false},      {10, 200, 1, true},
        {100, 32016, 100, true},    {100, 32016.01, 100, false},
        {100, 200, 0, false},       {100, 100, 1, false},    {200, 100, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(limitsValid(c.lower, c.upper, c.step), c.valid) << c.lower << " " << c.upper << " " << c.step;
}

TEST(SweepRules, TakeLimitsReadsFieldsAndBoundsTheDelay) {
    SweepState s;
    s.Levels[3] = 7.5f;
    s.PointCount = 12;
    EXPECT_TRUE(takeLimits(s, {"100", "200", "1", "1"}));
    EXPECT_EQ(s.Levels[3], 0.0f);
    EXPECT_EQ(s.PointCount, 0);
    EXPECT_EQ(s.LowerLimit, 100);
    EXPECT_EQ(s.UpperLimit, 200);
    EXPECT_EQ(s.StepSize, 1);

    EXPECT_FALSE(takeLimits(s, {"", "200", "1", "1"}));     // empty field reads 0
    EXPECT_FALSE(takeLimits(s, {"abc", "200", "1", "1"}));
    EXPECT_TRUE(takeLimits(s, {" 9400kHz", "9900", "5", "1"}));  // leading number
    EXPECT_EQ(s.LowerLimit, 9400);

    struct Delay {
        const char* text;
        float seconds;
        int ms;
    } delays[] = {{"0", 0.5f, 500}, {"", 0.5f, 500}, {"x", 0.5f, 500}, {"7", 5.0f, 5000},
                  {"1", 1.0f, 1000}, {"2.25", 2.25f, 2250}, {"0.5", 0.5f, 500}};
    for (const Delay& d : delays) {
        takeLimits(s, {"100", "200", "1", d.text});
        EXPECT_EQ(s.ScanDelay, d.seconds) << d.text;
        EXPECT_EQ(scanDelayMs(s.ScanDelay), d.ms) << d.text;
    }
}

TEST(SweepRules, KeptLevelsAndTheirFileLines) {
    EXPECT_FLOAT_EQ(keptLevel(4.14f), 4.1f);
    EXPECT_FLOAT_EQ(keptLevel(19.634f), 19.6f);
    EXPECT_FLOAT_EQ(keptLevel(-1.66f), -1.7f);
    EXPECT_EQ(levelLine(9.3f), "093");
    EXPECT_EQ(levelLine(-1.7f), "-017");
    EXPECT_EQ(levelLine(4.1f), "041");
    EXPECT_EQ(levelLine(0.0f), "000");
    EXPECT_EQ(levelLine(25.0f), "250");
    // Every level held with one decimal, read back from a file or kept by
    // the sweep, writes exactly its tenths.
    for (int tenths = -500; tenths <= 500; ++tenths) {
        const float loaded = float(tenths) / 10.0f;
        const float kept = keptLevel(loaded);
        const QString want = QString::number(std::abs(tenths)).rightJustified(3, '0');
        EXPECT_EQ(levelLine(loaded), (tenths < 0 ? "-" : "") + want) << tenths;
        EXPECT_EQ(levelLine(kept), (tenths < 0 ? "-" : "") + want) << tenths;
    }
}

TEST(SweepRules, PickArithmeticAndAreas) {
    SweepState s;
    s.LowerLimit = 100;
    s.UpperLimit = 200;
    s.StepSize = 1;
    EXPECT_EQ(pointAtX(s, 320), 150.0);
    EXPECT_EQ(pointAtX(s, 70), 100.0);
    EXPECT_EQ(pointAtX(s, 570), 200.0);
    EXPECT_EQ(pointAtX(s, 324.9), 150.0);  // the point at or left of the pick
    s.StepSize = 0;
    EXPECT_FALSE(pointAtX(s, 320).has_value());

    EXPECT_TRUE(inPressArea(320, 200));
    EXPECT_FALSE(inPressArea(70, 200));
    EXPECT_FALSE(inPressArea(570, 200));
    EXPECT_FALSE(inPressArea(320, 130));
    EXPECT_FALSE(inPressArea(320, 400));
    EXPECT_TRUE(inReadoutArea(70, 136));
    EXPECT_TRUE(inReadoutArea(570, 400));
    EXPECT_FALSE(inReadoutArea(320, 135));

    EXPECT_EQ(plotX(100, 100, 200), 70);
    EXPECT_EQ(plotX(200, 100, 200), 570);
    EXPECT_EQ(plotY(9), 292);
    EXPECT_EQ(plotY(21), 148);
}

TEST(SweepRules, OverlaySlotsCycle) {
    SweepState s;
    int got[6];
    for (int& g : got) g = s.advanceOverlaySlot();
    EXPECT_EQ(std::vector<int>(got, got + 6), (std::vector<int>{1, 2, 3, 4, 1, 2}));
    EXPECT_EQ(overlayColour(1), 0xFFFF00u);
    EXPECT_EQ(overlayColour(4), 0xFF00FFu);
}
