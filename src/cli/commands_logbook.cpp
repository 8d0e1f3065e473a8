// Log book export from the command line: a log file written as ADIF or CSV,
// as the log window's Export writes it. Needs no receiver.
#include "cli/cli_command.h"
#include "common/clock.h"
#include "common/prompter.h"
#include "context/settings_file.h"
#include "logbook/log_export.h"
#include "logbook/log_file.h"

using namespace commands;

namespace {

void runLogExport(CommandContext& ctx, const Args& a, Reply& reply) {
    const QString in = a.text("LOGFILE"), out = a.text("OUTFILE");
    const auto format = logbook::exportFormatNamed(a.text("--format"));
    refuseOutputIsInput(in, out);
    refuseToReplace(out, a.has("--replace"), ctx.prompter, QStringLiteral("the export"));
    // The log a window would load with the largest capacity the settings allow.
    const int capacity = 30 * 1000 + 1;
    const logbook::LogReadResult read = logbook::readLogFile(in, capacity);
    if (read.status == logbook::LogReadResult::TooManyRecords)
        throw CommandFailed{QStringLiteral("the log file %1 holds %2 records, more than a log book takes (%3); "
                                           "nothing was exported")
                                .arg(in)
                                .arg(read.lineCount)
                                .arg(capacity)};
    if (read.status != logbook::LogReadResult::Ok) throw CommandFailed{read.error};
    // A log file holds Windows-1252 text, and every one of its characters
    // has an ASCII form, so an ADI file never needs a "?" here.
    QString error;
    if (!logbook::writeExport(out, *format, read.records, utcMinute(ctx.clock.now(), ctx.ltUtc), &error))
        throw CommandFailed{error};
    reply.add(Record{QStringLiteral("%1 log record(s) exported to %2").arg(read.records.size()).arg(out),
                     QJsonObject{{"records", int(read.records.size())}, {"file", out}}});
}

}  // namespace

void addLogbookCommands(CommandTable& t) {
    Command c{"log-export", "write the records of a log file as ADIF (.adi) or CSV"};
    c.args = {textArg("LOGFILE"),
              flagWithValue(QStringLiteral("--format"), wordArg(QStringLiteral("FORMAT"), {"adif", "csv"})),
              textArg("OUTFILE"), flagArg(QStringLiteral("--replace"))};
    c.validate = [](const Args& a) {
        if (!a.has("--format")) throw UsageError{QStringLiteral("log-export needs --format adif or --format csv")};
    };
    c.usesReceiver = false;
    c.run = runLogExport;
    t.add(std::move(c));
}
