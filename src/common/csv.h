#pragma once
// CSV as spreadsheets and other programs write it (RFC 4180): fields
// separated by commas, a field that holds a comma, a quote or a line end
// in double quotes with its quotes doubled, rows ended by CR LF. The one
// writer and reader of the program's CSV exports and imports.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace csv {

// One field as it is written: quoted only when it must be.
QString cell(const QString& text);
// One row: the fields as cells, joined by commas, UTF-8, ended by CR LF.
QByteArray row(const QStringList& fields);

struct Row {
    int line = 0;  // the file line the row starts on, 1 for the first
    QStringList fields;
};

struct Table {
    bool ok = false;
    QString error;     // why the text is not CSV (a quote left open)
    QList<Row> rows;   // the rows, the header row first; blank lines are skipped
    qsizetype rowCount = 0;  // every row of the text, kept or not
};
// Reads UTF-8 CSV: a byte-order mark at the start is dropped; rows end in
// CR LF, LF or CR; a quoted field may hold line ends. At most maxRows rows
// are kept (the rest are counted in rowCount).
struct ParseLimits {
    qsizetype maxRows = 100000;
};
Table parse(const QByteArray& bytes, const ParseLimits& limits = {});

}  // namespace csv
