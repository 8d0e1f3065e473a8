/*
 * Turns the schedule's text into entries and back without losing the lines it cannot parse.
 * Reading passes each line that is not a comment through parseEntryLine, which splits it and
 * leaves the checks of the values to entryFromTexts. The lines stay in one list in file order, and
 * a line counts as an entry only while its entry is set, which is what the entry numbers rest on.
 * Writing goes through the same list, rebuilding entries with entryLine and copying the text of
 * the rest.
 */
#include "recording/schedule_file.h"

#include "common/text_file.h"

#include <QFileInfo>

namespace recsched {
namespace {

// The positions of the fields in a split line. The order must match Header and the list in
// entryLine, and FieldCount must stay last because it is the upper limit in parseEntryLine.
enum Field { FTime, FDays, FFrom, FTo, FKHz, FMode, FFilter, FStation, FLanguage, FPre, FPost, FOptions, FieldCount };

const char* Header =
    "# Recording schedule: HHMM-HHMM;days;from;to;kHz;mode;filter;station;language;pre-roll s;post-roll s;options";

// Blank lines count as comments too, so they are kept and not told as problems.
bool isComment(const QString& line) { return line.trimmed().startsWith(u'#') || line.trimmed().isEmpty(); }

}  // namespace

std::vector<ScheduleEntry> Schedule::entries() const {
    std::vector<ScheduleEntry> out;
    for (const ScheduleLine& l : lines)
        if (l.entry) out.push_back(*l.entry);
    return out;
}

int Schedule::entryCount() const {
    int n = 0;
    for (const ScheduleLine& l : lines) n += l.entry ? 1 : 0;
    return n;
}

// The number is 0 because the line comes from no file.
void Schedule::add(const ScheduleEntry& e) { lines.push_back(ScheduleLine{entryLine(e), e, QString(), 0}); }

// k counts only lines that hold an entry: with a comment, an entry, an unreadable line and an
// entry, n = 2 reaches the fourth line. An n below 1 matches nothing.
bool Schedule::replace(int n, const ScheduleEntry& e) {
    int k = 0;
    for (ScheduleLine& l : lines)
        if (l.entry && ++k == n) {
            l.entry = e;
            l.text = entryLine(e);
            return true;
        }
    return false;
}

// Later entries move down by one: after removing 2 of 3, the former 3 is number 2. The erase ends
// the iterator's use, hence the return right after it.
bool Schedule::remove(int n) {
    int k = 0;
    for (auto it = lines.begin(); it != lines.end(); ++it)
        if (it->entry && ++k == n) {
            lines.erase(it);
            return true;
        }
    return false;
}

// The numbers are those of the last read; adding or removing entries does not renumber them.
QStringList Schedule::problems() const {
    QStringList out;
    for (const ScheduleLine& l : lines)
        if (!l.problem.isEmpty()) out << QStringLiteral("line %1: %2").arg(l.number).arg(l.problem);
    return out;
}

QString entryLine(const ScheduleEntry& e) {
    const EntryTexts t = textsOf(e);
    QStringList options;
    if (e.powerOff) options << QStringLiteral("poweroff");
    if (e.receiverTimer) options << QStringLiteral("timer");
    const QStringList f{t.start + u'-' + t.end, t.days,    t.from,     t.to,      t.kHz,
                        t.mode,                 t.filter,  t.station,  t.language, t.preRoll,
                        t.postRoll,             options.join(u' ')};
    return f.join(u';');
}

std::variant<ScheduleEntry, QString> parseEntryLine(const QString& line) {
    const QStringList f = line.split(u';');
    // FStation is 7, so 8 to 12 fields pass: language, rolls and options may be left off the end.
    // A semicolon typed inside a full line's station makes a 13th field and the line is refused,
    // not read with shifted fields.
    if (f.size() < FStation + 1 || f.size() > FieldCount)
        return QStringLiteral("%1 fields where an entry has %2 to %3").arg(f.size()).arg(FStation + 1).arg(FieldCount);
    // A field left off the end reads as empty, so missing rolls take their defaults.
    auto field = [&](int i) { return i < f.size() ? f[i].trimmed() : QString(); };
    const QStringList times = field(FTime).split(u'-');
    if (times.size() != 2) return QStringLiteral("\"%1\" is not a time range HHMM-HHMM").arg(field(FTime));
    EntryTexts t;
    t.start = times[0];
    t.end = times[1];
    t.days = field(FDays);
    t.from = field(FFrom);
    t.to = field(FTo);
    t.kHz = field(FKHz);
    t.mode = field(FMode);
    t.filter = field(FFilter);
    t.station = field(FStation);
    t.language = field(FLanguage);
    t.preRoll = field(FPre);
    t.postRoll = field(FPost);
    // An unknown word refuses the whole line, which keeps its text; otherwise the next write would
    // drop the word.
    for (const QString& o : field(FOptions).split(u' ', Qt::SkipEmptyParts)) {
        if (o.compare(u"poweroff", Qt::CaseInsensitive) == 0) t.powerOff = true;
        else if (o.compare(u"timer", Qt::CaseInsensitive) == 0) t.receiverTimer = true;
        else return QStringLiteral("\"%1\" is not an option (poweroff, timer)").arg(o);
    }
    auto r = entryFromTexts(t);
    if (auto* p = std::get_if<EntryProblem>(&r)) {
        QString m = p->message;
        // A problem is shown as one line, so line breaks in the message become spaces.
        m.replace(u'\n', u' ');
        return m;
    }
    return std::get<ScheduleEntry>(r);
}

// The name is appended as it is, so the folder must end with its separator.
QString scheduleFileIn(const QString& dataFolder) {
    if (auto found = textfile::findInFolder(dataFolder, QLatin1String(ScheduleFileName))) return *found;
    return dataFolder + QLatin1String(ScheduleFileName);
}

ScheduleRead readSchedule(const QString& path) {
    ScheduleRead r;
    // A link whose target is gone does not "exist" either, but it goes on to the reader and does
    // not pass for an empty schedule.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
        r.ok = true;
        return r;
    }
    textfile::ReadLimits limits;
    limits.maxLines = MaxLines;
    limits.maxBytes = MaxFileBytes;
    const textfile::ReadResult read = textfile::readLines(path, limits);
    if (!read.ok) {
        r.error = read.error;
        return r;
    }
    // Taking only the first lines would lose the rest at the next write.
    if (read.moreLines()) {
        r.error = QStringLiteral("%1 has %2 lines, more than a schedule holds (%3); it was not read.")
                      .arg(path)
                      .arg(read.lineCount)
                      .arg(MaxLines);
        return r;
    }
    int number = 0, entries = 0;
    for (const QString& text : read.lines) {
        ++number;
        ScheduleLine l{text, std::nullopt, QString(), number};
        if (!isComment(text)) {
            auto parsed = parseEntryLine(text);
            if (auto* e = std::get_if<ScheduleEntry>(&parsed)) {
                // Entry 1001 and those after it stay as text with a problem, so they do not run
                // but are still written back.
                if (++entries > MaxEntries) l.problem = QStringLiteral("more than %1 entries").arg(MaxEntries);
                else l.entry = *e;
            } else {
                l.problem = std::get<QString>(parsed);
            }
        }
        r.schedule.lines.push_back(std::move(l));
    }
    r.ok = true;
    return r;
}

bool writeSchedule(const QString& path, const Schedule& s, QString* error) {
    QStringList out;
    // The header first, once; comments the listener wrote stay where they are.
    if (s.lines.empty() || s.lines.front().text != QLatin1String(Header)) out << QLatin1String(Header);
    // An entry is written from its values, not its old text: a line read with 8 fields comes back
    // with all 12.
    for (const ScheduleLine& l : s.lines) out << (l.entry ? entryLine(*l.entry) : l.text);
    return textfile::writeLines(path, out, error);
}

}  // namespace recsched
