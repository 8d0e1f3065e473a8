/*
 * Writes and reads comma-separated text. On the way out row() passes each field through cell() and
 * joins the results. On the way in parse() walks the decoded text once, and its quoted flag
 * decides whether a comma or line end is data or ends something; endField and endRow then store
 * what was gathered. File lines are counted apart from rows, because a quoted field can span
 * several lines.
 */
#include "common/csv.h"

namespace csv {

// The text 5" pipe is written as "5"" pipe".
QString cell(const QString& s) {
    if (!s.contains(u'"') && !s.contains(u',') && !s.contains(u'\r') && !s.contains(u'\n')) return s;
    QString q = s;
    q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

QByteArray row(const QStringList& fields) {
    QStringList cells;
    cells.reserve(fields.size());
    for (const QString& f : fields) cells << cell(f);
    return cells.join(u',').toUtf8() + "\r\n";
}

Table parse(const QByteArray& bytes, const ParseLimits& limits) {
    Table t;
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);

    int line = 1;
    Row current;
    current.line = 1;
    QString field;
    bool quoted = false;      // inside a quoted field
    bool fieldWasQuoted = false;
    // Set by a comma, a quote or any other character, so a line holding just "" is a row while an
    // empty line is not.
    bool rowHasContent = false;
    int quoteLine = 0;
    auto endField = [&] {
        current.fields << field;
        field.clear();
        fieldWasQuoted = false;
    };
    auto endRow = [&] {
        endField();
        // A blank line is no row.
        const bool blank = current.fields.size() == 1 && current.fields[0].isEmpty() && !rowHasContent;
        if (!blank) {
            ++t.rowCount;
            if (t.rows.size() < limits.maxRows) t.rows << current;
        }
        current = Row{};
        rowHasContent = false;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                // Two quotes in a row stand for one quote; the second is skipped here so that it
                // does not close the field.
                if (i + 1 < n && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                // CR LF counts as one line: the CR is passed over and its LF counts. Both stay in
                // the field.
                if (c == u'\n' || (c == u'\r' && !(i + 1 < n && text[i + 1] == u'\n'))) ++line;
                field += c;
            }
            continue;
        }
        // A quote opens a quoted part only at the start of a field; in 5" it is an ordinary
        // character.
        if (c == u'"' && field.isEmpty() && !fieldWasQuoted) {
            quoted = true;
            fieldWasQuoted = true;
            rowHasContent = true;
            quoteLine = line;
        } else if (c == u',') {
            rowHasContent = true;
            endField();
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
            endRow();
            ++line;
            // Must follow endRow(), which has just replaced current with an empty row.
            current.line = line;
        } else {
            // Text after a closing quote is kept, as spreadsheets do.
            field += c;
            rowHasContent = true;
        }
    }
    if (quoted) {
        t.error = QStringLiteral("a quoted field opened on line %1 is never closed").arg(quoteLine);
        // The open quote has swallowed the rest of the text, so no partial table is handed out.
        t.rows.clear();
        t.rowCount = 0;
        return t;
    }
    // The last row may lack a line end; after a final line end nothing is pending and no row is
    // added.
    if (rowHasContent || !field.isEmpty() || !current.fields.isEmpty()) endRow();
    t.ok = true;
    return t;
}

}  // namespace csv
