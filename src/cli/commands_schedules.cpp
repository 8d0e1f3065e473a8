// EiBi schedules from the command line: the entries of a season file on the
// air at a UTC time and date (all of them without a time), one a line.
// They need no receiver.
#include "cli/cli_command.h"
#include "common/clock.h"
#include "common/prompter.h"
#include "schedules/eibi_schedule.h"

using namespace commands;

namespace {

// The ArgValue keeps the word and, as its number, the minute the parser gave; runEibi later reads
// that number with a.integer("--at") and doesn't parse the text again.
Argument timeArg() {
    return {QStringLiteral("HHMM"), QStringLiteral("a UTC time hhmm, 0000 to 2359"),
            [](const QString& w) -> std::optional<ArgValue> {
                const auto m = schedules::parseMinuteOfDay(w);
                // The length is tested apart from the parser, so a time must be written with all
                // four digits: 0930, not 930.
                if (!m || w.size() != 4) return std::nullopt;
                return ArgValue{w, double(*m), -1};
            }};
}

// Only checks the word: the number stays 0 and runEibi parses the text again, so both places must
// use the same format string.
Argument dateArg() {
    return {QStringLiteral("YYYY-MM-DD"), QStringLiteral("a date YYYY-MM-DD"),
            [](const QString& w) -> std::optional<ArgValue> {
                // An impossible day gives an invalid QDate and is refused too: 2024-02-29 passes,
                // 2023-02-29 does not.
                if (!QDate::fromString(w, QStringLiteral("yyyy-MM-dd")).isValid()) return std::nullopt;
                return ArgValue{w, 0, -1};
            }};
}

// Accepts just what parseKHzRange accepts, and runEibi relies on that when it parses the word a
// second time.
Argument rangeArg() {
    return {QStringLiteral("LOW-HIGH"), QStringLiteral("a kHz range LOW-HIGH, LOW not above HIGH"),
            [](const QString& w) -> std::optional<ArgValue> {
                if (!schedules::parseKHzRange(w)) return std::nullopt;
                return ArgValue{w, 0, -1};
            }};
}

void runEibi(CommandContext& ctx, const Args& a, Reply& reply) {
    const QString file = a.text("FILE");
    const schedules::EibiRead read = schedules::readEibiFile(file);
    if (!read.ok) throw CommandFailed{read.error};
    if (read.schedule.worthTelling())
        // The summary names the file itself.
        ctx.prompter.tell(QString(), schedules::loadSummary(file, read.schedule), PromptIcon::Warning);

    schedules::EibiFilter f;
    // Without --date the day comes from the clock moved to UTC by ctx.ltUtc, so around midnight it
    // can differ from the local date.
    if (a.has("--date")) f.date = QDate::fromString(a.text("--date"), QStringLiteral("yyyy-MM-dd"));
    else f.date = utcMinute(ctx.clock.now(), ctx.ltUtc).date();
    if (a.has("--at")) f.minute = a.integer("--at");
    if (a.has("--khz")) {
        // Dereferenced below without a test, because rangeArg has already run this parser on the
        // same word.
        const auto range = schedules::parseKHzRange(a.text("--khz"));
        f.lowKHz = range->first;
        f.highKHz = range->second;
    }
    // The filter returns indexes into read.schedule.entries, not copies, so the schedule must stay
    // unchanged while the loop runs.
    for (const int i : schedules::filterEntries(read.schedule, f)) {
        const schedules::EibiEntry& e = read.schedule.entries[size_t(i)];
        reply.add(Record{schedules::entryLine(e),
                         QJsonObject{{"khz", e.kHz},
                                     {"time", e.timeText},
                                     {"days", e.days},
                                     {"country", e.country},
                                     {"station", e.station},
                                     {"language", e.language},
                                     {"target", e.target},
                                     {"remarks", e.remarks},
                                     {"start", e.startText},
                                     {"stop", e.stopText}}});
    }
}

}  // namespace

void addScheduleCommands(CommandTable& t) {
    Command c{"eibi", "print the entries of an EiBi schedule on the air at --at HHMM UTC (all without it), "
                      "on --date (default today, UTC), within --khz LOW-HIGH"};
    c.args = {textArg("FILE"), flagWithValue(QStringLiteral("--at"), timeArg()),
              flagWithValue(QStringLiteral("--date"), dateArg()), flagWithValue(QStringLiteral("--khz"), rangeArg())};
    c.usesReceiver = false;
    c.run = runEibi;
    t.add(std::move(c));
}
