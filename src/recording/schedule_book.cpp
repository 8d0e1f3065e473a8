/*
 * Keeps the schedule in memory in step with its file. Each change is made on a copy and goes
 * through commit, which writes the copy to the file and only then takes it over and emits
 * changed(); after a failed load it refuses, so the file that could not be read stays as it is.
 */
#include "recording/schedule_book.h"

namespace recsched {

bool ScheduleBook::load(const QString& dataFolder, QString* error) {
    path_ = scheduleFileIn(dataFolder);
    ScheduleRead r = readSchedule(path_);
    readable_ = r.ok;
    schedule_ = r.ok ? std::move(r.schedule) : Schedule{};
    if (!r.ok && error) *error = r.error;
    emit changed();
    return r.ok;
}

bool ScheduleBook::commit(const Schedule& next, QString* error) {
    if (!readable_) {
        if (error)
            *error = QStringLiteral("%1 could not be read, so it is not written over. Mend or move it, then "
                                    "start the program again.")
                         .arg(path_);
        return false;
    }
    if (!writeSchedule(path_, next, error)) return false;
    schedule_ = next;
    emit changed();
    return true;
}

bool ScheduleBook::add(const ScheduleEntry& e, QString* error) {
    if (schedule_.entryCount() >= MaxEntries) {
        if (error) *error = QStringLiteral("The schedule holds %1 entries, as many as it takes.").arg(MaxEntries);
        return false;
    }
    Schedule next = schedule_;
    next.add(e);
    return commit(next, error);
}

bool ScheduleBook::replace(int n, const ScheduleEntry& e, QString* error) {
    Schedule next = schedule_;
    // An entry number the schedule refuses returns false with *error untouched, so callers need a
    // text of their own.
    if (!next.replace(n, e)) return false;
    return commit(next, error);
}

bool ScheduleBook::remove(int n, QString* error) {
    Schedule next = schedule_;
    if (!next.remove(n)) return false;
    return commit(next, error);
}

}  // namespace recsched
