/*
 * Watches the clock and starts, stops or passes over the planned runs, one recording at a time,
 * with the recording itself left to RunActions. begin makes the plan, tells what was missed and
 * does the first tick; after that tick must be called again and again until end. plan_ and keys_
 * run side by side by index and are replaced together, while handled_, retryAt_ and failedOnce_ go
 * by key and so outlive a new plan. What happens is told through onEvent_.
 */
#include "recording/schedule_runner.h"

#include <algorithm>

namespace recsched {

namespace {
// How far ahead the plan reaches; it is made again a day before its end.
constexpr int PlanDays = 2;
// A run is told missed at the next start when it began at most this long ago.
constexpr int MissedLookBackDays = 7;
// Power off is skipped when the next run records within this many seconds.
constexpr int KeepOnSeconds = 120;
}  // namespace

QString RunEvent::word() const {
    switch (kind) {
    case RunnerStarted: return QStringLiteral("runner-started");
    case RunnerStopped: return QStringLiteral("runner-stopped");
    case Started: return QStringLiteral("started");
    case Finished: return QStringLiteral("finished");
    case Failed: return QStringLiteral("failed");
    case Cut: return QStringLiteral("cut");
    case Skipped: return QStringLiteral("skipped");
    case Missed: return QStringLiteral("missed");
    }
    return QString();
}

// For RunnerStarted the reason carries the number of entries, as begin sets it.
QString RunEvent::text() const {
    if (kind == RunnerStarted) return QStringLiteral("schedule running: %1 entries").arg(reason);
    if (kind == RunnerStopped) return QStringLiteral("schedule stopped") + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason);
    QString t = word() + QStringLiteral(": ") + run.text(entry);
    if (!entry.station.isEmpty()) t += u' ' + entry.station;
    if (late) t += QStringLiteral(" (late)");
    if (!file.isEmpty()) t += QStringLiteral(" -> ") + file;
    if (!reason.isEmpty()) t += QStringLiteral(" (") + reason + u')';
    return t;
}

ScheduleRunner::ScheduleRunner(const Clock& clock, RunActions& actions) : clock_(clock), actions_(actions) {}

QDateTime ScheduleRunner::nowUtc() const { return utcMoment(clock_.now(), ltUtc_); }

std::optional<PlannedRun> ScheduleRunner::activeRun() const {
    if (!active_) return std::nullopt;
    return active_->run;
}

// The plan reaches only PlanDays ahead, so no result means no run within the plan, not that none
// will ever come.
std::optional<PlannedRun> ScheduleRunner::nextRunAfter(const QDateTime& utc) const {
    for (size_t k = 0; k < plan_.size(); ++k)
        if (!plan_[k].skipped && !handled_.count(keys_[k]) && plan_[k].recordFrom >= utc) return plan_[k];
    return std::nullopt;
}

void ScheduleRunner::setEntries(const std::vector<ScheduleEntry>& entries) {
    entries_ = entries;
    if (!running_) return;
    const QDateTime now = nowUtc();
    // Planning from a day back lets the run under way turn up in the new plan, where its key is
    // looked for.
    replan(now, now.addDays(-1));
    if (!active_) return;
    // The run under way keeps going when its entry is still there (at
    // whatever place); otherwise it ends now.
    for (const PlannedRun& r : plan_)
        if (r.key(entries_[size_t(r.entry)]) == active_->key) {
            // The place in the list may have changed, and a new neighbour or post-roll may have
            // moved the end.
            active_->run.entry = r.entry;
            active_->run.recordTo = r.recordTo;
            return;
        }
    const Active gone = *active_;
    const QString problem = actions_.stopRun(gone.entry, gone.run, false);
    active_.reset();
    // If the entry is put back later, this day's run is not started again.
    handled_.insert(gone.key);
    emitEvent(RunEvent::Cut, gone.run, gone.file,
              QStringLiteral("its entry was removed or changed") + (problem.isEmpty() ? QString() : QStringLiteral("; ") + problem));
}

