#pragma once
// The recording schedule's runner: a state machine driven by the
// program's Clock. Each tick looks at the plan (schedule_plan.h): at a
// run's record time it has the receiver tuned and the recording started,
// at its end it stops it, and it tells every start, stop, failure, cut,
// skipped and missed run as an event. The recorder and the receiver sit
// behind RunActions, so tests drive a whole day on a settable clock with
// no sound. Nothing here waits: tick() is called every half second by
// the desktop or the command line, and by tests as often as they like.

#include "common/clock.h"
#include "recording/schedule_plan.h"

#include <QDateTime>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace recsched {

// What a run does to the receiver and the recorder.
class RunActions {
public:
    virtual ~RunActions() = default;
    struct Started {
        bool ok = false;
        QString file;    // the recording's file when it started
        QString reason;  // why it could not start
    };
    // Powers the receiver on when it is off, sets mode, filter and
    // frequency, and starts the recording.
    virtual Started startRun(const ScheduleEntry& e, const PlannedRun& run) = 0;
    // Why the running recording stopped by itself (the input gone, the
    // disk full, the receiver silent); empty while it records.
    virtual QString fault() = 0;
    // Stops the recording and closes its file; powers the receiver off
    // when asked. Returns what went wrong, empty when nothing did.
    virtual QString stopRun(const ScheduleEntry& e, const PlannedRun& run, bool powerOff) = 0;
};

struct RunEvent {
    enum Kind { RunnerStarted, RunnerStopped, Started, Finished, Failed, Cut, Skipped, Missed };
    Kind kind = Started;
    QDateTime at;  // UTC
    ScheduleEntry entry;
    int entryIndex = -1;
    PlannedRun run;
    QString file;
    QString reason;
    bool late = false;  // Started: later than its record time (the program started late, a retry)

    // The word of the run log: "started", "finished", "failed", ...
    QString word() const;
    // One line for people: "missed: 9410 kHz, 2026-12-20 19:00-19:30 UTC (the program was not running)".
    QString text() const;
};

class ScheduleRunner {
public:
    // How long after a failed start or a cut the run is tried again while
    // its broadcast is still on.
    static constexpr int RetrySeconds = 30;
    // A start later than this after its record time is told as late.
    static constexpr int LateSeconds = 2;

    ScheduleRunner(const Clock& clock, RunActions& actions);

    void setLtUtc(double ltUtc) { ltUtc_ = ltUtc; }
    // A new schedule; a recording under way goes on when its entry is
    // still there, and is stopped when it is not.
    void setEntries(const std::vector<ScheduleEntry>& entries);
    const std::vector<ScheduleEntry>& entries() const { return entries_; }
    void setOnEvent(std::function<void(const RunEvent&)> onEvent) { onEvent_ = std::move(onEvent); }

    // Starts watching. Runs that began after lastAlive (the last moment a
    // runner was known to watch) and ended before now are told as missed;
    // without it nothing is.
    void begin(const std::optional<QDateTime>& lastAliveUtc = std::nullopt);
    // Looks at the clock and does what is due.
    void tick();
    // Stops watching: a recording under way is stopped and told cut with
    // the reason.
    void end(const QString& reason);

    bool running() const { return running_; }
    bool recording() const { return active_.has_value(); }
    // The run being recorded.
    std::optional<PlannedRun> activeRun() const;
    // The next run to record (not skipped, not done) whose record time is
    // at or after the moment.
    std::optional<PlannedRun> nextRunAfter(const QDateTime& utc) const;
    QDateTime nowUtc() const;

private:
    struct Active {
        PlannedRun run;
        ScheduleEntry entry;
        QString key;
        QString file;
    };
    void replan(const QDateTime& now, const QDateTime& from);
    void emitEvent(RunEvent::Kind kind, const PlannedRun& run, const QString& file = QString(),
                   const QString& reason = QString(), bool late = false);
    void finishActive(const QDateTime& now);
    bool runSoonAfter(const QDateTime& now, const QString& exceptKey) const;

    const Clock& clock_;
    RunActions& actions_;
    double ltUtc_ = 0;
    std::vector<ScheduleEntry> entries_;
    std::function<void(const RunEvent&)> onEvent_;
    bool running_ = false;
    std::vector<PlannedRun> plan_;
    std::vector<QString> keys_;  // the key of each run of the plan
    QDateTime plannedUntil_;
    std::optional<Active> active_;
    std::set<QString> handled_;             // runs finished, skipped, missed or given up
    std::set<QString> failedOnce_;          // runs whose failure was told
    std::map<QString, QDateTime> retryAt_;  // runs to try again, not before then
};

}  // namespace recsched
