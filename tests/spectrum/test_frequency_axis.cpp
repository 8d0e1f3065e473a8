// The frequency axis labels: which ticks carry one, and the kHz texts, for
// spans from 5 kHz to 30 MHz, with a fixed-pitch stand-in for the font.
#include "spectrum/frequency_axis.h"

#include <QStringList>
#include <limits>
#include <gtest/gtest.h>

using namespace spectrum;

namespace {

// Seven pixels a character, as the window's default font gives digits.
int sevenPerChar(const QString& t) { return 7 * int(t.size()); }

QStringList texts(const std::vector<TickLabel>& labels) {
    QStringList r;
    for (const TickLabel& l : labels) r << l.text;
    return r;
}

QList<int> xs(const std::vector<TickLabel>& labels) {
    QList<int> r;
    for (const TickLabel& l : labels) r << l.x;
    return r;
}

}  // namespace

TEST(FrequencyAxis, LabelsEveryTickThatFitsWithTheFewestDecimals) {
    const struct {
        double lower, upper;
        QStringList expected;
    } cases[] = {
        // 30 kHz a tick: every tick, whole kHz.
        {5900, 6200, {"5900", "5930", "5960", "5990", "6020", "6050", "6080", "6110", "6140", "6170", "6200"}},
        // 5 kHz span: "6000.5" does not fit in 50 pixels, every second does.
        {6000, 6005, {"6000", "6001", "6002", "6003", "6004", "6005"}},
        // The whole range: five digits still fit in 50 pixels; 3200.6 kHz
        // a tick is written to the kHz.
        {10, 32016, {"10", "3211", "6411", "9612", "12812", "16013", "19214", "22414", "25615", "28815", "32016"}},
        // A span below 5 kHz needs decimals.
        {100, 101, {"100.0", "100.1", "100.2", "100.3", "100.4", "100.5", "100.6", "100.7", "100.8", "100.9", "101.0"}},
        {7000.25, 7001.25, {"7000.25", "7000.45", "7000.65", "7000.85", "7001.05", "7001.25"}},
    };
    for (const auto& c : cases) {
        const auto labels = frequencyTickLabels(c.lower, c.upper, sevenPerChar);
        EXPECT_EQ(texts(labels), c.expected) << c.lower << " " << c.upper;
        // No two labels touch, and the band's two ends are always labelled.
        for (size_t i = 1; i < labels.size(); ++i)
            EXPECT_GE(labels[i].x - labels[i - 1].x,
                      (sevenPerChar(labels[i].text) + sevenPerChar(labels[i - 1].text)) / 2 + TickLabelGap);
        ASSERT_FALSE(labels.empty());
        EXPECT_EQ(labels.front().x, 70);
        EXPECT_EQ(labels.back().x, 570);
    }
}

TEST(FrequencyAxis, WideTextsThinTheLabelsDownToTheEnds) {
    EXPECT_EQ(xs(frequencyTickLabels(6000, 6005, sevenPerChar)), (QList<int>{70, 170, 270, 370, 470, 570}));
    // Texts too wide for every fifth tick leave the two ends.
    auto wide = [](const QString&) { return 300; };
    EXPECT_EQ(xs(frequencyTickLabels(5900, 6200, wide)), (QList<int>{70, 570}));
}

TEST(FrequencyAxis, NoLabelsWithoutABand) {
    for (const auto& [lo, hi] : {std::pair{100.0, 100.0}, {200.0, 100.0}, {0.0, std::numeric_limits<double>::infinity()}})
        EXPECT_TRUE(frequencyTickLabels(lo, hi, sevenPerChar).empty()) << lo << " " << hi;
}
