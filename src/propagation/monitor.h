#pragma once
// The monitor's sampling: one signal level per second of the PC's local
// clock, drawn as a bar per second (panel 0), a minimum-to-maximum bar per
// 15 seconds (panel 1) and per 6 minutes (panel 2), with the columns ahead
// erased and the first columns erased at the end of a minute, hour and day.

#include "propagation/panel_geometry.h"

#include <QDateTime>
#include <functional>
#include <optional>

class Clock;

namespace propagation {

class PropagationRecording;

// The two-digit hour, minute and second of a clock reading (24-hour).
struct ClockFields {
    int hh = 0, mm = 0, ss = 0;
    bool operator==(const ClockFields&) const = default;
};
ClockFields clockFields(const QDateTime& t);

// The extremes an interval starts from: 21 for a minimum, 0 for a maximum.
constexpr float IntervalMinStart = 21.0f;
constexpr float IntervalMaxStart = 0.0f;

struct MonitorState {
    float HourMin = IntervalMinStart, HourMax = IntervalMaxStart;  // since the last 15-second bar
    float DayMin = IntervalMinStart, DayMax = IntervalMaxStart;    // since the last 6-minute bar
    // Levels taken since the last 15-second and 6-minute bar: an interval
    // without any has no bar and no record value (21 and 0 are no levels).
    int HourSamples = 0, DaySamples = 0;
    ClockFields clock;  // hh, mm, ss of the latest reading
    // The monitor loop is running (the window's buttons are then in their
    // monitoring states).
    bool running = false;

    void resetIntervals() {
        HourMin = DayMin = IntervalMinStart;
        HourMax = DayMax = IntervalMaxStart;
        HourSamples = DaySamples = 0;
    }
};

// A time the receiver did not answer during monitoring: from its first
// second without a level, until the first level again (none while it
// lasts), and how many seconds had no level.
struct MonitorGap {
    ClockFields from;
    std::optional<ClockFields> until;
    int seconds = 0;
};
// What the monitor window says of it: while it lasts, "No level since
// 14:05:20: the receiver does not answer. Monitoring goes on; ...", and
// once over, "No levels from 14:05:20 to 14:06:02 (42 s): ...".
QString gapNotice(const MonitorGap& gap);

// True at the seconds that close a 15-second interval: 1, 16, 31, 46.
bool isQuarterBoundary(int ss);
// True at second 2 of the minutes mm with mm mod 6 = 1.
bool isDayBoundary(int mm, int ss);

// One sample taken at m.clock: the level L, or nothing for a second
// without one (the receiver did not answer). The extremes, then the drawing
// of the three panels on surface (none when the window is closed), handing
// the 15-second extremes to the recording when one is on. A second without
// a level erases its column and marks it as a gap; so does a 15-second or
// 6-minute interval that got no level at all, which hands the recording a
// gap (its minute is not written). Returns the error of a failed record
// write (the recording has then ended).
std::optional<QString> takeSample(MonitorState& m, std::optional<float> level, PlotSurface* surface,
                                  PropagationRecording* recording);

struct MonitorHooks {
    // ReadSignalLevel: the receiver's level in S-units.
    std::function<float()> readLevel;
    // Serves the event queue before each sample.
    std::function<void()> serveEvents;
    // Serves the event queue between two clock readings while waiting for
    // the next second.
    std::function<void()> idle;
    // The panels to draw on, or nothing once the window is closed.
    std::function<PlotSurface*()> surface;
    // A record could not be written; the recording has ended.
    std::function<void(const QString& error)> recordFailed;
    // The receiver stopped answering (gap.until empty), or answers again
    // after a gap.
    std::function<void(const MonitorGap& gap)> gap;
};

// The monitor loop: resets the intervals, clears stopRequested, drops a
// minute record left from an earlier run, reads the clock, and then, until
// stopRequested, takes one sample per clock second as soon as the second
// changes. A receiver that does not answer does not end it: that second
// has no level, nor have the seconds the clock passed while the read
// waited, and monitoring goes on until the receiver answers again.
void runMonitor(MonitorState& m, bool& stopRequested, const Clock& clock, PropagationRecording& recording,
                const MonitorHooks& hooks);

}  // namespace propagation
