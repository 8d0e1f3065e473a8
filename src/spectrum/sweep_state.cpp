/*
 * Holds the arithmetic and fixed tables behind the spectrum plot: how typed limits become sweep
 * points, how frequencies map to pixels and back, and which buttons a phase enables. takeLimits
 * fills the state, lastPointIndex then bounds the sweep, and sweepReachedEnd judges the outcome
 * from the last frequency.
 */
#include "spectrum/sweep_state.h"

#include "common/numtext.h"
#include "common/prompter.h"

#include <cmath>

namespace spectrum {

int SweepState::advanceOverlaySlot() {
    // Slot 0 gives 1 for the first file, and slot 4 wraps back to 1.
    OverlaySlot = OverlaySlot % 4 + 1;
    return OverlaySlot;
}

int lastPointIndex(double lower, double upper, double step) {
    // Written as a negation so that a NaN step is refused too. For 9400 to 9450 kHz by 5 the span
    // is 10, which means 11 points.
    if (!(step > 0)) return -1;
    const double span = std::floor((upper - lower) / step);
    if (!std::isfinite(span) || span < 0) return -1;
    // The sweep writes Levels(PointCount): never past the array, whatever
    // limits a loaded file brought.
    return span > LevelCount - 1 ? LevelCount - 1 : int(span);
}

// A NaN fails its comparison and so makes the limits invalid. From 9400 to 9900 kHz a step of 1
// just passes with 500, while 0.5 gives 1000 and fails.
bool limitsValid(double lower, double upper, double step) {
    return step > 0 && lower >= 10 && upper > lower && upper <= 32016 && (upper - lower) / step <= MaxSpan;
}

float boundScanDelay(float seconds) {
    if (!(seconds >= 0.5f)) return 0.5f;  // also NaN
    if (seconds > 5.0f) return 5.0f;
    return seconds;
}

// Rounding matters because a float can lie just under its decimal value: 0.7 is held as about
// 0.69999999, and truncation would give 699 ms, not 700.
int scanDelayMs(float seconds) { return int(numtext::roundHalfEven(double(seconds) * 1000.0)); }

bool takeLimits(SweepState& s, const LimitsEntry& e) {
    // The old levels and limits are replaced before the check, so the previous sweep is gone even
    // when this returns false.
    s.clearLevels();
    s.LowerLimit = numtext::leadingNumber(e.lower);
    s.UpperLimit = numtext::leadingNumber(e.upper);
    s.StepSize = numtext::leadingNumber(e.step);
    s.ScanDelay = boundScanDelay(float(numtext::leadingNumber(e.delay)));
    s.PointCount = 0;
    return limitsValid(s);
}

float keptLevel(float s) { return float(numtext::leadingNumber(numtext::format(s, u"00.0"))); }

QString levelLine(float level) {
    // The product in single precision: a level held with one decimal gives
    // exactly its tenths (4.1 -> 41, not 40.99...).
    const float tenths = level * 10.0f;
    return numtext::format(std::floor(double(tenths)), u"000");
}

// The last point of valid limits lies less than one step below the upper limit, so the margin
// covers a step that does not divide the band: 9400 to 9452 by 5 ends at 9450, above 9446.5.
bool sweepReachedEnd(const SweepState& s) { return s.ScanFrequency > s.UpperLimit - 1.1 * s.StepSize; }

// For 9400 to 9450 kHz by 5, x 195 is a quarter of the 500 pixels, or 2.5 steps, cut to 2, so the
// result is 9410. A zero step turns into NaN and gives nothing.
std::optional<double> pointAtX(const SweepState& s, double x) {
    const double f =
        s.LowerLimit + s.StepSize * std::floor((x - PlotLeft) / 500.0 * ((s.UpperLimit - s.LowerLimit) / s.StepSize));
    if (!std::isfinite(f)) return std::nullopt;
    return f;
}

double plotX(double f, double lower, double upper) { return PlotLeft + 500.0 * (f - lower) / (upper - lower); }

bool inPressArea(double x, double y) { return x > PlotLeft && x < PlotRight && y > PlotTop && y < PlotBase; }

// 136 is the top of the side axes, 22 S-units of 12 pixels above the base at 400.
bool inReadoutArea(double x, double y) { return x >= PlotLeft && x <= PlotRight && y >= 136 && y <= PlotBase; }

const std::array<Segment, 36>& frameSegments() {
    static const std::array<Segment, 36> segs = [] {
        std::array<Segment, 36> a{};
        a[0] = {69, 401, 571, 401};
        a[1] = {69, 400, 69, 136};
        a[2] = {571, 400, 571, 136};
        for (int i = 0; i <= 10; ++i) {
            // The lowest tick stands at S1, 12 pixels above the base, and each 24 pixels up are
            // two S-units. The three index formulas fill 3 to 35 without gaps.
            const int y = 388 - 24 * i;
            a[3 + 3 * i] = {69, y, 60, y};
            a[4 + 3 * i] = {571, y, 580, y};
            a[5 + 3 * i] = {70 + 50 * i, 401, 70 + 50 * i, 410};
        }
        return a;
    }();
    return segs;
}

const std::array<ScaleText, 6>& scaleTexts() {
    static const std::array<ScaleText, 6> t{{{35, 382, "  S1"},
                                             {35, 334, "  S5"},
                                             {35, 286, "  S9"},
                                             {35, 238, "+24"},
                                             {35, 190, "+48"},
                                             {35, 142, "+72"}}};
    return t;
}

const std::array<Enable, ButtonCount>& buttonStates(Phase p) {
    using E = Enable;
    //                                       Start  Cls    Stop     Cont   TuneRx SaveAs Load   RxCtrl Exit
    static const std::array<Enable, ButtonCount> opened{E::On, E::Off, E::Off, E::Off, E::Off, E::Off, E::On, E::On, E::On};
    static const std::array<Enable, ButtonCount> sweeping{E::Off, E::Off, E::On, E::Off, E::Off, E::Off, E::Off, E::Off, E::Kept};
    static const std::array<Enable, ButtonCount> finished{E::On, E::On, E::Off, E::Off, E::On, E::On, E::On, E::On, E::Kept};
    // The one row that turns Continue on.
    static const std::array<Enable, ButtonCount> stopped{E::On, E::On, E::Kept, E::On, E::On, E::On, E::On, E::On, E::Kept};
    static const std::array<Enable, ButtonCount> picking{E::Off, E::Off, E::On, E::Off, E::On, E::Off, E::Off, E::Off, E::Kept};
    static const std::array<Enable, ButtonCount> afterLoad{E::On, E::On, E::Off, E::Off, E::On, E::On, E::On, E::On, E::Kept};
    switch (p) {
    case Phase::Opened: return opened;
    case Phase::Sweeping: return sweeping;
    case Phase::Finished: return finished;
    case Phase::Stopped: return stopped;
    case Phase::Picking: return picking;
    case Phase::AfterLoad: return afterLoad;
    }
    return opened;
}

namespace {
struct ButtonText {
    const char* name;
    const char* caption;
};
// Indexed by the Button value, so the entries must stay in the order of that enum.
constexpr std::array<ButtonText, ButtonCount> kButtons{{{"cmd_start", "Start"},
                                                        {"cmd_cls", "Cls"},
                                                        {"cmd_stop", "Stop"},
                                                        {"cmd_cont", "Continue"},
                                                        {"cmd_setfre", "Tune Rx"},
                                                        {"cmd_savez", "SaveAs"},
                                                        {"cmd_Load", "Load"},
                                                        {"cmd_rx", "Rx Ctrl"},
                                                        {"cmd_exit", "Exit"}}};
}  // namespace

const char* buttonName(Button b) { return kButtons[size_t(b)].name; }
const char* buttonCaption(Button b) { return kButtons[size_t(b)].caption; }

void endPropagationRecording(SweepState& s, Prompter& prompter) {
    // Without a hook, or when the hook returns no name, no message is shown.
    if (!s.endPropagationRecording) return;
    const std::optional<QString> name = s.endPropagationRecording();
    if (!name) return;
    prompter.tell(QStringLiteral("Propagation"), QStringLiteral("The Propagation data \nis saved to the file ") + *name,
                  PromptIcon::Warning);
}

}  // namespace spectrum
