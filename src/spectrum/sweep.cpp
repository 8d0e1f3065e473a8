/*
 * Steps the receiver through a band or lets it follow a picked point, in loops that run on the
 * caller's stack and serve the Qt event queue. Handlers run from that queue change the shared
 * SweepState, which is how a stop or a closing window reaches a loop. The window's hooks are
 * called only while SpectrumClosed is off, so it is tested again after events were served.
 */
#include "spectrum/sweep.h"

#include "common/numtext.h"
#include "link/receiver.h"

#include <QCoreApplication>
#include <cmath>

namespace spectrum {

namespace {
void serveEvents() { QCoreApplication::processEvents(); }
void measurePoints(SweepState& s, Receiver& rx, const SweepHooks& hooks);
}  // namespace

SweepResult runSweep(SweepState& s, Receiver& rx, const SweepHooks& hooks) {
    s.StopRequested = false;
    SweepResult result;
    try {
        measurePoints(s, rx, hooks);
    } catch (const ReceiverSilent& e) {
        // PointCount moves on only after a point is read, so here it still names the point that
        // failed.
        result.silent = true;
        result.garbled = garbledMessage(e);
        result.point = s.PointCount;
        result.points = lastPointIndex(s) + 1;
        result.kHz = s.ScanFrequency;
    }
    result.reachedEnd = !result.silent && sweepReachedEnd(s);
    return result;
}

QString silentSweepText(const SweepResult& r) {
    const QString at = numtext::plain(r.kHz).trimmed() + QStringLiteral(" kHz");
    const QString stopped = r.garbled.isEmpty()
                                ? QStringLiteral("The receiver stopped answering at %1, point %2 of %3.")
                                : QStringLiteral("The sweep stopped at %1, point %2 of %3: ") + r.garbled + u'.';
    // With point 5 of 11 this says point 6 of 11 and 5 points measured: the 0-based index is also
    // the number of points before it.
    return (stopped + QStringLiteral("\n%4 point%5 measured; Continue goes on from %1."))
        .arg(at)
        .arg(r.point + 1)
        .arg(r.points)
        .arg(r.point)
        .arg(r.point == 1 ? QString() : QStringLiteral("s"));
}

std::optional<double> lastMeasuredKhz(const SweepState& s) {
    if (s.PointCount < 1) return std::nullopt;
    const double f = s.LowerLimit + (s.PointCount - 1) * s.StepSize;
    if (!std::isfinite(f)) return std::nullopt;
    return f;
}

namespace {
void measurePoints(SweepState& s, Receiver& rx, const SweepHooks& hooks) {
    while (s.PointCount <= lastPointIndex(s) && !s.StopRequested) {
        // Multiplying from the lower limit, instead of adding a step each time, keeps rounding
        // errors from piling up.
        s.ScanFrequency = s.LowerLimit + s.PointCount * s.StepSize;
        if (!s.SpectrumClosed && hooks.showFrequency) hooks.showFrequency(s.ScanFrequency);
        serveEvents();
        // One point is one step: tuned, settled and read with the gate held,
        // so nothing retunes the receiver while it settles.
        float level = 0;
        rx.link().gate().step([&] {
            rx.TuneTo(s.ScanFrequency);
            rx.link().Delay(scanDelayMs(s.ScanDelay));
            level = rx.ReadSignalLevel();
        });
        s.Levels[size_t(s.PointCount)] = keptLevel(level);
        // A stop served here ends the loop only after this point has been counted.
        serveEvents();
        if (!s.SpectrumClosed && hooks.drawBar) hooks.drawBar(s.ScanFrequency, level);
        s.PointCount = qint16(s.PointCount + 1);
        if (!s.SpectrumClosed && hooks.progress) hooks.progress(s.PointCount, lastPointIndex(s) + 1);
    }
}
}  // namespace

void runPickLoop(SweepState& s, Receiver& rx, const PickHooks& hooks) {
    s.PickMode = true;
    s.StopRequested = false;
    s.PickedX = 0;
    while (!s.StopRequested) {
        // Remembered so that only a pick that changes the frequency retunes the receiver, not
        // every pass.
        const double before = s.ScanFrequency;
        if (s.PickedX > 0) {
            if (const auto f = pointAtX(s, s.PickedX)) s.ScanFrequency = *f;
        }
        if (!s.SpectrumClosed && hooks.showPick) hooks.showPick(s.ScanFrequency, s.PickedX);
        serveEvents();
        // A loaded file with odd limits can give a pick outside the band the
        // receiver tunes; such a pick is shown but not sent.
        if (s.ScanFrequency != before && Receiver::InTunableRange(s.ScanFrequency))
            rx.link().gate().step([&] { rx.TuneTo(s.ScanFrequency); });
        serveEvents();
        rx.link().Delay(100);
    }
}

}  // namespace spectrum
