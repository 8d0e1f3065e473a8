// The recording schedule from the command line: schedule add, list and
// remove on the data folder's schedule file (or a FILE given). They need
// no receiver; the whole line is checked before the file is touched, and
// a bad value changes nothing.
#include "cli/cli_command.h"
#include "common/clock.h"
#include "common/prompter.h"
#include "context/data_folder.h"
#include "recording/schedule_file.h"
#include "recording/schedule_plan.h"

#include <QDir>
#include <QJsonArray>

using namespace commands;
using namespace recsched;

namespace {

// An argument checked by one of the schedule's own box checks.
Argument checked(const QString& name, const QString& accepts, std::function<bool(const QString&)> ok) {
    Argument a;
    a.name = name;
    a.accepts = accepts;
    // The check is captured by value, since take is called long after this function has returned.
    // Only the word itself is kept, with 0 as its number: the schedule commands parse the text
    // again when they build the entry.
    a.take = [ok](const QString& w) -> std::optional<ArgValue> {
        if (!ok(w)) return std::nullopt;
        return ArgValue{w, 0, -1};
    };
    return a;
}

Command command(const char* name, const char* help) {
    Command c;
    c.name = QString::fromLatin1(name);
    c.help = QString::fromLatin1(help);
    return c;
}

// The flag's name is converted from Latin-1, so it has to stay plain ASCII or Latin-1 text.
Argument flag(const char* flag, Argument value) { return flagWithValue(QString::fromLatin1(flag), std::move(value)); }

// A flag the command cannot do without (its usage shows it without brackets).
Argument needed(const char* name, Argument value) {
    // Clearing optional changes the argument's description; the validate step of schedule add also
    // tests for each of its three needed flags by name.
    Argument a = flag(name, std::move(value));
    a.optional = false;
    return a;
}

Argument fileArg() { return optionalArg(textArg(QStringLiteral("FILE"))); }

// The schedule file: FILE, else the data folder's schedule. A data folder
// that is not there yet is made (the folder alone), as the desktop's first
// start would.
QString schedulePath(const Args& a) {
    // A FILE given is used as it stands, and the data folder is neither looked up nor made.
    if (a.has("FILE")) return a.text("FILE");
    const QString folder = datafolder::findSettings(QDir::currentPath(), datafolder::defaultDataFolder()).settings.DirPath;
    QDir().mkpath(folder);
    return scheduleFileIn(folder);
}

// Shared by add, list and remove. A file that cannot be read ends the command before anything is
// written; single unreadable lines only give warnings.
Schedule readOrFail(const QString& path, Prompter& prompter) {
    ScheduleRead r = readSchedule(path);
    if (!r.ok) throw CommandFailed{r.error};
    // Lines that cannot be read are told, never dropped: they stay in the file.
    for (const QString& p : r.schedule.problems())
        prompter.tell(QDir::toNativeSeparators(path), p, PromptIcon::Warning);
    // The schedule is a member of r, which a plain return would copy, hence the explicit move.
    return std::move(r.schedule);
}

// Used by both the validate step and runAdd, so the entry that is stored is built from the same
// texts that were checked. A new flag of schedule add has to be carried over here to reach the
// entry.
EntryTexts textsFrom(const Args& a) {
    EntryTexts t;
    t.start = a.text("--start");
    t.end = a.text("--end");
    t.days = a.text("--days");
    t.from = a.text("--from");
    t.to = a.text("--to");
    t.kHz = a.text("--khz");
    t.mode = a.text("--mode");
    t.filter = a.text("--filter");
    t.station = a.text("--station");
    t.language = a.text("--language");
    t.preRoll = a.text("--pre-roll");
    t.postRoll = a.text("--post-roll");
    t.powerOff = a.has("--power-off");
    t.receiverTimer = a.has("--timer");
    return t;
}

// The clock's time is brought to UTC with the context's ltUtc, because the schedule's times and
// dates are UTC.
QDateTime nowUtc(const CommandContext& ctx) { return utcMoment(ctx.clock.now(), ctx.ltUtc); }

// The span the editor and the command line look at for conflicts: two
// weeks from today, or from the entry's first day when that is later.
std::pair<QDateTime, QDateTime> conflictSpan(const ScheduleEntry& e, const QDateTime& now) {
    QDateTime from = now;
    // An entry that begins today or earlier keeps now as its start, as today's midnight is not
    // later than now. One that begins in 30 days is looked at from day 30 to day 44.
    if (e.from.isValid() && QDateTime(e.from, QTime(0, 0), Qt::UTC) > from) from = QDateTime(e.from, QTime(0, 0), Qt::UTC);
    return {from, from.addDays(14)};
}

void runAdd(CommandContext& ctx, const Args& a, Reply& reply) {
    const QString path = schedulePath(a);
    Schedule s = readOrFail(path, ctx.prompter);
    // std::get throws if the variant holds an EntryProblem. The command's validate step has
    // already refused such texts, so that step must stay in front of this one.
    const ScheduleEntry e = std::get<ScheduleEntry>(entryFromTexts(textsFrom(a)));
    // The limit depends on the file's content, so it can be tested only after reading. A schedule
    // that already holds MaxEntries is left unchanged.
    if (s.entryCount() >= MaxEntries) throw CommandFailed{QStringLiteral("the schedule holds %1 entries, as many as it takes").arg(MaxEntries)};
    s.add(e);
    QString error;
    // The entry is saved before conflicts are looked for: a conflict is reported and does not keep
    // the entry out.
    if (!writeSchedule(path, s, &error)) throw CommandFailed{error};
    const std::vector<ScheduleEntry> entries = s.entries();
    // The new entry is taken to be the last one. Indexes count from 0 and the numbers shown from
    // 1, so with three entries present the new one has index 3 and is told as entry 4.
    const int index = int(entries.size()) - 1;
    const auto [from, to] = conflictSpan(e, nowUtc(ctx));
    const std::vector<int> others = conflictingEntries(entries, index, from, to);
    QString text = QStringLiteral("added entry %1: %2").arg(index + 1).arg(describe(e));
    QJsonArray conflicts;
    for (const int o : others) conflicts.append(o + 1);
    if (!others.empty()) text += QStringLiteral("\nconflict: ") + conflictText(entries, index, others);
    reply.add(Record{text, QJsonObject{{"entry", index + 1}, {"line", entryLine(e)}, {"conflicts", conflicts}, {"file", path}}});
}

void runList(CommandContext& ctx, const Args& a, Reply& reply) {
    const QString path = schedulePath(a);
    const Schedule s = readOrFail(path, ctx.prompter);
    const std::vector<ScheduleEntry> entries = s.entries();
    const int days = a.has("--days") ? a.integer("--days") : 7;
    const QDateTime now = nowUtc(ctx);
    // The span starts at this moment, not at midnight: with the default of 7 it ends at the same
    // time of day a week later.
    for (const PlannedRun& r : planRuns(entries, now, now.addDays(days))) {
        const ScheduleEntry& e = entries[size_t(r.entry)];
        // All five values go into one arg() call, so a "%1" inside a station's text is not taken
        // for a placeholder. The frequency is padded to 8 characters to keep the columns in line,
        // and trimmed() drops the blanks left by an empty station.
        QString text = QStringLiteral("%1  %2-%3  %4 kHz  %5")
                           .arg(r.day.toString(QStringLiteral("yyyy-MM-dd")), r.start.toString(QStringLiteral("hhmm")),
                                r.end.toString(QStringLiteral("hhmm")), kHzText(e.kHz).rightJustified(8), e.station)
                           .trimmed();
        text += QStringLiteral("  (entry %1)").arg(r.entry + 1);
        // Three cases: a skipped run is not recorded at all, a run with conflictWith of 0 or more
        // starts late, and a negative value means no conflict. conflictWith is an index, so 1 is
        // shown as entry 2.
        if (r.skipped) text += QStringLiteral("  CONFLICT: skipped, entry %1 records then").arg(r.conflictWith + 1);
        else if (r.conflictWith >= 0)
            text += QStringLiteral("  CONFLICT: from %1, after entry %2").arg(r.recordFrom.toString(QStringLiteral("hh:mm:ss")))
                        .arg(r.conflictWith + 1);
        // start and end are the run's own times, while record_from and record_to give the span
        // that is recorded. conflict_with is null without a conflict, so a reader need not know
        // the negative index.
        QJsonObject f{{"date", r.day.toString(QStringLiteral("yyyy-MM-dd"))},
                      {"start", r.start.toString(QStringLiteral("hhmm"))},
                      {"end", r.end.toString(QStringLiteral("hhmm"))},
                      {"khz", e.kHz},
                      {"station", e.station},
                      {"entry", r.entry + 1},
                      {"record_from", r.recordFrom.toString(Qt::ISODate)},
                      {"record_to", r.recordTo.toString(Qt::ISODate)},
                      {"skipped", r.skipped},
                      {"conflict_with", r.conflictWith >= 0 ? QJsonValue(r.conflictWith + 1) : QJsonValue(QJsonValue::Null)}};
        reply.add(Record{text, f});
    }
}

void runRemove(CommandContext& ctx, const Args& a, Reply& reply) {
    const QString path = schedulePath(a);
    Schedule s = readOrFail(path, ctx.prompter);
    const int n = a.integer("N");
    const std::vector<ScheduleEntry> entries = s.entries();
    // The argument's own range ends at MaxEntries; how many entries there really are is known only
    // now. A number past the end is refused as a usage error before anything is removed or
    // written.
    if (n > int(entries.size()))
        throw UsageError{entries.empty() ? QStringLiteral("schedule remove: the schedule has no entries")
                                         : QStringLiteral("schedule remove N takes an entry number from 1 to %1")
                                               .arg(entries.size())};
    // Copied before the removal, because the reply still describes the entry. Its lower bound
    // holds since N starts at 1, which makes the index at least 0.
    const ScheduleEntry gone = entries[size_t(n - 1)];
    s.remove(n);
    QString error;
    // The reply comes after the write, so a removal is reported only once it has been saved.
    if (!writeSchedule(path, s, &error)) throw CommandFailed{error};
    reply.add(Record{QStringLiteral("removed entry %1: %2").arg(n).arg(describe(gone)),
                     QJsonObject{{"removed", n}, {"line", entryLine(gone)}, {"file", path}}});
}

}  // namespace

