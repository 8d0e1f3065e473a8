/*
 * Turns a picked list row into the texts of a schedule entry. The two conversions are independent;
 * the EiBi one also has to choose years, since its season bounds carry only month and day. What
 * cannot be read is left unset rather than refused.
 */
#include "recording/schedule_sources.h"

#include "link/receiver.h"

namespace recsched {

namespace {

// A ddmm bound (month * 100 + day) as a date in a year; 29 February in a
// year without it becomes 28 February.
QDate boundDate(int monthDay, int year) {
    // 331 gives month 3, day 31. Only one day is taken off, so a bound still impossible after that
    // stays an invalid date, which the caller treats as absent.
    const int month = monthDay / 100, day = monthDay % 100;
    QDate d(year, month, day);
    if (!d.isValid()) d = QDate(year, month, day - 1);
    return d;
}

}  // namespace

EntryTexts entryTextsFromEibi(const schedules::EibiEntry& e, QDate today) {
    EntryTexts t;
    t.start = clockText(e.startMinute);
    t.end = clockText(e.endMinute);
    t.days = e.days;
    t.kHz = e.kHzText;
    t.mode = modeName(1);
    t.station = e.station;
    t.language = e.language;
    // A negative bound means none. For 1025 to 329, 20 December 2026 gives 2026-10-25 to
    // 2027-03-29, and 1 February 2026 gives 2025-10-25 to 2026-03-29. Between seasons, the coming
    // one is taken. A start without an end stays in this year.
    if (e.validFrom >= 0 || e.validTo >= 0) {
        int year = today.year();
        QDate from = e.validFrom >= 0 ? boundDate(e.validFrom, year) : QDate();
        QDate to = e.validTo >= 0 ? boundDate(e.validTo, year) : QDate();
        if (from.isValid() && to.isValid() && to < from) {
            // Across the new year: the season that holds today.
            if (today <= to) from = boundDate(e.validFrom, year - 1);
            else to = boundDate(e.validTo, year + 1);
        } else if (to.isValid() && to < today) {
            // This year's season is over: next year's.
            to = boundDate(e.validTo, year + 1);
            if (from.isValid()) from = boundDate(e.validFrom, year + 1);
        }
        if (from.isValid()) t.from = from.toString(QStringLiteral("yyyy-MM-dd"));
        if (to.isValid()) t.to = to.toString(QStringLiteral("yyyy-MM-dd"));
    }
    return t;
}

EntryTexts entryTextsFromStationRow(const StationRow& row) {
    EntryTexts t;
    const QStringList times = row.times.trimmed().split(u'-');
    // Anything but exactly one hyphen leaves both times unset, an empty column included.
    if (times.size() == 2) {
        t.start = times[0].trimmed();
        t.end = times[1].trimmed();
    }
    t.station = row.station.trimmed();
    t.kHz = row.kHz.trimmed();
    const QString code = row.settingsCode;
    if (code.size() == 4) {
        // digitValue() gives -1 for a character that is no digit, which the validity checks have
        // to turn down. In "1361" the filter is 3 and the mode 6.
        const int filter = code[1].digitValue(), mode = code[2].digitValue();
        if (Receiver::ValidFilter(filter)) t.filter = QString::number(filter);
        if (Receiver::ValidMode(mode)) t.mode = modeName(mode);
    }
    return t;
}

}  // namespace recsched
