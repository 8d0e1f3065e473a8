/*
 * Turns the texts of a schedule entry into checked values and back, and works out when an entry
 * runs. entryFromTexts calls a small parser per field; the parsers return nothing on bad input,
 * and the first failure becomes a problem naming its box and the reason. textsOf does the reverse
 * for editing. Times are minutes of the UTC day, and runStart and runEnd put them on a given date,
 * with an end before the start falling on the next day.
 */
#include "recording/schedule_entry.h"

#include "common/numtext.h"
#include "common/text_file.h"
#include "link/receiver.h"
#include "link/tables.h"

#include <QRegularExpression>
#include <cmath>

namespace recsched {

// An end not after the start lies on the next day: 2300 to 0100 is 1440 - 1380 + 60 = 120 minutes.
// 2300 to 2400 and 2300 to 0000 both give 60. Equal times would give 1440, but entryFromTexts
// refuses them.
int ScheduleEntry::durationMinutes() const {
    if (endMinute > startMinute) return endMinute - startMinute;
    return 1440 - startMinute + endMinute;
}

// day is the day of the start, and both dates count as running days; a run that begins on the last
// date may still end after midnight.
bool runsOn(const ScheduleEntry& e, QDate day) {
    if (!dayrule::startsOn(e.daySet, day)) return false;
    if (e.from.isValid() && day < e.from) return false;
    if (e.to.isValid() && day > e.to) return false;
    return true;
}

QDateTime runStart(const ScheduleEntry& e, QDate day) {
    return QDateTime(day, QTime(0, 0), Qt::UTC).addSecs(qint64(e.startMinute) * 60);
}

// Adds the duration to the start, so a run over midnight ends on the following date without a
// special case.
QDateTime runEnd(const ScheduleEntry& e, QDate day) {
    return runStart(e, day).addSecs(qint64(e.durationMinutes()) * 60);
}

// Four digits are needed, so 930 is refused and 0930 gives 9 * 60 + 30 = 570. 2400 becomes 1440
// only where allow2400 is set, which entryFromTexts does for the end alone.
std::optional<int> parseClock(const QString& hhmm, bool allow2400) {
    static const QRegularExpression form(QStringLiteral("^\\d{4}$"));
    const QString t = hhmm.trimmed();
    if (!form.match(t).hasMatch()) return std::nullopt;
    const int h = t.left(2).toInt(), m = t.right(2).toInt();
    if (m > 59) return std::nullopt;
    if (h == 24 && m == 0 && allow2400) return 1440;
    if (h > 23) return std::nullopt;
    return h * 60 + m;
}

std::optional<dayrule::DaySet> parseDayRule(const QString& days) {
    const dayrule::DaySet d = dayrule::parseDays(days);
    // "irr" or "alt" name no dates a run could start on.
    if (d.kind == dayrule::DaySet::Other || (d.kind == dayrule::DaySet::Weekdays && d.mask == 0)) return std::nullopt;
    return d;
}

std::optional<QDate> parseDate(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QString t = text.trimmed();
    if (!form.match(t).hasMatch()) return std::nullopt;
    // The pattern fixes the widths and this step checks the calendar, so 30 February fits the form
    // and is still refused.
    const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) return std::nullopt;
    return d;
}

// The pattern lets through 9400, 9400.5, 9400. and .5 but no sign, exponent or comma; whether the
// receiver tunes the value is decided afterwards by InTunableRange.
std::optional<double> parseKHz(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^(\\d+(\\.\\d*)?|\\.\\d+)$"));
    const QString t = text.trimmed();
    if (!form.match(t).hasMatch()) return std::nullopt;
    const double v = t.toDouble();
    if (!std::isfinite(v) || !Receiver::InTunableRange(v)) return std::nullopt;
    return v;
}

std::optional<int> parseMode(const QString& text) {
    const QString t = text.trimmed();
    for (int m = 1; m <= 7; ++m)
        if (t.compare(tables::ModeName(m), Qt::CaseInsensitive) == 0 || t == QString::number(m)) return m;
    // The names listeners also use for the same modes.
    if (t.compare(u"SAM", Qt::CaseInsensitive) == 0 || t.compare(u"Sync", Qt::CaseInsensitive) == 0) return 2;
    if (t.compare(u"FM", Qt::CaseInsensitive) == 0) return 3;
    return std::nullopt;
}

QString modeName(int mode) { return tables::ModeName(mode); }