// Indexes into the old plan and entries mean nothing after this; only keys carry over.
void ScheduleRunner::replan(const QDateTime& now, const QDateTime& from) {
    plannedUntil_ = now.addDays(PlanDays);
    plan_ = planRuns(entries_, from, plannedUntil_);
    keys_.clear();
    for (const PlannedRun& r : plan_) keys_.push_back(r.key(entries_[size_t(r.entry)]));
}

void ScheduleRunner::emitEvent(RunEvent::Kind kind, const PlannedRun& run, const QString& file, const QString& reason,
                               bool late) {
    if (!onEvent_) return;
    RunEvent ev;
    ev.kind = kind;
    ev.at = nowUtc();
    ev.run = run;
    ev.entryIndex = run.entry;
    if (run.entry >= 0 && run.entry < int(entries_.size())) ev.entry = entries_[size_t(run.entry)];
    ev.file = file;
    ev.reason = reason;
    ev.late = late;
    onEvent_(ev);
}

void ScheduleRunner::begin(const std::optional<QDateTime>& lastAliveUtc) {
    running_ = true;
    const QDateTime now = nowUtc();
    QDateTime from = now.addDays(-1);
    // Last alive 3 days ago plans from there, 20 days ago only from 7 days back, and a time ahead
    // of the clock counts as now. Without one, the plan starts a day back, so a run still on is
    // found but nothing is told missed.
    if (lastAliveUtc && lastAliveUtc->isValid())
        from = std::max(std::min(lastAliveUtc->toUTC(), now), now.addDays(-MissedLookBackDays));
    replan(now, from);
    RunEvent ev;
    ev.kind = RunEvent::RunnerStarted;
    ev.at = now;
    ev.reason = QString::number(entries_.size());
    if (onEvent_) onEvent_(ev);
    for (const PlannedRun& r : plan_) {
        // Passes over the runs that are not over yet. One of 1900-1930 with 30 s rolls records
        // until 19:30:30: at 19:10 it is left to tick, which starts what remains of it, and at
        // 19:31 it is over. A skipped run goes by its broadcast end, as its post-roll is never
        // recorded.
        if (r.recordTo > now && !(r.skipped && r.end <= now)) continue;
        const QString key = r.key(entries_[size_t(r.entry)]);
        // Marked even when nothing is told, so that the tick below does not tell it again.
        handled_.insert(key);
        // Only what began while nothing watched is missed.
        if (lastAliveUtc && lastAliveUtc->isValid() && r.recordFrom >= lastAliveUtc->toUTC() && !r.skipped)
            emitEvent(RunEvent::Missed, r, QString(), QStringLiteral("the program was not running"));
    }
    tick();
}

bool ScheduleRunner::runSoonAfter(const QDateTime& now, const QString& exceptKey) const {
    for (size_t k = 0; k < plan_.size(); ++k) {
        const PlannedRun& r = plan_[k];
        if (r.skipped) continue;
        const QString& key = keys_[k];
        if (key == exceptKey || handled_.count(key)) continue;
        // With the time at 19:30:30, a run recording from 19:32:00 keeps the receiver on and one
        // from 19:33:00 does not. The second back lets a run that begins just as this one ends
        // count when the tick comes slightly late.
        if (r.recordFrom >= now.addSecs(-1) && r.recordFrom <= now.addSecs(KeepOnSeconds)) return true;
    }
    return false;
}

// Needs a run under way. active_ is cleared first, so whatever the stop or the event calls sees no
// run. A problem with the stop becomes the reason of the Finished event.
void ScheduleRunner::finishActive(const QDateTime& now) {
    const Active a = *active_;
    active_.reset();
    handled_.insert(a.key);
    const bool powerOff = a.entry.powerOff && !runSoonAfter(now, a.key);
    const QString problem = actions_.stopRun(a.entry, a.run, powerOff);
    emitEvent(RunEvent::Finished, a.run, a.file, problem);
}

