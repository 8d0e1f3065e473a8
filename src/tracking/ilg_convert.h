#pragma once
// Converting an ILGRadio dBASE table ("ILGSDATA" short wave, "ILGADATA"
// long and medium wave) into a tracking file: one 112-character line per
// broadcast, in table order.

#include "common/progress.h"
#include "tracking/dbf_table.h"

#include <QString>
#include <functional>
#include <optional>

namespace ilg {

inline constexpr int TrackingLineLength = 112;

// The table names, by the connection option: 1 "ILGADATA" (LW/MW),
// 2 "ILGSDATA" (SW).
QString tableName(int option);
// "ILGSDATA" -> "ILGSDATA.ftl".
QString trackingFileName(const QString& table);
// Where the conversion of a table writes: the data folder's tracking
// folder (found without regard to case) and the file named after the
// table, an existing file of that name in another case included.
QString trackingOutputPath(const QString& dataFolder, const QString& table);

// The tracking line of one record, or nothing when the record is skipped:
// its "UTC" is missing, does not begin with a digit or is not nine
// characters long, or its "FREQ" does not fit "00000.00". Missing text
// fields are written as blanks.
std::optional<QString> buildTrackingLine(const DbfTable& table, int record);
// Whether a record's FREQ fits the frequency column (a missing one does,
// as blanks); a record whose frequency does not is left out, and counted.
bool frequencyFits(const DbfTable& table, int record);

struct ConversionHooks {
    // Lets queued events run (twice per converted record).
    std::function<void()> processEvents;
    // Checked before each record.
    std::function<bool()> stopRequested;
    // After each converted record with the count and the line written.
    std::function<void(int count, const QString& line)> converted;
    // Records gone through (converted or skipped) of the table's records:
    // every progress::Every records, and all of them once the table is
    // through (not after a stop).
    ProgressHook progress;
};

struct ConversionResult {
    bool written = false;  // the file was written
    int count = 0;         // lines written
    bool stopped = false;
    QString error;         // why the file could not be written
    QString notice;        // what else the listener is told (no STATION field, records left out)
};

// Why the table cannot be converted (no FREQ or UTC field, or a UTC field
// narrower than a broadcast time), or empty.
QString tableProblem(const DbfTable& table);

// ConvertIlgDatabase: every record in table order, until the table ends or
// a stop is requested; the file at outPath is replaced without asking. The
// lines are written in one go at the end, so a failed write leaves any
// earlier file as it was. Nothing is written when outPath is the table
// itself, when the table fails tableProblem(), or when a table with
// records gives no line at all.
ConversionResult ConvertIlgDatabase(const DbfTable& table, const QString& outPath,
                                    const ConversionHooks& hooks = {});

// "CONVERSION READY ! ! ! Total number of records: " + " " + count.
QString readyText(int count);

}  // namespace ilg
