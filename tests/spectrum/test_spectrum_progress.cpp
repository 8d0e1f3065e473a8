// A sweep shows how far it is: the window's bar counts the points measured
// up to the sweep's last point, also across a stop and Continue, and goes
// away when the sweep ends.
#include "support/progress_watch.h"
#include "window_fixture.h"

using spectrum::Button;

TEST_F(SpectrumWindowTest, SweepBarCountsThePointsUpToTheLast) {
    levels.setDefaultReading(5, 0);
    ProgressWatch watch(w);
    ASSERT_TRUE(watch.bar);
    EXPECT_FALSE(watch.bar->isVisible());
    onDelay = [this](int n) {
        if (n == 40) click(Button::Stop);
    };
    sweep("100", "200", "1");  // 101 points
    ASSERT_EQ(s.PointCount, 40);
    EXPECT_EQ(watch.values.last(), 40);  // the point under way at the stop is finished
    EXPECT_FALSE(watch.bar->isVisible());

    // Continue shows the points already measured from its start on.
    int atFirstDelay = -1;
    bool shownAtFirstDelay = false;
    onDelay = [&](int) {
        if (atFirstDelay >= 0) return;
        atFirstDelay = watch.bar->value();
        shownAtFirstDelay = watch.bar->isVisible();
    };
    const int before = int(watch.values.size());
    click(Button::Continue);
    EXPECT_EQ(s.PointCount, 101);
    EXPECT_EQ(atFirstDelay, 40);
    EXPECT_TRUE(shownAtFirstDelay);
    ASSERT_GT(watch.values.size(), before);
    EXPECT_EQ(watch.values[before], 41);
    EXPECT_TRUE(watch.rising());
    EXPECT_TRUE(watch.shownThroughout());
    EXPECT_EQ(watch.values.last(), 101);
    EXPECT_EQ(watch.bar->maximum(), 101);
    EXPECT_FALSE(watch.bar->isVisible());
}
