#pragma once
// What the log grid shows: the screen format (one "1" or "0" per field),
// the column widths, the format length and the grid's row texts.

#include "logbook/log_record.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace logbook {

// Date, start time, frequency, SINPO, language, organisation and parallel
// frequencies 1 and 2.
inline QString defaultScreenFormat() { return QStringLiteral("110111101100000"); }

// Grid column widths in characters, the widest text each column holds:
// the record number column, and each field's (its maximum length).
constexpr int RecordNumberChars = 3;
int fieldChars(int k);

// Field k is shown when character k of the format is "1".
bool isShown(const QString& screenFormat, int k);
// The fields shown, in field order: grid column n (from 1) shows entry n-1.
QList<int> shownFields(const QString& screenFormat);
// The format with field k switched on or off.
QString withField(const QString& screenFormat, int k, bool shown);
// Sum over the shown fields of maximum length plus one, as the last three
// digits of 1000 + the sum ("067" for the default format, "000" for none).
QString formatLength(const QString& screenFormat);

// One grid row: the record number, then the shown fields.
QStringList gridRow(int index, const LogRecord& r, const QString& screenFormat);

}  // namespace logbook
