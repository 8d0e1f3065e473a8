/*
 * Converts between log records and the fixed-column lines of the log file. Reading and writing
 * share the column widths of fieldInfo, so a changed width shifts every later column and existing
 * files no longer fit.
 */
#include "logbook/log_file.h"

#include "common/text_file.h"

#include <limits>

namespace logbook {

namespace {
// Start of each field: 4 for field 0, then each column's width (maximum
// length plus one) further.
std::array<int, FieldCount + 1> computeStarts() {
    std::array<int, FieldCount + 1> s{};
    s[0] = 4;
    // The extra one is the blank after each column: if field 0 is 8 wide, field 1 starts at 4 + 8
    // + 1 = 13.
    for (int k = 0; k < FieldCount; ++k) s[k + 1] = s[k] + fieldInfo(k).maxLength + 1;
    return s;
}
const std::array<int, FieldCount + 1>& starts() {
    // Computed once, at the first call.
    static const auto s = computeStarts();
    return s;
}
}  // namespace

int fieldStart(int k) { return starts()[std::size_t(k)]; }

LogRecord parseLogLine(const QString& line) {
    LogRecord r;
    // The record number at the start of the line is not read; a record's index comes from its
    // line's place.
    for (int k = 0; k < FieldCount; ++k) r[k] = textfile::slice(line, fieldStart(k), fieldInfo(k).maxLength);
    return r;
}

QString formatLogLine(int index, const LogRecord& record) {
    QString line;
    line.reserve(LineLength);
    // Number and blank have to fill exactly the 4 characters that computeStarts reserves before
    // field 0.
    line += recordNumber(index);
    line += u' ';
    for (int k = 0; k < FieldCount; ++k) {
        line += textfile::padTo(record[k], fieldInfo(k).maxLength);
        line += u' ';
    }
    return line;
}

LogReadResult parseLogLines(const QStringList& lines, int capacity) {
    LogReadResult r;
    r.lineCount = int(lines.size());
    if (r.lineCount > capacity) {
        r.status = LogReadResult::TooManyRecords;
        return r;
    }
    r.records.reserve(lines.size());
    for (const QString& line : lines) r.records.append(parseLogLine(line));
    return r;
}

LogReadResult readLogFile(const QString& path, int capacity) {
    // One line more than the capacity is kept, so a file that holds too
    // many is told as before; the rest are only counted.
    textfile::ReadResult file = textfile::readLines(path, {qsizetype(qMax(capacity, 0)) + 1});
    if (!file.ok) {
        LogReadResult r;
        r.status = LogReadResult::Unreadable;
        r.error = file.error;
        return r;
    }
    LogReadResult r = parseLogLines(file.lines, capacity);
    // Replaces the count of the kept lines by the true one: with capacity 1001 and 5000 lines,
    // only 1002 are kept, but the message should say 5000.
    r.lineCount = int(qMin<qsizetype>(file.lineCount, std::numeric_limits<int>::max()));
    return r;
}

bool writeLogFile(const QString& path, const QList<LogRecord>& records, QString* error) {
    QStringList lines;
    lines.reserve(records.size());
    // Records are numbered afresh from their place in the list at each write.
    for (int i = 0; i < records.size(); ++i) lines.append(formatLogLine(i, records[i]));
    return textfile::writeLines(path, lines, error);
}

}  // namespace logbook
