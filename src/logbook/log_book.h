#pragma once
// The log book: the table of records that the log window edits, with its
// capacity, change flag, sort order and screen format, and the load and
// save paths with their questions. Lives in the application context, so it
// outlives the log window between Exit and the next opening only as an
// empty book.

#include "logbook/log_record.h"
#include "logbook/log_sort.h"

#include <QList>
#include <QString>
#include <functional>

class Prompter;

namespace logbook {

class LogBook {
public:
    // LogTable: records 0 to LastLogIndex, in table order.
    QList<LogRecord> records;
    // Records the table takes: DimLog x 1000 + 1, set at every load.
    int capacity = 1001;
    int CurrentLogIndex = -1;
    bool LogChanged = false;
    int SortOrder = ByDate;  // kept until the program ends; reset by the writer
    QString ScreenFormat;    // set to its default whenever the log window opens

    // Called when a write sorted the table, so that the grid is filled again
    // and its rows still match the records.
    std::function<void()> onReordered;
    // Called around file work (true at the start, false at the end), for
    // the busy cursor.
    std::function<void(bool)> onBusy;
    // The window that set the two hooks above (it clears them when it goes).
    const void* hooksOwner = nullptr;

    int LastLogIndex() const { return int(records.size()) - 1; }
    bool isFull() const { return records.size() >= capacity; }
    bool validIndex(int i) const { return i >= 0 && i <= LastLogIndex(); }

    // Exit: the table is discarded and nothing is left unsaved.
    void discard();

    // Sorts the table by an order (SortLog).
    void sort(int order) { SortLog(records, order); }

    // Deletes record i; the records after it move down one place.
    void removeRecord(int i);

    // The record editor's "OK" when adding: the typed record, reformatted,
    // goes at the end of the table; a record with every box empty is
    // dropped. LogChanged is set either way. Returns true when a record was
    // added. The caller checks isFull() before it opens the editor.
    bool addRecord(const LogRecord& typed);
    // The record editor's "OK" when changing record i.
    void changeRecord(int i, const LogRecord& typed);

    // LoadLogFile: reads folder + name into a new table of capacity records
    // and sets LogChanged. A file that cannot be read, or holds more records
    // than the table takes, is told to the user and leaves the table as it
    // was; returns false then.
    bool LoadLogFile(const QString& folder, const QString& name, int capacity, Prompter& prompter);

    // WriteLogFile: first puts the table back in date order when another
    // order was chosen, then writes it and clears LogChanged. A failed write
    // is told; the old file is untouched and LogChanged stays set.
    bool WriteLogFile(const QString& path, Prompter& prompter);

    // The "Save " path: asks whether to replace the loaded file and writes
    // it on Yes.
    enum class SaveResult { Written, Declined, Failed };
    SaveResult SaveLog(const QString& folder, const QString& fileName, Prompter& prompter);

    // SaveLogAs: asks before replacing each file of the folder whose name is
    // saveName without regard to case; any refusal aborts with "File save
    // action aborted". Otherwise writes folder + saveName and then removes
    // the other spellings of the name that the user agreed to replace.
    bool SaveLogAs(const QString& folder, const QString& saveName, Prompter& prompter);

private:
    void busy(bool on) {
        if (onBusy) onBusy(on);
    }
};

}  // namespace logbook
