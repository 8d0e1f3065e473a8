#include "spectrum/sweep.h"

#include "link/receiver.h"

#include <QCoreApplication>

namespace spectrum {

namespace {
void serveEvents() { QCoreApplication::processEvents(); }
}  // namespace

bool runSweep(SweepState& s, Receiver& rx, const SweepHooks& hooks) {
    s.StopRequested = false;
    while (s.PointCount <= lastPointIndex(s) && !s.StopRequested) {
        s.ScanFrequency = s.LowerLimit + s.PointCount * s.StepSize;
        if (!s.SpectrumClosed && hooks.showFrequency) hooks.showFrequency(s.ScanFrequency);
        serveEvents();
        rx.TuneTo(s.ScanFrequency);
        rx.link().Delay(scanDelayMs(s.ScanDelay));
        const float level = rx.ReadSignalLevel();
        s.Levels[size_t(s.PointCount)] = keptLevel(level);
        serveEvents();
        if (!s.SpectrumClosed && hooks.drawBar) hooks.drawBar(s.ScanFrequency, level);
        s.PointCount = qint16(s.PointCount + 1);
        if (!s.SpectrumClosed && hooks.progress) hooks.progress(s.PointCount, lastPointIndex(s) + 1);
    }
    return sweepReachedEnd(s);
}

void runPickLoop(SweepState& s, Receiver& rx, const PickHooks& hooks) {
    s.PickMode = true;
    s.StopRequested = false;
    s.PickedX = 0;
    while (!s.StopRequested) {
        const double before = s.ScanFrequency;
        if (s.PickedX > 0) {
            if (const auto f = pointAtX(s, s.PickedX)) s.ScanFrequency = *f;
        }
        if (!s.SpectrumClosed && hooks.showPick) hooks.showPick(s.ScanFrequency, s.PickedX);
        serveEvents();
        // A loaded file with odd limits can give a pick outside the band the
        // receiver tunes; such a pick is shown but not sent.
        if (s.ScanFrequency != before && Receiver::InTunableRange(s.ScanFrequency)) rx.TuneTo(s.ScanFrequency);
        serveEvents();
        rx.link().Delay(100);
    }
}

}  // namespace spectrum