namespace {

// At most four digits, so toInt cannot overflow; a sign or a decimal point fails the pattern.
std::optional<int> parseSmall(const QString& text, int low, int high) {
    static const QRegularExpression form(QStringLiteral("^\\d{1,4}$"));
    const QString t = text.trimmed();
    if (!form.match(t).hasMatch()) return std::nullopt;
    const int v = t.toInt();
    if (v < low || v > high) return std::nullopt;
    return v;
}

// The three texts go into one arg call, which fills all places at once, so a typed "%1" is shown
// as it is.
EntryProblem problem(EntryProblem::Box box, const QString& typed, const QString& what) {
    return {box, QStringLiteral("\"%1\": \"%2\" %3").arg(boxLabel(box), typed, what)};
}

// A text the schedule file can hold: one line, no field separator, the
// file's code page.
std::optional<QString> textProblem(const QString& t, int maxChars) {
    if (t.size() > maxChars) return QStringLiteral("is longer than %1 characters.").arg(maxChars);
    if (t.contains(u';') || t.contains(u'\n') || t.contains(u'\r') || t.contains(u'\t'))
        return QStringLiteral("holds a \";\", a tab or a line end, which the schedule file cannot keep.");
    if (!textfile::encodable(t))
        return QStringLiteral("holds characters the schedule file cannot keep: %1").arg(textfile::unencodable(t));
    return std::nullopt;
}

}  // namespace

QString boxLabel(EntryProblem::Box box) {
    switch (box) {
    case EntryProblem::Start: return QStringLiteral("Start (UTC, hhmm)");
    case EntryProblem::End: return QStringLiteral("End (UTC, hhmm)");
    case EntryProblem::Days: return QStringLiteral("Days");
    case EntryProblem::From: return QStringLiteral("From (yyyy-mm-dd)");
    case EntryProblem::To: return QStringLiteral("To (yyyy-mm-dd)");
    case EntryProblem::KHz: return QStringLiteral("Frequency (kHz)");
    case EntryProblem::Mode: return QStringLiteral("Mode");
    case EntryProblem::Filter: return QStringLiteral("Filter");
    case EntryProblem::Station: return QStringLiteral("Station");
    case EntryProblem::Language: return QStringLiteral("Language");
    case EntryProblem::PreRoll: return QStringLiteral("Pre-roll (s)");
    case EntryProblem::PostRoll: return QStringLiteral("Post-roll (s)");
    // A wrong pair of dates is reported under the To box, the one the editor puts the focus in.
    case EntryProblem::Dates: return QStringLiteral("To (yyyy-mm-dd)");
    }
    return QString();
}

