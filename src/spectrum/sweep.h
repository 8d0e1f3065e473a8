#pragma once
// The sweep and the pick loop of the spectrum window, without any widget:
// they drive the receiver and tell the window what to draw through hooks.
// Both serve the event queue while they wait, so Stop, Exit and mouse
// presses are handled while they run; after every wait they look at
// StopRequested and SpectrumClosed before they touch the window.

#include "common/progress.h"
#include "widgets/sweep_state.h"

#include <functional>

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

// Measures from PointCount on until the last point or StopRequested: tune,
// wait ScanDelay, read the level, keep it rounded to one decimal, draw the
// bar. Clears StopRequested first. Returns whether the sweep reached its
// last point (sweepReachedEnd). A silent receiver leaves by ReceiverSilent
// with PointCount at the point under way.
bool runSweep(SweepState& s, Receiver& rx, const SweepHooks& hooks);

struct PickHooks {
    // lbl_fre and the marker strip: the picked frequency and the marker's x.
    std::function<void(double kHz, int markerX)> showPick;
};

// The pick mode's loop: PickMode on, StopRequested off, PickedX 0; then,
// until StopRequested, follows the last press inside the plot with the
// receiver (the point at or left of it), polling every 100 ms.
void runPickLoop(SweepState& s, Receiver& rx, const PickHooks& hooks);

}  // namespace spectrum