void addRecordingScheduleCommands(CommandTable& t) {
    {
        Command c = command("schedule add", "add an entry to the recording schedule (FILE: the data folder's RECSCHED.TXT); "
                                  "--days as EiBi writes them (Mo-Fr, 1245, Sa-Mo), daily without; a conflict "
                                  "with another entry is told");
        // Each check here sees one word alone; how the values fit together is left to validate.
        // The flag passed to parseClock sets the two times apart: 2400 is accepted as an end but
        // not as a start.
        c.args = {
            needed("--start", checked("HHMM", "a UTC time hhmm, 0000 to 2359",
                                    [](const QString& w) { return parseClock(w, false).has_value(); })),
            needed("--end", checked("HHMM", "a UTC time hhmm, 0000 to 2400",
                                  [](const QString& w) { return parseClock(w, true).has_value(); })),
            flag("--days", checked("RULE", "days as EiBi writes them: Mo-Fr, Sa,Su, 1245, Sa-Mo",
                                   [](const QString& w) { return parseDayRule(w).has_value(); })),
            flag("--from", checked("YYYY-MM-DD", "a date YYYY-MM-DD",
                                   [](const QString& w) { return parseDate(w).has_value(); })),
            flag("--to", checked("YYYY-MM-DD", "a date YYYY-MM-DD",
                                 [](const QString& w) { return parseDate(w).has_value(); })),
            needed("--khz", checked("KHZ", "a frequency in kHz from 10 to 32016",
                                  [](const QString& w) { return parseKHz(w).has_value(); })),
            flag("--mode", checked("NAME", "a mode: AM, Syn, NFM, Data, CW, LSB or USB",
                                   [](const QString& w) { return parseMode(w).has_value(); })),
            flag("--filter", integerArg(QStringLiteral("N"), 1, 6)),
            flag("--station", textArg(QStringLiteral("TEXT"))),
            flag("--language", textArg(QStringLiteral("TEXT"))),
            flag("--pre-roll", integerArg(QStringLiteral("S"), 0, MaxRollS)),
            flag("--post-roll", integerArg(QStringLiteral("S"), 0, MaxRollS)),
            flagArg(QStringLiteral("--power-off")),
            flagArg(QStringLiteral("--timer")),
            fileArg(),
        };
        // The missing flags are looked for first, so that a short command line gets the message
        // naming all three and not a complaint about one empty box.
        c.validate = [](const Args& a) {
            for (const char* needed : {"--start", "--end", "--khz"})
                if (!a.has(QString::fromLatin1(needed)))
                    throw UsageError{QStringLiteral("schedule add needs --start HHMM, --end HHMM and --khz KHZ")};
            // The same checks the entry editor makes, across the boxes too.
            const auto r = entryFromTexts(textsFrom(a));
            if (const auto* p = std::get_if<EntryProblem>(&r)) {
                QString m = p->message;
                // The problem's message may span several lines; it is joined into one for the
                // command line.
                m.replace(u'\n', u' ');
                throw UsageError{QStringLiteral("schedule add: ") + m};
            }
        };
        c.usesReceiver = false;
        c.run = runAdd;
        t.add(std::move(c));
    }
    {
        Command c = command("schedule list", "the runs of the next N days (default 7) of the recording schedule, one a line "
                                   "with UTC date, start, end, kHz and station; conflicts marked");
        // The range is checked with the argument, so runList gets 1 to 366 days or falls back to
        // 7.
        c.args = {flag("--days", integerArg(QStringLiteral("N"), 1, 366)), fileArg()};
        c.usesReceiver = false;
        c.run = runList;
        t.add(std::move(c));
    }
    {
        Command c = command("schedule remove", "remove entry N (as schedule list numbers them) from the recording schedule");
        // N comes before the optional FILE, and its lower limit of 1 is what runRemove relies on
        // when it subtracts 1.
        c.args = {integerArg(QStringLiteral("N"), 1, MaxEntries), fileArg()};
        c.usesReceiver = false;
        c.run = runRemove;
        t.add(std::move(c));
    }
}
