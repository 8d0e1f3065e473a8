#include "propagation/monitor.h"

#include "common/clock.h"
#include "propagation/minute_record.h"

#include <algorithm>

namespace propagation {

ClockFields clockFields(const QDateTime& t) {
    const QTime time = t.time();
    return {time.hour(), time.minute(), time.second()};
}

bool isQuarterBoundary(int ss) { return ss == 1 || ss == 16 || ss == 31 || ss == 46; }
bool isDayBoundary(int mm, int ss) { return ss == 2 && mm % 6 == 1; }

namespace {

// Erases a column of a panel's plot area.
void eraseColumn(PlotSurface& s, int panel, double x) {
    const Rect r = plotArea(panel);
    s.line(x, r.y2, x, r.y1, Blue);
}

// A minimum-to-maximum bar, with a yellow point when the two are equal.
void rangeBar(PlotSurface& s, int panel, double x, float lo, float hi) {
    panelLine(s, panel, {x, levelY(panel, lo), x, levelY(panel, hi)}, LightCyan);
    if (lo == hi) panelLine(s, panel, {x, levelY(panel, lo), x, levelY(panel, lo)}, Yellow);
}

}  // namespace

std::optional<QString> takeSample(MonitorState& m, float level, PlotSurface* surface,
                                  PropagationRecording* recording) {
    m.HourMax = std::max(m.HourMax, level);
    m.HourMin = std::min(m.HourMin, level);
    m.DayMax = std::max(m.DayMax, level);
    m.DayMin = std::min(m.DayMin, level);
    const auto [hh, mm, ss] = m.clock;
    std::optional<QString> failed;

    // Panel 0: one bar per second, the next second's column erased ahead.
    if (surface) {
        eraseColumn(*surface, 0, minuteX(ss + 1));
        panelLine(*surface, 0, {minuteX(ss), levelY(0, 0), minuteX(ss), levelY(0, level)}, LightCyan);
        if (ss == 59) eraseColumn(*surface, 0, PlotLeft);
    }

    // Panel 1: the 15-second bar.
    if (isQuarterBoundary(ss)) {
        const double x = hourX(mm, ss);
        if (surface) {
            eraseColumn(*surface, 1, x + 2);
            rangeBar(*surface, 1, x, m.HourMin, m.HourMax);
        }
        if (recording && recording->on()) failed = recording->handOver(hh, mm, ss, m.HourMin, m.HourMax);
        m.HourMin = IntervalMinStart;
        m.HourMax = IntervalMaxStart;
        if (surface && mm == 59 && ss == 46) eraseColumn(*surface, 1, PlotLeft);
    }

    // Panel 2: the 6-minute bar.
    if (isDayBoundary(mm, ss)) {
        const double x = dayX(hh, mm);
        if (surface) {
            eraseColumn(*surface, 2, x + 2);
            rangeBar(*surface, 2, x, m.DayMin, m.DayMax);
        }
        m.DayMin = IntervalMinStart;
        m.DayMax = IntervalMaxStart;
        if (surface && hh == 23 && mm == 55) eraseColumn(*surface, 2, PlotLeft);
    }
    return failed;
}

void runMonitor(MonitorState& m, bool& stopRequested, const Clock& clock, PropagationRecording& recording,
                const MonitorHooks& hooks) {
    struct Running {
        MonitorState& m;
        explicit Running(MonitorState& s) : m(s) { m.running = true; }
        ~Running() { m.running = false; }
    } running(m);

    m.resetIntervals();
    stopRequested = false;
    m.clock = clockFields(clock.now());
    while (!stopRequested) {
        if (hooks.serveEvents) hooks.serveEvents();
        const float level = hooks.readLevel();
        PlotSurface* surface = hooks.surface ? hooks.surface() : nullptr;
        if (const auto error = takeSample(m, level, surface, &recording); error && hooks.recordFailed)
            hooks.recordFailed(*error);

        // The next second: the clock is read again and again until its
        // seconds change. A Stop meanwhile ends the loop at once.
        for (;;) {
            const ClockFields now = clockFields(clock.now());
            if (now.ss != m.clock.ss) {
                m.clock = now;
                break;
            }
            if (stopRequested) return;
            if (hooks.idle) hooks.idle();
        }
    }
}

}  // namespace propagation
