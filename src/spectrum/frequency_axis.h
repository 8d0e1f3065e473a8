#pragma once
// The labels of the spectrum plot's frequency axis: the eleven bottom ticks
// (x 70, 120, ..., 570) stand at tenths of the band; each labelled tick
// shows its frequency in kHz. Every tick is labelled when the texts fit
// side by side, else every second, fifth or only the two ends, so the
// labels stay readable from a 5 kHz to a 30 MHz span.

#include <QString>
#include <functional>
#include <vector>

namespace spectrum {

struct TickLabel {
    int x = 0;  // the tick's x, the label's centre
    QString text;
};

// The width in pixels a text takes in the window's font.
using TextWidth = std::function<int(const QString&)>;

// The clear space wanted between two labels, in pixels.
constexpr int TickLabelGap = 10;

// The labels for a band from lower to upper kHz; none when the band has no
// finite positive span. Decimals: the fewest (up to three) that write each
// labelled frequency within a twentieth of the distance between labels.
std::vector<TickLabel> frequencyTickLabels(double lower, double upper, const TextWidth& width);

}  // namespace spectrum
