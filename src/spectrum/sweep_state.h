#pragma once
// The spectrum sweep's state, application-wide (a new opening of the
// spectrum window finds the last sweep), and the rules the window applies:
// point count, validity of the limits, plot geometry, button states.

#include "common/scan_shared.h"

#include <QPointer>
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class Prompter;

namespace spectrum {

constexpr int LevelCount = 506;  // Levels(0 to 505)
constexpr int MaxSpan = 500;     // at most 501 points in a sweep

// The stop flag and the recording hook are the part shared with the
// propagation monitor (scan::ScanShared).
struct SweepState : scan::ScanShared {
    double LowerLimit = 0;   // kHz, the first point
    double UpperLimit = 0;   // kHz, upper end of the band
    double StepSize = 0;     // kHz between points
    float ScanDelay = 1;     // seconds of settling after each step, 0.5 to 5
    qint16 PointCount = 0;   // points measured, and the index of the next one
    std::array<float, LevelCount> Levels{};  // S-units with one decimal
    double ScanFrequency = 0;  // kHz of the point last measured, loaded or picked

    // Set by Exit: loops still running draw nothing and change no control.
    bool SpectrumClosed = true;
    bool PickMode = false;
    qint16 PickedX = 0;  // x of the last press inside the plot, 0 when none

    // Loaded spectrum files are laid over the plot in four slots: 0 at
    // start, then 1, 2, 3, 4, 1, ...
    int OverlaySlot = 0;

    // The spectrum window while it exists (at most one).
    QPointer<QObject> window;

    void clearLevels() { Levels.fill(0.0f); }
    // Advances OverlaySlot (1..4, then 1 again) and returns the new slot.
    int advanceOverlaySlot();
};

// Int((upper - lower) / step): the index of a sweep's last point. A step
// that is not positive, or limits that give no finite span, give -1 (no
// point), and a span beyond the Levels array is cut to its last entry.
int lastPointIndex(double lower, double upper, double step);
inline int lastPointIndex(const SweepState& s) { return lastPointIndex(s.LowerLimit, s.UpperLimit, s.StepSize); }

// Step > 0, lower >= 10, upper > lower, upper <= 32016, (upper - lower) /
// step <= 500.
bool limitsValid(double lower, double upper, double step);
inline bool limitsValid(const SweepState& s) { return limitsValid(s.LowerLimit, s.UpperLimit, s.StepSize); }

// The four fields of the limits dialog, as typed.
struct LimitsEntry {
    QString lower, upper, step, delay;
};
// Steps of the dialog's OK on the state: Levels cleared, the limits and
// the delay (held to 0.5..5 s) taken from the fields (leading numbers, 0
// when none), PointCount 0. Returns whether the limits are valid.
bool takeLimits(SweepState& s, const LimitsEntry& e);
// The scan delay after the 0.5 .. 5 s bounds.
float boundScanDelay(float seconds);
// The Delay of a step in milliseconds: ScanDelay x 1000, whole.
int scanDelayMs(float seconds);

// A level as the sweep keeps it: rounded to one decimal (through "00.0").
float keptLevel(float s);
// A level's value line in a spectrum file: Int(level x 10), "000".
QString levelLine(float level);

// True once the sweep reached its last point: ScanFrequency > UpperLimit
// - 1.1 x StepSize.
bool sweepReachedEnd(const SweepState& s);

// The frequency of the point at or left of a plot x: LowerLimit + StepSize
// x Int((x - 70) / 500 x ((UpperLimit - LowerLimit) / StepSize)). Nothing
// when the limits give no finite frequency.
std::optional<double> pointAtX(const SweepState& s, double x);

// ---- plot geometry (pixels of the window's client area) ----------------

constexpr int PlotLeft = 70, PlotRight = 570, PlotTop = 130, PlotBase = 400;
constexpr int MarkerTop = 413, MarkerBottom = 423;
constexpr int PixelsPerSUnit = 12;
// Curves of loaded files start at the left end of the base line.
constexpr int CurveStartX = 70, CurveStartY = 400;

double plotX(double f, double lower, double upper);
inline double plotX(const SweepState& s, double f) { return plotX(f, s.LowerLimit, s.UpperLimit); }
inline double plotY(double sUnits) { return PlotBase - PixelsPerSUnit * sUnits; }

// A press counts when 70 < x < 570 and 130 < y < 400.
bool inPressArea(double x, double y);
// The mouse read-out works for 70 <= x <= 570 and 136 <= y <= 400.
bool inReadoutArea(double x, double y);

struct Segment {
    int x1, y1, x2, y2;
};
struct ScaleText {
    int x, y;  // top left corner
    const char* text;
};
// The frame: base line, both axes and the 33 ticks.
const std::array<Segment, 36>& frameSegments();
// "  S1" .. "+72" at x 35.
const std::array<ScaleText, 6>& scaleTexts();

// The overlay colours of slots 1 to 4, as 0xRRGGBB.
using scan::overlayColour;

// The window's background and its frame, scale and bar colour, 0xRRGGBB.
constexpr quint32 PlotBackground = 0x101828;
constexpr quint32 PlotForeground = 0xAAE6AA;

// Where the window's labels stand: left, top, width, height.
struct LabelBox {
    int x, y, w, h;
};
constexpr LabelBox TidaBox{70, 8, 300, 20};     // lbl_tida, left-aligned
constexpr LabelBox FstBox{400, 8, 170, 20};     // lbl_fst, right-aligned
constexpr LabelBox FloBox{20, 444, 120, 20};    // lbl_flo, left-aligned
constexpr LabelBox FhiBox{500, 444, 120, 20};   // lbl_fhi, right-aligned
constexpr LabelBox FreBox{220, 444, 200, 20};   // lbl_fre, centred
constexpr LabelBox LegendBox{70, 32, 500, 20};  // lbl_fn(i) at y + 22 i, left-aligned
constexpr int LegendPitch = 22;
// The kHz labels under the bottom ticks: the strip they are drawn in.
constexpr int AxisLabelTop = 425, AxisLabelBottom = 440;
// The picture of the plot: the window above its button row.
constexpr int PictureWidth = 640, PictureHeight = 514;

// ---- button states -------------------------------------------------------

enum class Button { Start, Cls, Stop, Continue, TuneRx, SaveAs, Load, RxCtrl, Exit };
constexpr int ButtonCount = 9;
enum class Enable { On, Off, Kept };
enum class Phase { Opened, Sweeping, Finished, Stopped, Picking, AfterLoad };
// The row of the state table for a phase, in Button order.
const std::array<Enable, ButtonCount>& buttonStates(Phase p);
// The widget name and caption of a button ("cmd_start", "Start").
const char* buttonName(Button b);
const char* buttonCaption(Button b);

// Ends an open propagation recording for the spectrum window's Stop and
// Exit, with this window's own wording of the message.
void endPropagationRecording(SweepState& s, Prompter& prompter);

}  // namespace spectrum
