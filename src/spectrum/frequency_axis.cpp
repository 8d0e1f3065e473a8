/*
 * Labels the axis by trying wider and wider strides until the texts fit side by side. For each
 * stride it computes the tick values, settles one number of decimals for all of them and measures
 * the texts with the caller's width function. Nothing is kept between calls.
 */
#include "spectrum/frequency_axis.h"

#include "common/numtext.h"
#include "spectrum/sweep_state.h"

#include <cmath>

namespace spectrum {

namespace {

constexpr int TickCount = 11;  // 0..10, 50 pixels apart
constexpr int TickSpacing = 50;

QString kHzText(double v, int decimals) {
    static const char16_t* const patterns[] = {u"0", u"0.0", u"0.00", u"0.000"};
    return numtext::format(v, patterns[decimals]);
}

// The fewest decimals that write every value within tolerance.
int decimalsFor(const std::vector<double>& values, double tolerance) {
    // For 5900 to 5905 kHz at stride 1 the tolerance is 0.025, so 5900.5 rules out whole numbers
    // and one decimal is used.
    for (int d = 0; d < 3; ++d) {
        bool close = true;
        for (double v : values) {
            const double shown = numtext::leadingNumber(kHzText(v, d));
            if (std::abs(shown - v) > tolerance) close = false;
        }
        if (close) return d;
    }
    return 3;
}

}  // namespace

std::vector<TickLabel> frequencyTickLabels(double lower, double upper, const TextWidth& width) {
    const double span = upper - lower;
    if (!std::isfinite(lower) || !std::isfinite(span) || !(span > 0)) return {};
    // Every tick, every second, every fifth, the two ends: the first stride
    // whose widest label fits beside its neighbours.
    for (int stride : {1, 2, 5, 10}) {
        std::vector<double> values;
        std::vector<int> ticks;
        for (int i = 0; i < TickCount; i += stride) {
            // Multiplying by span first keeps the division in floating point; i / (TickCount - 1)
            // alone is an integer division and gives 0 below i = 10.
            values.push_back(lower + span * i / (TickCount - 1));
            ticks.push_back(PlotLeft + TickSpacing * i);
        }
        const double between = span * stride / (TickCount - 1);
        const int decimals = decimalsFor(values, between / 20);
        std::vector<TickLabel> labels;
        int widest = 0;
        for (size_t k = 0; k < values.size(); ++k) {
            TickLabel l{ticks[k], kHzText(values[k], decimals)};
            widest = std::max(widest, width ? width(l.text) : 0);
            labels.push_back(std::move(l));
        }
        // Stride 1 leaves 40 pixels for the widest label and stride 2 leaves 90; stride 10 is
        // taken whatever the width.
        if (stride == 10 || widest + TickLabelGap <= stride * TickSpacing) return labels;
    }
    return {};
}

}  // namespace spectrum
