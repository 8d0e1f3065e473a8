// The panels' geometry and the sampling rules, drawn on the image-backed
// canvas: frames, bars per second, 15-second and 6-minute bars, the
// erasing of the columns ahead and of the first columns at midnight.
#include "propagation/canvas_surface.h"
#include "propagation/minute_record.h"
#include "propagation/monitor.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace propagation;

namespace {

struct Panels : ::testing::Test {
    SpectrumCanvas canvas{QSize(WindowWidth, WindowHeight), toColour(DarkBlue)};
    CanvasSurface surface{canvas};
    MonitorState m;
    void SetUp() override { drawFrames(surface); }
    QRgb pixel(int x, int y) { return canvas.image().pixel(x, y) & 0xFFFFFF; }
    void sample(int hh, int mm, int ss, float level) {
        m.clock = {hh, mm, ss};
        takeSample(m, level, &surface, nullptr);
    }
    // Fills a column of a panel's plot area, as a bar left over from before.
    void mark(int panel, int x) { surface.line(x, 60 + panelDy(panel), x, 140 + panelDy(panel), Yellow); }
};

}  // namespace

TEST_F(Panels, FramesTextsAndReferenceDots) {
    for (int p = 0; p < PanelCount; ++p) {
        const int dy = panelDy(p);
        EXPECT_EQ(pixel(80, 150 + dy), LightCyan) << p;   // base line
        EXPECT_EQ(pixel(560, 150 + dy), LightCyan) << p;
        EXPECT_EQ(pixel(79, 60 + dy), LightCyan) << p;    // level axis
        EXPECT_EQ(pixel(79, 59 + dy), DarkBlue) << p;
        EXPECT_EQ(pixel(400, 155 + dy), LightCyan) << p;  // time tick k = 4
        EXPECT_EQ(pixel(74, 114 + dy), LightCyan) << p;   // level tick of S9
        EXPECT_EQ(pixel(100, 100 + dy), p == 0 ? Blue : Blue) << p;  // plot area
        EXPECT_EQ(pixel(80, 49 + dy), Blue) << p;
        EXPECT_EQ(pixel(560, 149 + dy), Blue) << p;
        EXPECT_EQ(pixel(561, 100 + dy), DarkBlue) << p;
    }
    // Reference dots in panel 0 only.
    EXPECT_EQ(pixel(84, 82), LightCyan);
    EXPECT_EQ(pixel(556, 114), LightCyan);
    EXPECT_EQ(pixel(88, 82), Blue);
    EXPECT_EQ(pixel(84, 83), Blue);
    EXPECT_EQ(pixel(84, 82 + 130), Blue);
    // Some text in the panel name's place.
    bool text = false;
    for (int x = 580; x < 620; ++x)
        for (int y = 80; y < 95; ++y) text |= pixel(x, y) == LightCyan;
    EXPECT_TRUE(text);
}

TEST_F(Panels, OneBarPerSecondWithTheNextColumnErased) {
    mark(0, 80 + 8 * 21);
    sample(12, 0, 20, 5.0f);
    // Bar at 80 + 8 x 20 from the base 149 up to 149 - 4 x 5.
    EXPECT_EQ(pixel(240, 149), LightCyan);
    EXPECT_EQ(pixel(240, 129), LightCyan);
    EXPECT_EQ(pixel(240, 128), Blue);
    EXPECT_EQ(pixel(248, 100), Blue);  // the next second's column erased
    EXPECT_EQ(pixel(241, 140), Blue);
}

TEST_F(Panels, LevelsBeyondThePanelStayInsideIt) {
    sample(12, 0, 10, 40.0f);   // above the top
    sample(12, 0, 11, -3.0f);   // below the base
    sample(12, 0, 16, 30.0f);   // hour bar from 30 to -3
    EXPECT_EQ(pixel(160, 49), LightCyan);
    EXPECT_EQ(pixel(160, 48), DarkBlue);
    EXPECT_EQ(pixel(168, 150), LightCyan);  // the base line untouched
    EXPECT_EQ(pixel(168, 151), DarkBlue);
    EXPECT_EQ(pixel(82, 179), LightCyan);
    EXPECT_EQ(pixel(82, 178), DarkBlue);   // panel 0 untouched by panel 1
}

TEST_F(Panels, QuarterBarsSpanTheirSamplesAndEqualSamplesGiveAYellowPoint) {
    // From second 20: the first bar at 31 covers the samples of 20 to 31.
    float levels[12] = {3, 4, 6, 2.5f, 7, 5, 5, 5, 4, 3, 3, 4};
    for (int ss = 20; ss <= 31; ++ss) sample(12, 10, ss, levels[ss - 20]);
    const int x = 80 + 8 * 10 + 4;  // 31 / 7.5 = 4.13
    EXPECT_EQ(pixel(x, 279 - 28), LightCyan);  // maximum 7
    EXPECT_EQ(pixel(x, 279 - 29), Blue);
    EXPECT_EQ(pixel(x, 279 - 10), LightCyan);  // minimum 2.5
    EXPECT_EQ(pixel(x, 279 - 9), Blue);
    EXPECT_EQ(m.HourMin, IntervalMinStart);
    EXPECT_EQ(m.HourMax, IntervalMaxStart);
    // Nothing at 16 (not reached) and the column after 31 erased.
    for (int y = 180; y < 279; ++y) EXPECT_EQ(pixel(80 + 80 + 2, y), Blue);
    // 32 .. 46 all at 5: a yellow point at 46.
    for (int ss = 32; ss <= 46; ++ss) sample(12, 10, ss, 5.0f);
    EXPECT_EQ(pixel(80 + 80 + 6, 259), Yellow);
    EXPECT_EQ(pixel(80 + 80 + 6, 258), Blue);
    EXPECT_EQ(pixel(80 + 80 + 6, 260), Blue);
}

