/*
 * Turns a Days text into a seven-bit weekday mask and tests dates against it. parseDays() splits
 * the text at commas and joins the bits dayPart() finds in each part; one unreadable part makes
 * the whole field Other. For a range that may run past midnight, dayOfMoment() gives the date that
 * startsOn() has to be asked about.
 */
#include "common/day_rule.h"

#include <QStringList>
#include <optional>

namespace dayrule {
namespace {

bool allDigits(const QString& s) {
    for (const QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return !s.isEmpty();
}

// Weekday names as EiBi writes them, Monday first.
constexpr const char* DayNames[7] = {"mo", "tu", "we", "th", "fr", "sa", "su"};

int dayIndex(const QString& name) {
    const QString n = name.toLower();
    for (int i = 0; i < 7; ++i)
        if (n == QLatin1String(DayNames[i])) return i;
    return -1;
}

// The days from a to b, both included, wrapping past Sunday ("Sa-Mo").
std::uint8_t dayRange(int a, int b) {
    // Both ends must lie in 0 to 6, or the loop never meets b. "Sa-Mo" is 5 to 0 and sets bits 5,
    // 6 and 0, which is 0x61; equal ends give one day.
    std::uint8_t m = 0;
    for (int i = a;; i = (i + 1) % 7) {
        m |= std::uint8_t(1u << i);
        if (i == b) break;
    }
    return m;
}

// One part of a comma list: "Mo", "Mo-Fr", "1245", "1-5".
std::optional<std::uint8_t> dayPart(const QString& part) {
    const QStringList ends = part.split(u'-');
    if (ends.size() == 2) {
        int a = dayIndex(ends[0]), b = dayIndex(ends[1]);
        // Digits make a range only with one digit on each side: "1-5" becomes 0 to 4. In a mix
        // such as "Mo-5" one index stays -1, and the part is refused below.
        if (a < 0 && b < 0 && ends[0].size() == 1 && ends[1].size() == 1 && allDigits(ends[0] + ends[1])) {
            a = ends[0].toInt() - 1;
            b = ends[1].toInt() - 1;
            if (a < 0 || a > 6 || b < 0 || b > 6) return std::nullopt;
        }
        if (a < 0 || b < 0) return std::nullopt;
        return dayRange(a, b);
    }
    if (ends.size() != 1) return std::nullopt;
    if (const int d = dayIndex(part); d >= 0) return std::uint8_t(1u << d);
    if (!allDigits(part)) return std::nullopt;
    std::uint8_t m = 0;
    // "1245" sets bits 0, 1, 3 and 4, which is 0x1B; a repeated digit changes nothing.
    for (const QChar c : part) {
        const int d = c.unicode() - u'1';
        if (d < 0 || d > 6) return std::nullopt;
        m |= std::uint8_t(1u << d);
    }
    return m;
}

}  // namespace

DaySet parseDays(const QString& days) {
    const QString d = days.trimmed();
    if (d.isEmpty()) return {};
    std::uint8_t mask = 0;
    for (const QString& part : d.split(u',')) {
        const auto m = dayPart(part.trimmed());
        // An empty part is unreadable too, so "Mo," is Other.
        if (!m) return {DaySet::Other, 0};
        mask |= *m;
    }
    return {DaySet::Weekdays, mask};
}

bool startsOn(const DaySet& days, QDate day) {
    switch (days.kind) {
    case DaySet::Every: return true;
    // Qt counts Monday as 1, the mask as bit 0. The date must be valid, as dayOfWeek() of an
    // invalid one is 0 and has no bit.
    case DaySet::Weekdays: return (days.mask & (1u << (day.dayOfWeek() - 1))) != 0;
    case DaySet::Other: break;
    }
    return false;
}

QDate dayOfMoment(int startMinute, int endMinute, int minute, QDate date) {
    // For 2300-0100 (1380 to 60), minute 30 belongs to the day before, while minutes 60 and 1390
    // keep their date.
    if (startMinute > endMinute && minute < endMinute) return date.addDays(-1);
    return date;
}

}  // namespace dayrule
