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
    ClockFields clock;  // hh, mm, ss of the latest reading
    // The monitor loop is running (the window's buttons are then in their
    // monitoring states).
    bool running = false;

    void resetIntervals() {
        HourMin = DayMin = IntervalMinStart;
        HourMax = DayMax = IntervalMaxStart;
    }
};

// True at the seconds that close a 15-second interval: 1, 16, 31, 46.
bool isQuarterBoundary(int ss);
// True at second 2 of the minutes mm with mm mod 6 = 1.
bool isDayBoundary(int mm, int ss);

// One sample L taken at m.clock: the extremes, then the drawing of the
// three panels on surface (none when the window is closed), handing the
// 15-second extremes to the recording when one is on. Returns the error of
// a failed record write (the recording has then ended).
std::optional<QString> takeSample(MonitorState& m, float level, PlotSurface* surface,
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
};

// The monitor loop: resets the intervals, clears stopRequested, reads the
// clock, and then, until stopRequested, takes one sample per clock second
// as soon as the second changes. Leaves by ReceiverSilent when the
// receiver does not answer.
void runMonitor(MonitorState& m, bool& stopRequested, const Clock& clock, PropagationRecording& recording,
                const MonitorHooks& hooks);

}  // namespace propagation