TEST_F(Panels, SixMinuteBarsAtSecondTwoOfMinutesOneModSix) {
    sample(13, 0, 59, 9.0f);
    sample(13, 1, 1, 4.0f);
    sample(13, 1, 2, 6.0f);  // day bar: 4 to 9 at 80 + 260 + 1/3
    EXPECT_EQ(pixel(340, 409 - 36), LightCyan);
    EXPECT_EQ(pixel(340, 409 - 37), Blue);
    EXPECT_EQ(pixel(340, 409 - 16), LightCyan);
    EXPECT_EQ(pixel(340, 409 - 15), Blue);
    EXPECT_EQ(m.DayMin, IntervalMinStart);
    // No day bar at second 2 of other minutes.
    sample(13, 2, 2, 6.0f);
    sample(13, 6, 2, 6.0f);
    for (int y = 310; y < 409; ++y) EXPECT_EQ(pixel(342, y), Blue);
    EXPECT_EQ(m.DayMax, 6.0f);
    // All equal until 13:07:02: a yellow point.
    sample(13, 7, 2, 6.0f);
    EXPECT_EQ(pixel(80 + 260 + 2, 409 - 24), Yellow);
}

TEST_F(Panels, TheFirstColumnsAreErasedAroundMidnight) {
    // Day panel: at 23:55:02, not one second before.
    mark(2, 80);
    sample(23, 55, 1, 3.0f);
    EXPECT_EQ(pixel(80, 390), Yellow);
    sample(23, 55, 2, 3.0f);
    EXPECT_EQ(pixel(80, 390), Blue);
    for (int y = 309; y <= 409; ++y) EXPECT_NE(pixel(80, y), Yellow);
    // Hour panel: at 23:59:46.
    mark(1, 80);
    sample(23, 59, 45, 3.0f);
    EXPECT_EQ(pixel(80, 260), Yellow);
    sample(23, 59, 46, 3.0f);
    for (int y = 179; y <= 279; ++y) EXPECT_NE(pixel(80, y), Yellow);
    // Minute panel: at 23:59:59.
    mark(0, 80);
    sample(23, 59, 58, 3.0f);
    EXPECT_EQ(pixel(80, 130), Yellow);
    sample(23, 59, 59, 3.0f);
    for (int y = 49; y <= 149; ++y) EXPECT_NE(pixel(80, y), Yellow);
    // The next day's first samples draw from the left again.
    sample(0, 0, 0, 2.0f);
    EXPECT_EQ(pixel(80, 149 - 8), LightCyan);
}

TEST_F(Panels, RecordsAreHandedOverOnlyWhileARecordingIsOn) {
    PropagationRecording off;  // not started
    m.clock = {1, 2, 1};
    takeSample(m, 4.0f, nullptr, &off);
    EXPECT_TRUE(off.MinuteRecord.isEmpty());
}

// A second without a level wipes what its column held from the minute
// before and marks the gap at the foot; a 15-second interval that got no
// level at all draws no bar (not 21 down to 0) and is marked the same.
TEST_F(Panels, SecondsAndIntervalsWithoutALevelAreMarkedAsGaps) {
    mark(0, int(minuteX(20)));
    mark(1, int(hourX(10, 31)));
    sample(14, 10, 16, 5.0f);  // closes the quarter before
    for (int ss = 17; ss <= 31; ++ss) {
        m.clock = {14, 10, ss};
        takeSample(m, std::nullopt, &surface, nullptr);
    }
    const int x0 = int(minuteX(20)), foot0 = PlotBottom;
    EXPECT_EQ(pixel(x0, foot0), LightRed);
    EXPECT_EQ(pixel(x0, foot0 - GapMarkHeight + 1), LightRed);
    EXPECT_EQ(pixel(x0, foot0 - GapMarkHeight), Blue);
    EXPECT_EQ(pixel(x0, 100), Blue) << "the bar of a minute ago is gone";
    const int x1 = int(std::lround(hourX(10, 31))), foot1 = PlotBottom + panelDy(1);
    EXPECT_EQ(pixel(x1, foot1), LightRed);
    for (int y = 60 + panelDy(1); y < foot1 - GapMarkHeight; ++y) EXPECT_EQ(pixel(x1, y), Blue) << y;
    EXPECT_EQ(m.HourSamples, 0);
    EXPECT_EQ(m.HourMin, IntervalMinStart);

    // Levels again: the next quarter's bar is theirs alone.
    sample(14, 10, 45, 6.0f);
    sample(14, 10, 46, 7.0f);
    const int x2 = int(std::lround(hourX(10, 46)));
    EXPECT_EQ(pixel(x2, int(std::lround(levelY(1, 6.5)))), LightCyan);
    EXPECT_EQ(pixel(x2, int(std::lround(levelY(1, 8.0)))), Blue);
}
