#pragma once
// The recording schedule the desktop works on: the data folder's schedule
// file, read at start and written whole after every change, and a signal
// for the schedule window and the runner. No widgets.

#include "recording/schedule_file.h"

#include <QObject>

namespace recsched {

class ScheduleBook : public QObject {
    Q_OBJECT
public:
    explicit ScheduleBook(QObject* parent = nullptr) : QObject(parent) {}

    // Reads the data folder's schedule. False with *error when the file
    // cannot be read at all; the book is then empty and changes are not
    // written over that file.
    bool load(const QString& dataFolder, QString* error = nullptr);
    const QString& path() const { return path_; }
    const Schedule& schedule() const { return schedule_; }
    std::vector<ScheduleEntry> entries() const { return schedule_.entries(); }
    // The lines the file holds that could not be read, "line 4: ...".
    QStringList problems() const { return schedule_.problems(); }

    // Each change is written at once; a failed write leaves the book and
    // the file as they were, with *error saying why.
    bool add(const ScheduleEntry& e, QString* error = nullptr);
    bool replace(int n, const ScheduleEntry& e, QString* error = nullptr);
    bool remove(int n, QString* error = nullptr);

signals:
    void changed();

private:
    bool commit(const Schedule& next, QString* error);
    QString path_;
    Schedule schedule_;
    bool readable_ = true;
};

}  // namespace recsched
