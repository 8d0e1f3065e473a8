#include "propagation/monitor.h"

#include "common/clock.h"
#include "common/numtext.h"
#include "link/receiver_link.h"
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
QString clockText(const ClockFields& c) {
    return numtext::format(c.hh, u"00") + u':' + numtext::format(c.mm, u"00") + u':' + numtext::format(c.ss, u"00");
}
}  // namespace

QString gapNotice(const MonitorGap& gap) {
    if (!gap.until)
        return QStringLiteral("No level since %1: the receiver does not answer.\n"
                              "Monitoring goes on; the plot and the recording keep the gap.")
            .arg(clockText(gap.from));
    return QStringLiteral("No levels from %1 to %2 (%3 s): the receiver did not answer.\n"
                          "The plot marks the gap; a minute with a quarter of no levels is not recorded.")
        .arg(clockText(gap.from), clockText(*gap.until))
        .arg(gap.seconds);
}

namespace {

// Erases a column of a panel's plot area.
void eraseColumn(PlotSurface& s, int panel, double x) {
    const Rect r = plotArea(panel);
    s.line(x, r.y2, x, r.y1, Blue);
}

// The mark of a second or an interval without a level.
void gapMark(PlotSurface& s, int panel, double x) {
    const Rect r = plotArea(panel);
    s.line(x, r.y2, x, r.y2 - GapMarkHeight + 1, LightRed);
}

// A column with no level: what stood there from the minute, hour or day
// before is wiped and the gap marked.
void gapColumn(PlotSurface& s, int panel, double x) {
    eraseColumn(s, panel, x);
    gapMark(s, panel, x);
}

// A minimum-to-maximum bar, with a yellow point when the two are equal.
void rangeBar(PlotSurface& s, int panel, double x, float lo, float hi) {
    panelLine(s, panel, {x, levelY(panel, lo), x, levelY(panel, hi)}, LightCyan);
    if (lo == hi) panelLine(s, panel, {x, levelY(panel, lo), x, levelY(panel, lo)}, Yellow);
}

}  // namespace

std::optional<QString> takeSample(MonitorState& m, std::optional<float> level, PlotSurface* surface,
                                  PropagationRecording* recording) {
    if (level) {
        m.HourMax = std::max(m.HourMax, *level);
        m.HourMin = std::min(m.HourMin, *level);
        m.DayMax = std::max(m.DayMax, *level);
        m.DayMin = std::min(m.DayMin, *level);
        ++m.HourSamples;
        ++m.DaySamples;
    }
    const auto [hh, mm, ss] = m.clock;
    std::optional<QString> failed;

    // Panel 0: one bar per second, the next second's column erased ahead.
    if (surface) {
        eraseColumn(*surface, 0, minuteX(ss + 1));
        if (level) panelLine(*surface, 0, {minuteX(ss), levelY(0, 0), minuteX(ss), levelY(0, *level)}, LightCyan);
        else gapColumn(*surface, 0, minuteX(ss));
        if (ss == 59) eraseColumn(*surface, 0, PlotLeft);
    }

    // Panel 1: the 15-second bar.
    if (isQuarterBoundary(ss)) {
        const double x = hourX(mm, ss);
        const bool any = m.HourSamples > 0;
        if (surface) {
            eraseColumn(*surface, 1, x + 2);
            if (any) rangeBar(*surface, 1, x, m.HourMin, m.HourMax);
            else gapColumn(*surface, 1, x);
        }
        if (recording && recording->on())
            failed = any ? recording->handOver(hh, mm, ss, m.HourMin, m.HourMax) : recording->handOverGap(hh, mm, ss);
        m.HourMin = IntervalMinStart;
        m.HourMax = IntervalMaxStart;
        m.HourSamples = 0;
        if (surface && mm == 59 && ss == 46) eraseColumn(*surface, 1, PlotLeft);
    }

    // Panel 2: the 6-minute bar.
    if (isDayBoundary(mm, ss)) {
        const double x = dayX(hh, mm);
        if (surface) {
            eraseColumn(*surface, 2, x + 2);
            if (m.DaySamples > 0) rangeBar(*surface, 2, x, m.DayMin, m.DayMax);
            else gapColumn(*surface, 2, x);
        }
        m.DayMin = IntervalMinStart;
        m.DayMax = IntervalMaxStart;
        m.DaySamples = 0;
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

    auto take = [&](std::optional<float> level) {
        PlotSurface* surface = hooks.surface ? hooks.surface() : nullptr;
        if (const auto error = takeSample(m, level, surface, &recording); error && hooks.recordFailed)
            hooks.recordFailed(*error);
    };

    m.resetIntervals();
    stopRequested = false;
    // A minute begun in an earlier run is no part of this one.
    recording.dropPartialMinute();
    QDateTime at = clock.now();
    m.clock = clockFields(at);
    std::optional<MonitorGap> gap;
    while (!stopRequested) {
        if (hooks.serveEvents) hooks.serveEvents();
        std::optional<float> level;
        try {
            level = hooks.readLevel();
        } catch (const ReceiverSilent&) {
            // No level this second; monitoring goes on.
        }
        if (!level) {
            if (!gap) {
                gap = MonitorGap{m.clock, std::nullopt, 0};
                if (hooks.gap) hooks.gap(*gap);
            }
            ++gap->seconds;
        } else if (gap) {
            gap->until = m.clock;
            if (hooks.gap) hooks.gap(*gap);
            gap.reset();
        }
        take(level);

        // The next second: the clock is read again and again until its
        // seconds change. A Stop meanwhile ends the loop at once.
        QDateTime now;
        for (;;) {
            now = clock.now();
            if (clockFields(now).ss != m.clock.ss) break;
            if (stopRequested) return;
            if (hooks.idle) hooks.idle();
        }
        // The seconds the clock passed while a silent receiver was waited
        // for have no level either: their columns show the gap, and an
        // interval that ends among them is closed without a level.
        if (!level) {
            QDateTime t = at.addSecs(1);
            for (int n = 0; n < 3600 && t < now && clockFields(t) != clockFields(now); ++n, t = t.addSecs(1)) {
                m.clock = clockFields(t);
                take(std::nullopt);
                ++gap->seconds;
            }
        }
        at = now;
        m.clock = clockFields(now);
    }
}

}  // namespace propagation