// Checks the fields in a fixed order and stops at the first problem, so one call reports one box.
// Optional fields left empty keep the value a new ScheduleEntry starts with.
std::variant<ScheduleEntry, EntryProblem> entryFromTexts(const EntryTexts& t) {
    using P = EntryProblem;
    ScheduleEntry e;
    const auto start = parseClock(t.start, false);
    if (!start) return problem(P::Start, t.start, QStringLiteral("is not a time.\nType hhmm from 0000 to 2359."));
    const auto end = parseClock(t.end, true);
    if (!end) return problem(P::End, t.end, QStringLiteral("is not a time.\nType hhmm from 0000 to 2400."));
    // 0000 to 2400 passes here as 0 and 1440, so a whole day can be recorded, while 0000 to 0000
    // is refused.
    if (*end == *start)
        return problem(P::End, t.end, QStringLiteral("is the start time.\nA recording needs at least one minute."));
    e.startMinute = *start;
    e.endMinute = *end;

    const auto days = parseDayRule(t.days);
    if (!days)
        return problem(P::Days, t.days,
                       QStringLiteral("is not a day rule.\nLeave it empty for every day, or type days as EiBi "
                                      "writes them: Mo-Fr, Sa,Su, 1245, Sa-Mo."));
    // Both forms are kept: the typed text for textsOf and describe, the parsed set for runsOn.
    e.days = t.days.trimmed();
    e.daySet = *days;

    if (!t.from.trimmed().isEmpty()) {
        const auto d = parseDate(t.from);
        if (!d) return problem(P::From, t.from, QStringLiteral("is not a date.\nType yyyy-mm-dd or leave it empty."));
        e.from = *d;
    }
    if (!t.to.trimmed().isEmpty()) {
        const auto d = parseDate(t.to);
        if (!d) return problem(P::To, t.to, QStringLiteral("is not a date.\nType yyyy-mm-dd or leave it empty."));
        e.to = *d;
    }
    // Equal dates pass and leave a single possible start day.
    if (e.from.isValid() && e.to.isValid() && e.to < e.from)
        return problem(P::Dates, t.to, QStringLiteral("is before the first date (%1).").arg(t.from.trimmed()));

    const auto kHz = parseKHz(t.kHz);
    if (!kHz)
        return problem(P::KHz, t.kHz,
                       QStringLiteral("is not a frequency the receiver tunes.\nType kHz from %1 to %2.")
                           .arg(Receiver::MinKHz)
                           .arg(Receiver::MaxKHz));
    e.kHz = *kHz;

    if (!t.mode.trimmed().isEmpty()) {
        const auto m = parseMode(t.mode);
        if (!m)
            return problem(P::Mode, t.mode,
                           QStringLiteral("is not a mode.\nChoose AM, Syn, NFM, Data, CW, LSB or USB, or leave "
                                          "it empty to keep the receiver's mode."));
        e.mode = *m;
    }
    if (!t.filter.trimmed().isEmpty()) {
        const auto f = parseSmall(t.filter, 1, 6);
        if (!f) return problem(P::Filter, t.filter, QStringLiteral("is not a filter.\nType 1 to 6 or leave it empty."));
        e.filter = *f;
    }
    e.station = t.station.trimmed();
    // Measured after trimming, so blanks at the ends do not count toward the limit.
    if (const auto why = textProblem(e.station, MaxStationChars)) return problem(P::Station, e.station, *why);
    e.language = t.language.trimmed();
    if (const auto why = textProblem(e.language, MaxLanguageChars)) return problem(P::Language, e.language, *why);

    const QString rollHint = QStringLiteral("is not a number of seconds.\nType 0 to %1, or leave it empty for %2.");
    // A typed 0 means no pre-roll and differs from an empty box, which keeps the default.
    if (!t.preRoll.trimmed().isEmpty()) {
        const auto s = parseSmall(t.preRoll, 0, MaxRollS);
        if (!s) return problem(P::PreRoll, t.preRoll, rollHint.arg(MaxRollS).arg(DefaultPreRollS));
        e.preRollS = *s;
    }
    if (!t.postRoll.trimmed().isEmpty()) {
        const auto s = parseSmall(t.postRoll, 0, MaxRollS);
        if (!s) return problem(P::PostRoll, t.postRoll, rollHint.arg(MaxRollS).arg(DefaultPostRollS));
        e.postRollS = *s;
    }
    e.powerOff = t.powerOff;
    e.receiverTimer = t.receiverTimer;
    return e;
}

EntryTexts textsOf(const ScheduleEntry& e) {
    EntryTexts t;
    t.start = clockText(e.startMinute);
    t.end = clockText(e.endMinute);
    t.days = e.days;
    if (e.from.isValid()) t.from = e.from.toString(QStringLiteral("yyyy-MM-dd"));
    if (e.to.isValid()) t.to = e.to.toString(QStringLiteral("yyyy-MM-dd"));
    t.kHz = kHzText(e.kHz);
    t.mode = modeName(e.mode);
    if (e.filter > 0) t.filter = QString::number(e.filter);
    t.station = e.station;
    t.language = e.language;
    t.preRoll = QString::number(e.preRollS);
    t.postRoll = QString::number(e.postRollS);
    t.powerOff = e.powerOff;
    t.receiverTimer = e.receiverTimer;
    return t;
}

// 570 gives 0930, and 1440 gives 2400, which parseClock reads back for an end.
QString clockText(int minute) {
    return QStringLiteral("%1%2").arg(minute / 60, 2, 10, QLatin1Char('0')).arg(minute % 60, 2, 10, QLatin1Char('0'));
}

QString kHzText(double kHz) { return numtext::plain(kHz).trimmed(); }

QString describe(const ScheduleEntry& e) {
    QStringList parts{kHzText(e.kHz) + QStringLiteral(" kHz"), clockText(e.startMinute) + u'-' + clockText(e.endMinute)};
    // No day text means every day, so the line says daily.
    parts << (e.days.isEmpty() ? QStringLiteral("daily") : e.days);
    if (!e.station.isEmpty()) parts << e.station;
    return parts.join(u' ');
}

// Takes the clock reading alone and drops its time zone, then subtracts ltUtc, the hours local
// time is ahead of UTC: 14:30 at 5.5 loses 19800 s and gives 09:00. A negative offset adds time
// instead.
QDateTime utcMoment(const QDateTime& localNow, double ltUtc) {
    const QDateTime wall(localNow.date(), localNow.time(), Qt::UTC);
    return wall.addSecs(-std::llround(3600.0 * ltUtc));
}

}  // namespace recsched
