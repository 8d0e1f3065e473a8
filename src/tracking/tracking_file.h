#pragma once
// Tracking files: the lines a conversion wrote, read into a table of
// 120-character records. The table is taken as sorted by frequency.

#include "common/progress.h"

#include <QString>
#include <QStringList>

namespace tracking {
inline constexpr int RecordLength = 120;
// The largest tracking table the settings allow (1000 thousand records).
inline constexpr int MaxRecords = 1000000;
}

struct TrackingTable {
    QStringList records;        // each exactly tracking::RecordLength characters
    int LastTrackingIndex = 0;  // index of the last record read; -1 for an empty file
    int recordsRead() const { return int(records.size()); }
    void clear() {
        records.clear();
        LastTrackingIndex = 0;
    }
};

struct TrackingReadResult {
    bool ok = false;
    QString error;          // why the file could not be read
    int linesInFile = 0;
    bool truncated = false;  // the file held more lines than the capacity
};

// Reads a tracking file into table (replacing what it held), at most
// capacity records, each line cut or padded to 120 characters. A capacity
// below 0 means the largest table (tracking::MaxRecords). The lines past
// the capacity are counted (linesInFile) but not kept. When the file cannot be read the table is left
// empty (LastTrackingIndex -1). progress follows the records put into the
// table, every progress::Every of them and the last.
TrackingReadResult readTrackingFile(const QString& path, int capacity, TrackingTable& table,
                                    const ProgressHook& progress = {});

// The text told when a file held more lines than the table takes.
QString trackingCapacityMessage(int linesInFile, int capacity);