void ScheduleRunner::tick() {
    if (!running_) return;
    const QDateTime now = nowUtc();
    // A plan made on the 10th at noon reaches the 12th at noon. It is made again from the 11th at
    // noon, or when the clock has been set back to before the 9th at noon.
    if (now >= plannedUntil_.addDays(-1) || now < plannedUntil_.addDays(-PlanDays - 1)) replan(now, now.addDays(-1));

    if (active_) {
        const QString fault = actions_.fault();
        if (!fault.isEmpty()) {
            const Active a = *active_;
            active_.reset();
            actions_.stopRun(a.entry, a.run, false);
            // The run is not marked handled, so the loop below may start it again after the wait
            // while its time lasts.
            retryAt_[a.key] = now.addSecs(RetrySeconds);
            emitEvent(RunEvent::Cut, a.run, a.file, fault);
        } else if (now >= active_->run.recordTo) {
            finishActive(now);
        } else {
            // Nothing else is looked at while a run records, so an overlapped run is told as
            // skipped only after it ends. A finished or faulty run falls through instead, and a
            // run that follows directly starts in the same tick.
            return;
        }
    }

    for (size_t k = 0; k < plan_.size(); ++k) {
        const PlannedRun& r = plan_[k];
        const ScheduleEntry& e = entries_[size_t(r.entry)];
        const QString& key = keys_[k];
        if (handled_.count(key)) continue;
        if (r.skipped) {
            if (now >= r.start) {
                handled_.insert(key);
                emitEvent(RunEvent::Skipped, r, QString(),
                          QStringLiteral("overlaps entry %1, which started first").arg(r.conflictWith + 1));
            }
            continue;
        }
        if (now >= r.recordTo) {
            // Its whole time went by without a tick (the PC slept), or
            // every try failed (told already).
            handled_.insert(key);
            // A key in retryAt_ has had a Failed or Cut event already.
            if (!failedOnce_.count(key) && !retryAt_.count(key))
                emitEvent(RunEvent::Missed, r, QString(), QStringLiteral("the program was not watching at the time"));
            continue;
        }
        if (now < r.recordFrom) continue;
        if (auto it = retryAt_.find(key); it != retryAt_.end() && now < it->second) continue;
        const RunActions::Started s = actions_.startRun(e, r);
        if (!s.ok) {
            retryAt_[key] = now.addSecs(RetrySeconds);
            // Tries go on every RetrySeconds, but only the first failure is told.
            if (failedOnce_.insert(key).second) emitEvent(RunEvent::Failed, r, QString(), s.reason);
            continue;
        }
        // Measured from the planned record time, not the broadcast: a 1915-2000 run that had to
        // wait for a 1900-1930 one is due at 19:30, and is not late then.
        const bool late = now > r.recordFrom.addSecs(LateSeconds);
        // The entry and run are copied because setEntries and replan replace the lists while the
        // recording goes on.
        active_ = Active{r, e, key, s.file};
        emitEvent(RunEvent::Started, r, s.file, QString(), late);
        // One recording at a time.
        return;
    }
}

// The receiver is left on even when the entry asks for power off. The run is not marked handled,
// so a begin within its record time can take it up again. Its Cut event comes before
// RunnerStopped, and a second call does nothing.
void ScheduleRunner::end(const QString& reason) {
    if (!running_) return;
    if (active_) {
        const Active a = *active_;
        active_.reset();
        actions_.stopRun(a.entry, a.run, false);
        emitEvent(RunEvent::Cut, a.run, a.file, reason);
    }
    running_ = false;
    RunEvent ev;
    ev.kind = RunEvent::RunnerStopped;
    ev.at = nowUtc();
    ev.reason = reason;
    if (onEvent_) onEvent_(ev);
}

}  // namespace recsched
