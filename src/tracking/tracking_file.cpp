/*
 * Loads a tracking file into a table of padded records. The table is emptied first, so a failed
 * read leaves it with no records and index -1, while a file over the limit still loads its first
 * part and is marked truncated.
 */
#include "tracking/tracking_file.h"

#include "common/text_file.h"

#include <limits>

TrackingReadResult readTrackingFile(const QString& path, int capacity, TrackingTable& table,
                                    const ProgressHook& progress) {
    TrackingReadResult r;
    table.records.clear();
    table.LastTrackingIndex = -1;
    // Lines past the capacity are counted, never kept; without a capacity
    // the largest table the settings allow is the limit.
    const int limit = capacity >= 0 ? capacity : tracking::MaxRecords;
    textfile::ReadResult file = textfile::readLines(path, {limit});
    if (!file.ok) {
        r.error = file.error;
        return r;
    }
    r.ok = true;
    // A count too large for an int is capped, not wrapped.
    r.linesInFile = int(qMin<qsizetype>(file.lineCount, std::numeric_limits<int>::max()));
    const int take = int(file.lines.size());
    r.truncated = file.moreLines();
    table.records.reserve(take);
    if (progress) progress(0, take);
    for (int i = 0; i < take; ++i) {
        table.records << textfile::padTo(file.lines[i], tracking::RecordLength);
        progress::report(progress, i + 1, take);
    }
    // Three lines give 2; an empty file gives -1, the same as an emptied table.
    table.LastTrackingIndex = take - 1;
    return r;
}

// The second arg() fills both places marked %2.
QString trackingCapacityMessage(int linesInFile, int capacity) {
    return QStringLiteral("The tracking file holds %1 lines, more than the %2 records the tracking table "
                          "takes.\nThe first %2 records were loaded; a larger table size can be set up "
                          "in the settings.")
        .arg(linesInFile)
        .arg(capacity);
}
