/*
 * Reads semicolon-separated schedule files into entries and decides which of them a filter lets
 * through. readEibiFile checks the file, takes its lines, drops a header and hands the rest to
 * parseEibiLines, which keeps what parseEibiLine accepts and counts what it refuses. On the query
 * side filterEntries asks matches about each entry, and matches asks isOnAir when a minute is
 * given, which joins the time, weekday and date tests. Times are minutes after midnight UTC and
 * date bounds are month * 100 + day, so both compare as plain integers.
 */
#include "schedules/eibi_schedule.h"

#include "common/text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <climits>
#include <cmath>

namespace schedules {
namespace {

constexpr int FieldKHz = 0, FieldTime = 1, FieldDays = 2, FieldCountry = 3, FieldStation = 4, FieldLanguage = 5,
              FieldTarget = 6, FieldRemarks = 7, FieldP = 8, FieldStart = 9, FieldStop = 10;
// kHz, time, days, country, station, language and target must be there;
// the rest may be missing from a short line.
constexpr int NeededFields = 7;
// A line longer than this is no schedule line.
constexpr qint64 MaxLineBytes = 4096;

// A header line: its first field is not a frequency ("kHz").
bool isHeaderLine(const QString& line) {
    bool ok = false;
    line.section(u';', 0, 0).trimmed().toDouble(&ok);
    // An empty first field is no number either, so a line such as ";0000-2400" passes for a
    // header.
    return !ok;
}

bool allDigits(const QString& s) {
    for (const QChar c : s)
        if (c < u'0' || c > u'9') return false;
    // Without this an empty string would pass, as the loop finds nothing to reject.
    return !s.isEmpty();
}

// "HHMM" with 00 <= HH <= 24 and MM < 60; 2400 only where allowed.
std::optional<int> clockMinutes(const QString& hhmm, bool allow2400) {
    if (hhmm.size() != 4 || !allDigits(hhmm)) return std::nullopt;
    const int h = hhmm.left(2).toInt(), m = hhmm.right(2).toInt();
    if (m > 59) return std::nullopt;
    // 2400 becomes 1440, one past the last minute of the day, which suits an excluded end.
    if (h == 24 && m == 0 && allow2400) return 1440;
    if (h > 23) return std::nullopt;
    return h * 60 + m;
}

// Fields past the end of a short line read as empty, so the optional ones need no check of their
// own.
QString field(const QStringList& f, int i) { return i < f.size() ? f[i].trimmed() : QString(); }

// Month * 100 + day of a date, for comparing with the ddmm bounds.
int dayMonthOf(QDate d) { return d.month() * 100 + d.day(); }

}  // namespace

std::optional<int> parseDayMonth(const QString& ddmm) {
    if (ddmm.size() != 4 || !allDigits(ddmm)) return std::nullopt;
    const int day = ddmm.left(2).toInt(), month = ddmm.right(2).toInt();
    // 2000 is a leap year, so 29 February is a valid bound.
    if (!QDate(2000, month, day).isValid()) return std::nullopt;
    // "2503" gives day 25, month 3 and so 325; with the month in front, numeric order is calendar
    // order.
    return month * 100 + day;
}

std::optional<int> parseMinuteOfDay(const QString& hhmm) { return clockMinutes(hhmm.trimmed(), false); }

std::optional<EibiEntry> parseEibiLine(const QString& line) {
    const QStringList f = line.split(u';');
    if (f.size() < NeededFields) return std::nullopt;
    EibiEntry e;
    e.kHzText = field(f, FieldKHz);
    bool ok = false;
    e.kHz = e.kHzText.toDouble(&ok);
    // Written as !(kHz > 0) so that NaN is refused as well; infinity falls to the MaxKHz test.
    if (!ok || !(e.kHz > 0) || e.kHz > MaxKHz) return std::nullopt;

    e.timeText = field(f, FieldTime);
    const QStringList times = e.timeText.split(u'-');
    if (times.size() != 2) return std::nullopt;
    const auto start = clockMinutes(times[0], false);
    // Only the end may be 2400: "2300-2400" is 1380 to 1440, while "2400-0100" is refused.
    const auto end = clockMinutes(times[1], true);
    if (!start || !end) return std::nullopt;
    e.startMinute = *start;
    e.endMinute = *end;

    e.days = field(f, FieldDays);
    e.daySet = parseDays(e.days);
    e.country = field(f, FieldCountry);
    e.station = field(f, FieldStation);
    e.language = field(f, FieldLanguage);
    e.target = field(f, FieldTarget);
    e.remarks = field(f, FieldRemarks);
    e.persistence = field(f, FieldP);
    e.startText = field(f, FieldStart);
    e.stopText = field(f, FieldStop);
    // An empty bound leaves validFrom at -1, open on that side; a bound that is given but
    // unreadable rejects the whole line.
    if (!e.startText.isEmpty()) {
        const auto d = parseDayMonth(e.startText);
        if (!d) return std::nullopt;
        e.validFrom = *d;
    }
    if (!e.stopText.isEmpty()) {
        const auto d = parseDayMonth(e.stopText);
        if (!d) return std::nullopt;
        e.validTo = *d;
    }
    return e;
}

EibiSchedule parseEibiLines(const QStringList& linesAfterHeader) {
    EibiSchedule s;
    s.entries.reserve(size_t(std::min<qsizetype>(linesAfterHeader.size(), MaxEntries)));
    for (const QString& line : linesAfterHeader) {
        if (line.trimmed().isEmpty()) continue;
        // Once the schedule is full, further non-empty lines are counted unparsed, so leftOut may
        // include lines that could not have been read.
        if (int(s.entries.size()) >= MaxEntries) {
            ++s.leftOut;
            continue;
        }
        if (auto e = parseEibiLine(line)) {
            // Entries whose days cannot be read are kept as well as counted: they still show when
            // no minute is asked for, but isOnAir turns them down.
            if (e->daySet.kind == DaySet::Other) ++s.otherDays;
            s.entries.push_back(std::move(*e));
        } else {
            ++s.skipped;
        }
    }
    return s;
}

EibiRead readEibiFile(const QString& path) {
    EibiRead r;
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (!info.exists()) {
        r.error = QStringLiteral("The file %1 does not exist.").arg(shown);
        return r;
    }
    if (!info.isFile()) {
        r.error = QStringLiteral("%1 is not a regular file.").arg(shown);
        return r;
    }
    if (info.size() > MaxFileBytes) {
        r.error = QStringLiteral("The file %1 is %2 MB, far larger than any schedule; it was not read.")
                      .arg(shown)
                      .arg(info.size() / (1024 * 1024));
        return r;
    }
    // Line by line, CR LF, LF or CR alone; the lines past what a schedule
    // takes (and its header) are counted, not kept.
    textfile::ReadLimits limits;
    limits.maxLines = MaxEntries + 1;
    limits.maxBytes = MaxFileBytes;
    textfile::ReadResult read = textfile::readLines(path, limits);
    if (!read.ok) {
        r.error = read.error;
        return r;
    }
    QStringList& lines = read.lines;
    // With a lineCount of 200,010 and 200,001 lines kept, notKept is 9.
    const qsizetype notKept = read.lineCount - lines.size();
    // A line beyond the limit is no schedule line: counted as unreadable.
    int longLines = 0;
    for (QString& line : lines) {
        if (line.size() > MaxLineBytes) {
            // Cleared rather than removed: parseEibiLines passes over empty lines without counting
            // them, so adding longLines to skipped later counts each once.
            line.clear();
            ++longLines;
        }
    }
    // The first line is the column header only when it is one: a file
    // without it begins with its first entry.
    qsizetype first = 0;
    while (first < lines.size() && lines[first].trimmed().isEmpty()) ++first;
    if (first < lines.size() && isHeaderLine(lines[first])) lines.removeAt(first);
    r.schedule = parseEibiLines(lines);
    r.schedule.skipped += longLines;
    if (notKept > 0) r.schedule.leftOut += int(qMin<qsizetype>(notKept, INT_MAX));
    r.ok = true;
    return r;
}

bool inTimeRange(const EibiEntry& e, int minute) {
    if (e.startMinute == 0 && e.endMinute == 1440) return true;
    if (e.startMinute < e.endMinute) return minute >= e.startMinute && minute < e.endMinute;
    // "2300-0100" is 1380 to 60: minute 1400 passes the first test and minute 30 the second.
    if (e.startMinute > e.endMinute) return minute >= e.startMinute || minute < e.endMinute;
    // Equal start and end make an empty range, so "0500-0500" is never on the air.
    return false;
}

bool inDateRange(const EibiEntry& e, QDate utcDate) {
    const int d = dayMonthOf(utcDate);
    const bool from = e.validFrom >= 0, to = e.validTo >= 0;
    if (from && to) {
        if (e.validFrom <= e.validTo) return d >= e.validFrom && d <= e.validTo;
        // Across the new year, 2510 to 2903 becomes 1025 to 329: 1 December (1201) passes the
        // first test, 15 January (115) the second and 1 July (701) neither.
        return d >= e.validFrom || d <= e.validTo;
    }
    if (from) return d >= e.validFrom;
    if (to) return d <= e.validTo;
    return true;
}

bool isOnAir(const EibiEntry& e, int utcMinute, QDate utcDate) {
    if (e.daySet.kind == DaySet::Other) return false;
    if (!inTimeRange(e, utcMinute)) return false;
    // A range that runs past midnight belongs to the day it started on,
    // for its weekdays and its dates: "Sa 2300-0100" is on the air early
    // on Sunday.
    const QDate day = dayrule::dayOfMoment(e.startMinute, e.endMinute, utcMinute, utcDate);
    if (!dayrule::startsOn(e.daySet, day)) return false;
    // With a Stop of 2903, a "2300-0100" entry is still on at 0030 on 30 March, because day is
    // then the 29th.
    return inDateRange(e, day);
}

bool matches(const EibiEntry& e, const EibiFilter& f) {
    if (f.lowKHz && e.kHz < *f.lowKHz) return false;
    if (f.highKHz && e.kHz > *f.highKHz) return false;
    // The minute and the date are used together; without a minute, f.date has no effect.
    if (f.minute && !isOnAir(e, *f.minute, f.date)) return false;
    // One of the three fields containing the text is enough; an empty text lets every entry
    // through.
    if (!f.text.isEmpty() && !e.station.contains(f.text, Qt::CaseInsensitive) &&
        !e.language.contains(f.text, Qt::CaseInsensitive) && !e.target.contains(f.text, Qt::CaseInsensitive))
        return false;
    return true;
}

std::vector<int> filterEntries(const EibiSchedule& s, const EibiFilter& f) {
    std::vector<int> out;
    out.reserve(s.entries.size());
    const int n = int(s.entries.size());
    for (int i = 0; i < n; ++i)
        if (matches(s.entries[size_t(i)], f)) out.push_back(i);
    return out;
}

std::optional<std::pair<double, double>> parseKHzRange(const QString& text) {
    const QStringList ends = text.trimmed().split(u'-');
    // Splitting at each dash also turns down a negative or open end: "-5-10" gives three parts,
    // and "5900-" an empty one that is no number.
    if (ends.size() != 2) return std::nullopt;
    bool okLow = false, okHigh = false;
    const double low = ends[0].trimmed().toDouble(&okLow), high = ends[1].trimmed().toDouble(&okHigh);
    // Not a number, infinite, or beyond any entry's kHz (the reader takes
    // none above MaxKHz): no range.
    if (!okLow || !okHigh || !std::isfinite(low) || !std::isfinite(high) || low < 0 || high < low || high > MaxKHz)
        return std::nullopt;
    return std::pair{low, high};
}

QString entryLine(const EibiEntry& e) {
    // The widths are minimums: a longer text is not cut but pushes the rest of its line to the
    // right.
    const QStringList cells{e.kHzText.rightJustified(8), e.timeText, e.days.leftJustified(7), e.country.leftJustified(3),
                            e.station.leftJustified(24), e.language.leftJustified(4), e.target.leftJustified(4),
                            e.remarks};
    QString line = cells.join(QStringLiteral("  "));
    while (line.endsWith(u' ')) line.chop(1);
    return line;
}

QString loadSummary(const QString& fileName, const EibiSchedule& s) {
    QString text = QStringLiteral("%1: %2 entries").arg(fileName).arg(s.entries.size());
    if (s.skipped == 1) text += QStringLiteral("; 1 line could not be read and was skipped");
    else if (s.skipped > 1) text += QStringLiteral("; %1 lines could not be read and were skipped").arg(s.skipped);
    if (s.leftOut > 0) text += QStringLiteral("; %1 lines beyond %2 entries were left out").arg(s.leftOut).arg(MaxEntries);
    if (s.otherDays == 1)
        text += QStringLiteral("; 1 entry has days no date can be told from (as \"irr\"): it is never shown on the air");
    else if (s.otherDays > 1)
        text += QStringLiteral("; %1 entries have days no date can be told from (as \"irr\"): they are never shown on the air")
                    .arg(s.otherDays);
    return text;
}

}  // namespace schedules
