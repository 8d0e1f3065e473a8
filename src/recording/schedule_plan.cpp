#include "recording/schedule_plan.h"

#include <QStringList>
#include <algorithm>

namespace recsched {

QString PlannedRun::text(const ScheduleEntry& e) const {
    return QStringLiteral("%1 kHz, %2 %3-%4 UTC")
        .arg(kHzText(e.kHz), day.toString(QStringLiteral("yyyy-MM-dd")), start.toString(QStringLiteral("hh:mm")),
             end.toString(QStringLiteral("hh:mm")));
}

QString entryIdentity(const ScheduleEntry& e) {
    return clockText(e.startMinute) + u'-' + clockText(e.endMinute) + u' ' + kHzText(e.kHz) + u' ' + e.station;
}

QString PlannedRun::key(const ScheduleEntry& e) const {
    return day.toString(QStringLiteral("yyyy-MM-dd")) + u' ' + entryIdentity(e);
}

namespace {

// Every run of every entry starting on a day from firstDay to lastDay, by
// start and then entry order, with its rolls not yet cut.
std::vector<PlannedRun> rawRuns(const std::vector<ScheduleEntry>& entries, QDate firstDay, QDate lastDay) {
    std::vector<PlannedRun> runs;
    for (QDate day = firstDay; day <= lastDay; day = day.addDays(1))
        for (int i = 0; i < int(entries.size()); ++i) {
            const ScheduleEntry& e = entries[size_t(i)];
            if (!runsOn(e, day)) continue;
            PlannedRun r;
            r.entry = i;
            r.day = day;
            r.start = runStart(e, day);
            r.end = runEnd(e, day);
            r.recordFrom = r.start.addSecs(-e.preRollS);
            r.recordTo = r.end.addSecs(e.postRollS);
            runs.push_back(r);
        }
    std::stable_sort(runs.begin(), runs.end(), [](const PlannedRun& a, const PlannedRun& b) {
        if (a.start != b.start) return a.start < b.start;
        return a.entry < b.entry;
    });
    return runs;
}

// The entry recording at a moment among the runs before k, else -1.
int holderAt(const std::vector<PlannedRun>& runs, size_t k, const QDateTime& at) {
    for (size_t i = k; i-- > 0;)
        if (!runs[i].skipped && runs[i].recordFrom <= at && at < runs[i].recordTo) return runs[i].entry;
    return -1;
}

// Cuts the rolls where runs meet and settles the overlaps, in start order.
// The last run that records always has the latest broadcast end so far.
void resolve(std::vector<PlannedRun>& runs) {
    PlannedRun* last = nullptr;
    for (size_t k = 0; k < runs.size(); ++k) {
        PlannedRun& r = runs[k];
        if (last && r.start < last->end) {
            // An overlap: what records at its start keeps its broadcast;
            // this run waits for the last one to end, or is skipped when
            // nothing of it is left.
            const int holder = holderAt(runs, k, r.start);
            r.conflictWith = holder >= 0 ? holder : last->entry;
            if (r.end <= last->end) {
                r.skipped = true;
                continue;
            }
            last->recordTo = std::min(last->recordTo, last->end);
            r.recordFrom = last->recordTo;
        } else if (last) {
            // Back to back or close: the rolls give way to broadcasts.
            last->recordTo = std::min(last->recordTo, std::max(last->end, r.start));
            r.recordFrom = std::max(r.recordFrom, last->recordTo);
        }
        last = &r;
    }
}

}  // namespace

std::vector<PlannedRun> planRuns(const std::vector<ScheduleEntry>& entries, const QDateTime& from,
                                 const QDateTime& to) {
    const QDateTime f = from.toUTC(), t = to.toUTC();
    // A run of the day before may still be on; its neighbours settle the
    // first runs' rolls and conflicts, so expand a day either side.
    std::vector<PlannedRun> runs = rawRuns(entries, f.date().addDays(-1), t.date().addDays(1));
    resolve(runs);
    std::vector<PlannedRun> out;
    for (const PlannedRun& r : runs) {
        const QDateTime reach = r.skipped ? r.end : r.recordTo;
        if (reach > f && r.start < t) out.push_back(r);
    }
    return out;
}

std::vector<int> conflictingEntries(const std::vector<ScheduleEntry>& entries, int index, const QDateTime& from,
                                    const QDateTime& to) {
    std::vector<int> out;
    if (index < 0 || index >= int(entries.size())) return out;
    const std::vector<PlannedRun> runs = rawRuns(entries, from.toUTC().date(), to.toUTC().date());
    for (const PlannedRun& a : runs) {
        if (a.entry != index) continue;
        for (const PlannedRun& b : runs)
            if (b.entry != index && b.start < a.end && a.start < b.end &&
                std::find(out.begin(), out.end(), b.entry) == out.end())
                out.push_back(b.entry);
    }
    std::sort(out.begin(), out.end());
    return out;
}

QString conflictText(const std::vector<ScheduleEntry>& entries, int index, const std::vector<int>& others) {
    if (others.empty() || index < 0 || index >= int(entries.size())) return QString();
    QStringList names;
    for (const int o : others) names << QStringLiteral("entry %1 (%2)").arg(o + 1).arg(describe(entries[size_t(o)]));
    return QStringLiteral("%1 overlaps %2. One receiver records one broadcast at a time: the one that starts "
                          "first is recorded, the other from when it ends.")
        .arg(describe(entries[size_t(index)]), names.join(QStringLiteral(", ")));
}

}  // namespace recsched
