/*
 * Keeps the log records in memory and moves them between the table and a file, telling the user
 * when a file cannot be read or written. Loading reads into a separate result, which replaces the
 * table only when its status is Ok. SaveLog and SaveLogAs put their questions first, then both
 * write through WriteLogFile, which undoes another sort order and clears LogChanged on success.
 * Folder and name are simply joined, so the folder text has to end in its separator. The two hooks
 * tell the window about busy spells and reordered rows.
 */
#include "logbook/log_book.h"

#include "common/numtext.h"
#include "common/prompter.h"
#include "logbook/log_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace logbook {

namespace {
// Busy for the life of the scope, whatever way it is left.
class BusyScope {
public:
    // Holds the hook by reference, so the function object has to outlive the scope. Both ends test
    // it first, because calling an empty std::function throws.
    explicit BusyScope(const std::function<void(bool)>& f) : f_(f) {
        if (f_) f_(true);
    }
    ~BusyScope() {
        if (f_) f_(false);
    }

private:
    const std::function<void(bool)>& f_;
};

QString count(int n) { return numtext::format(double(n), u"0"); }
}  // namespace

void LogBook::discard() {
    records.clear();
    CurrentLogIndex = -1;
    LogChanged = false;
}

void LogBook::removeRecord(int i) {
    // An index outside the table changes nothing and leaves LogChanged alone.
    if (!validIndex(i)) return;
    records.removeAt(i);
    LogChanged = true;
}

bool LogBook::addRecord(const LogRecord& typed) {
    LogChanged = true;
    if (isEmptyRecord(typed) || isFull()) return false;
    records.append(storedRecord(typed));
    // The new record becomes the current one: after an append to a table of three, LastLogIndex()
    // gives 3.
    CurrentLogIndex = LastLogIndex();
    return true;
}

void LogBook::changeRecord(int i, const LogRecord& typed) {
    if (!validIndex(i)) return;
    CurrentLogIndex = i;
    records[i] = storedRecord(typed);
    LogChanged = true;
}

bool LogBook::LoadLogFile(const QString& folder, const QString& name, int cap, Prompter& prompter) {
    LogReadResult r;
    {
        // The inner block ends the busy state before any message is shown.
        BusyScope b(onBusy);
        r = readLogFile(folder + name, cap);
    }
    switch (r.status) {
    case LogReadResult::Unreadable:
        prompter.tell(QStringLiteral("Load Log File"),
                      QStringLiteral("The log file could not be read:\n") + folder + name + u'\n' + r.error,
                      PromptIcon::Warning);
        return false;
    case LogReadResult::TooManyRecords:
        prompter.tell(QStringLiteral("Load Log File"),
                      QStringLiteral("The log file ") + name + QStringLiteral(" holds ") + count(r.lineCount) +
                          QStringLiteral(" records,\nmore than the log book takes (") + count(cap) +
                          QStringLiteral(").\nRaise the log book size in the setup and load it again."),
                      PromptIcon::Warning);
        return false;
    case LogReadResult::Ok:
        break;
    }
    // Reached only with status Ok, so the old table, capacity and index survive both refusals
    // above.
    records = std::move(r.records);
    capacity = cap;
    CurrentLogIndex = -1;
    // A book read from its file is as saved: Exit straight after asks
    // nothing. An empty one is a new book, not yet written.
    LogChanged = records.isEmpty();
    return true;
}

bool LogBook::WriteLogFile(const QString& path, Prompter& prompter) {
    QString error;
    bool ok;
    {
        BusyScope b(onBusy);
        // The table itself is sorted, not a copy, so records change their index and the grid has
        // to be refilled through onReordered. The date order stays even when the write below
        // fails.
        if (SortOrder != ByDate) {
            SortOrder = ByDate;
            sort(ByDate);
            if (onReordered) onReordered();
        }
        ok = writeLogFile(path, records, &error);
    }
    if (!ok) {
        prompter.tell(QStringLiteral("Save File"),
                      QStringLiteral("The log file could not be written:\n") + path + u'\n' + error +
                          QStringLiteral("\nThe file on disk is unchanged."),
                      PromptIcon::Warning);
        return false;
    }
    LogChanged = false;
    return true;
}

LogBook::SaveResult LogBook::SaveLog(const QString& folder, const QString& fileName, Prompter& prompter) {
    // With no name there is nothing to replace, so no question is asked.
    if (fileName.isEmpty()) return SaveResult::Declined;
    const bool yes = prompter.confirm(QStringLiteral("Save file"), QStringLiteral("File ") + fileName +
                                                                        QStringLiteral(" already exist.\n") +
                                                                        QStringLiteral("Do you want to replace it ?"));
    if (!yes) return SaveResult::Declined;
    // The file is replaced as a whole once the new one is written, so the
    // old one is never deleted first.
    return WriteLogFile(folder + fileName, prompter) ? SaveResult::Written : SaveResult::Failed;
}

bool LogBook::SaveLogAs(const QString& folder, const QString& saveName, Prompter& prompter) {
    const QString target = folder + saveName;
    QStringList replaced;
    // Hidden and system files are listed too, so that one bearing the name is also asked about.
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QString& n : names) {
        if (n.compare(saveName, Qt::CaseInsensitive) != 0) continue;
        // Asked once for each matching spelling: with LOG.TXT and log.txt both in the folder,
        // saving Log.txt asks twice. A refusal returns before WriteLogFile, so no file has been
        // touched, not even one already agreed to.
        if (!prompter.confirm(QStringLiteral("Save File"),
                              QStringLiteral("This file already exist\nYou want to replace ?"))) {
            prompter.tell(QStringLiteral("Save File"), QStringLiteral("File save action aborted"),
                          PromptIcon::Information);
            return false;
        }
        replaced.append(folder + n);
    }
    if (!WriteLogFile(target, prompter)) return false;
    // Another spelling of the same name (only possible where case matters)
    // was agreed to be replaced: now that the log is safely written, remove it.
    for (const QString& old : replaced)
        if (QFileInfo(old).fileName() != QFileInfo(target).fileName()) QFile::remove(old);
    return true;
}

}  // namespace logbook
