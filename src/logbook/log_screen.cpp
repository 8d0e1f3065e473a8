/*
 * Interprets the screen format string, in which a missing character counts as a hidden field.
 * shownFields and gridRow walk the fields in the same order, which is what lets a grid column be
 * traced back to its field.
 */
#include "logbook/log_screen.h"

#include "common/numtext.h"

namespace logbook {

int fieldChars(int k) { return (k >= 0 && k < FieldCount) ? fieldInfo(k).maxLength : 0; }

bool isShown(const QString& screenFormat, int k) {
    return k >= 0 && k < screenFormat.size() && screenFormat.at(k) == u'1';
}

QList<int> shownFields(const QString& screenFormat) {
    QList<int> out;
    for (int k = 0; k < FieldCount; ++k)
        if (isShown(screenFormat, k)) out.append(k);
    return out;
}

QString withField(const QString& screenFormat, int k, bool shown) {
    // Padded with "0" or cut to 15 characters first, so that position k exists even in a short or
    // empty format.
    QString f = screenFormat.leftJustified(FieldCount, u'0', true);
    if (k >= 0 && k < FieldCount) f[k] = shown ? u'1' : u'0';
    return f;
}

QString formatLength(const QString& screenFormat) {
    int sum = 0;
    for (int k : shownFields(screenFormat)) sum += fieldInfo(k).maxLength + 1;
    // Default format: 59 characters of fields plus 8 blanks give 67, shown as "067".
    return numtext::format(double(sum % 1000), u"000");
}

QStringList gridRow(int index, const LogRecord& r, const QString& screenFormat) {
    QStringList row;
    row.reserve(FieldCount + 1);
    row.append(recordNumber(index));
    for (int k = 0; k < FieldCount; ++k)
        if (isShown(screenFormat, k)) row.append(r[k]);
    return row;
}

}  // namespace logbook
