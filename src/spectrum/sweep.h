#pragma once
// The sweep and the pick loop of the spectrum window, without any widget:
// they drive the receiver and tell the window what to draw through hooks.
// Both serve the event queue while they wait, so Stop, Exit and mouse
// presses are handled while they run; after every wait they look at
// StopRequested and SpectrumClosed before they touch the window.

#include "common/progress.h"
#include "spectrum/sweep_state.h"

#include <QString>
#include <functional>
#include <optional>

class Receiver;

namespace spectrum {

struct SweepHooks {
    // lbl_fre: the frequency of the point under way.
    std::function<void(double kHz)> showFrequency;
    // The bar of a point, with the unrounded level.
    std::function<void(double kHz, float sUnits)> drawBar;
    // Points measured of the sweep's points, after each point (a sweep
    // continued after a stop counts on from where it was).
    ProgressHook progress = {};
};

// How a sweep ended.
struct SweepResult {
    bool reachedEnd = false;  // the last point was measured (sweepReachedEnd)
    // The receiver stopped answering at point `point` (0-based, PointCount
    // then) of `points`, at `kHz`; the points before it stay measured.
    bool silent = false;
    QString garbled;  // silent by a garbled answer: its message
    int point = 0;
    int points = 0;
    double kHz = 0;
};

// Measures from PointCount on until the last point or StopRequested: tune,
// wait ScanDelay, read the level, keep it rounded to one decimal, draw the
// bar. Clears StopRequested first. A receiver that stops answering ends the
// sweep with PointCount at the point under way, which Continue measures
// again.
SweepResult runSweep(SweepState& s, Receiver& rx, const SweepHooks& hooks);

// What the spectrum window says of a sweep the receiver cut short:
// "The receiver stopped answering at 9405 kHz, point 6 of 11.", then
// "5 points measured; Continue goes on from 9405 kHz."
QString silentSweepText(const SweepResult& r);

// The frequency of the last point measured (PointCount - 1), or nothing
// before the first: what lbl_fre shows for the sweep data on screen.
std::optional<double> lastMeasuredKhz(const SweepState& s);

struct PickHooks {
    // lbl_fre and the marker strip: the picked frequency and the marker's x.
    std::function<void(double kHz, int markerX)> showPick;
};

// The pick mode's loop: PickMode on, StopRequested off, PickedX 0; then,
// until StopRequested, follows the last press inside the plot with the
// receiver (the point at or left of it), polling every 100 ms.
void runPickLoop(SweepState& s, Receiver& rx, const PickHooks& hooks);

}  // namespace spectrum
