#pragma once
// The runs of a recording schedule between two moments, expanded from the
// entries' rules, and their conflicts. One receiver records one broadcast
// at a time: where two runs overlap, the one that starts first wins (on
// the same start, the entry written first) and the other starts when the
// winner ends, if its broadcast is still on. A pre-roll or post-roll never
// cuts into another run's broadcast. The schedule window, the command line
// and the runner all work from this plan. No widgets.

#include "recording/schedule_entry.h"

#include <QDateTime>
#include <vector>

namespace recsched {

struct PlannedRun {
    int entry = -1;   // index into the entries
    QDate day;        // the UTC day the run belongs to (the day it starts on)
    QDateTime start;  // the broadcast, UTC
    QDateTime end;
    // What is recorded: pre-roll and post-roll added, cut short where they
    // meet a neighbour, and started late where the run lost to a conflict.
    QDateTime recordFrom;
    QDateTime recordTo;
    int conflictWith = -1;  // the entry whose run it overlaps and lost to
    bool skipped = false;   // wholly inside the winner's run: not recorded

    // "9410 kHz, 2026-12-20 19:00-19:30 UTC".
    QString text(const ScheduleEntry& e) const;
    // Stable across edits of other entries: the day and the entry's identity.
    QString key(const ScheduleEntry& e) const;
};

// What names an entry in the run log: its times, kHz and station
// ("1900-1930 9410 BBC"); a run's key is its day and this.
QString entryIdentity(const ScheduleEntry& e);

// The runs that are recorded or skipped between from and to (UTC): each
// run whose record time reaches past from and whose broadcast starts
// before to, in order of start.
std::vector<PlannedRun> planRuns(const std::vector<ScheduleEntry>& entries, const QDateTime& from,
                                 const QDateTime& to);

// The other entries whose runs overlap entry index's runs in the given
// span, each once, in entry order (for the editor's warning).
std::vector<int> conflictingEntries(const std::vector<ScheduleEntry>& entries, int index, const QDateTime& from,
                                    const QDateTime& to);

// The warning the editor and the command line show for them; empty when
// there is none. Entry numbers count from 1.
QString conflictText(const std::vector<ScheduleEntry>& entries, int index, const std::vector<int>& others);

}  // namespace recsched
