#pragma once
// Log files: one record a line, the record number and the 15 fields each
// left-aligned in a column of its maximum length plus one, 160 characters
// before the CR LF. Single-byte text, read and written whole.

#include "logbook/log_record.h"

#include <QList>
#include <QString>

namespace logbook {

constexpr int LineLength = 160;

// The 0-based position of field k in a line (field 0 starts at 4).
int fieldStart(int k);

// Field k of a line is its slice at the field's columns: cut short where the
// line is shorter, empty where the line ends before the field begins. The
// record number (positions 1 to 4) is ignored.
LogRecord parseLogLine(const QString& line);

// The line for the record at an index: record number, a space, then each
// field padded to its maximum length plus one. A field longer than its
// column is cut to the column, so every line keeps the layout.
QString formatLogLine(int index, const LogRecord& record);

struct LogReadResult {
    enum Status { Ok, Unreadable, TooManyRecords };
    Status status = Ok;
    QString error;             // why the file could not be read
    int lineCount = 0;         // lines in the file
    QList<LogRecord> records;  // filled only when Ok
};

// Reads a whole log file. A file with more lines than capacity records is
// refused as a whole (nothing of it is taken), so that a later save cannot
// write back a shortened copy over it.
LogReadResult readLogFile(const QString& path, int capacity);

// Parses the lines of a log file (what readLogFile does after reading).
LogReadResult parseLogLines(const QStringList& lines, int capacity);

// Writes the records in table order, replacing the file only when every
// line was written.
bool writeLogFile(const QString& path, const QList<LogRecord>& records, QString* error = nullptr);

}  // namespace logbook
