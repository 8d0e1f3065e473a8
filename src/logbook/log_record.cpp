#include "logbook/log_record.h"

#include "common/numtext.h"

#include <QRegularExpression>
#include <cmath>

namespace logbook {

namespace {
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

QString storedTime(const QString& typed) {
    if (typed.isEmpty() || !isNumberText(typed)) return typed;
    return numtext::format(numtext::leadingNumber(typed), u"0000");
}

QString storedFrequency(const QString& typed) {
    const double v = numtext::leadingNumber(typed);
    return numtext::format(v, v == std::floor(v) ? u"00000" : u"00000.000");
}

LogRecord storedRecord(const LogRecord& typed) {
    LogRecord r = typed;
    r[FStart] = storedTime(r[FStart]);
    r[FEnd] = storedTime(r[FEnd]);
    r[FFrequency] = storedFrequency(r[FFrequency]);
    return r;
}

}  // namespace logbook
