/*
 * Describes the fields of a record and turns typed text into stored text. typedRecordProblem
 * checks the times and the main frequency with the isStorable functions, while storedRecord
 * reformats those same three fields without checking them, so the check belongs before the
 * storing. The other fields pass through both untouched.
 */
#include "logbook/log_record.h"

#include "common/numtext.h"

#include <QRegularExpression>
#include <cmath>

namespace logbook {

namespace {
// Indexed by the Field values, so the order must match that enum. The lengths add up to 141; with
// one blank after each of the 15 fields and 4 characters for the record number that makes the 160
// of a file line, so changing a length moves every later column.
const std::array<FieldInfo, FieldCount> kFields = {{
    {"Date (yyyymmdd)", 8},
    {"Start UTC (hhmm)", 4},
    {"End UTC (hhmm)", 4},
    {"frequency (kHz)", 9},
    {"SINPO (#####)", 5},
    {"Language (%%%)", 3},
    {"Organisation", 20},
    {"TX Location", 20},
    {"// Frequency 1", 5},
    {"// Frequency 2", 5},
    {"// Frequency 3", 5},
    {"// Frequncy 4", 5},
    {"Remarks", 40},
    {"Settings abmg", 4},
    {"Settings pqrs", 4},
}};

// A whole decimal number, spaces around allowed: "930", " 12.5 ", "-7".
bool isNumberText(const QString& t) {
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    return re.match(t).hasMatch();
}
}  // namespace

const FieldInfo& fieldInfo(int k) { return kFields.at(std::size_t(k)); }

QString recordNumber(int index) { return numtext::format(double(index % 1000), u"000"); }

bool isEmptyRecord(const LogRecord& r) {
    for (const QString& f : r)
        if (!f.isEmpty()) return false;
    return true;
}

// Does not check the range: text that is no number, such as "9h30", comes back as typed.
QString storedTime(const QString& typed) {
    if (typed.isEmpty() || !isNumberText(typed)) return typed;
    return numtext::format(numtext::leadingNumber(typed), u"0000");
}

// An empty frequency becomes "00000", so a blank record no longer passes isEmptyRecord once it has
// been stored.
QString storedFrequency(const QString& typed) {
    const double v = numtext::leadingNumber(typed);
    return numtext::format(v, v == std::floor(v) ? u"00000" : u"00000.000");
}

bool isStorableTime(const QString& typed) {
    const QString t = typed.trimmed();
    if (t.isEmpty()) return true;
    static const QRegularExpression digits(QStringLiteral("^\\d{1,4}$"));
    if (!digits.match(t).hasMatch()) return false;
    const int hhmm = t.toInt();
    // Both tests are needed: 1260 is below 2359 but fails on its minutes, and 2400 has good
    // minutes but is too late.
    return hhmm <= 2359 && hhmm % 100 < 60;
}

bool isStorableFrequency(const QString& typed) {
    const QString t = typed.trimmed();
    if (t.isEmpty()) return true;
    static const QRegularExpression plain(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!plain.match(t).hasMatch()) return false;
    // As stored: three decimals at most, so 99999.9996 would become 100000.000.
    return std::round(numtext::leadingNumber(t) * 1000.0) <= 99999999.0;
}

std::optional<FieldProblem> typedRecordProblem(const LogRecord& typed) {
    auto label = [](int k) { return QStringLiteral("\"") + QString::fromLatin1(fieldInfo(k).editorLabel) + u'"'; };
    // Times are checked before the frequency, and the first failure is the one reported.
    for (int k : {int(FStart), int(FEnd)})
        if (!isStorableTime(typed[k]))
            return FieldProblem{k, label(k) + QStringLiteral(": \"") + typed[k] +
                                       QStringLiteral("\" is not a time.\nType hhmm from 0000 to 2359, minutes "
                                                      "below 60, or leave the box empty.")};
    if (!isStorableFrequency(typed[FFrequency]))
        return FieldProblem{FFrequency, label(FFrequency) + QStringLiteral(": \"") + typed[FFrequency] +
                                            QStringLiteral("\" is not a frequency.\nType kHz from 0 to 99999.999, "
                                                           "digits with one point at most.")};
    return std::nullopt;
}

QString editorText(const QString& field) {
    // Only spaces at the end are dropped; leading blanks belong to the text and stay.
    qsizetype end = field.size();
    while (end > 0 && field.at(end - 1) == u' ') --end;
    return field.left(end);
}

LogRecord storedRecord(const LogRecord& typed) {
    LogRecord r = typed;
    r[FStart] = storedTime(r[FStart]);
    r[FEnd] = storedTime(r[FEnd]);
    r[FFrequency] = storedFrequency(r[FFrequency]);
    return r;
}

}  // namespace logbook
