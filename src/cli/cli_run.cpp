// lumivale-ctl: options with QCommandLineParser, then the commands of the
// command table. The whole line is checked first; each command then runs
// as one action through the receiver gate.
#include "cli/cli_run.h"

#include "cli/cli_command.h"
#include "common/clock.h"
#include "common/prompter.h"
#include "link/front_panel.h"
#include "link/receiver.h"
#include "link/serial_channel.h"

#include <QCommandLineParser>
#include <QJsonDocument>

#include <optional>

using namespace commands;

namespace cli {

namespace {

const QString kProgram = QStringLiteral("lumivale-ctl");

// The options after parseOptions() has checked them. An empty ltUtc means --utc-offset was not
// given; run() then takes the PC's offset.
struct Options {
    ConnectionOptions conn;
    int timeoutMs = ReceiverLink::DefaultTimeoutMs;
    std::optional<double> ltUtc;
    bool json = false;
    bool help = false;
    bool version = false;
    QStringList words;  // the commands and their words
};

// Prints records as they come: each text line, or one JSON object per
// record with the command's name.
class StreamReply final : public Reply {
public:
    // Keeps references to the stream and the link, so it must not outlive them; run() makes one
    // for each step.
    StreamReply(QTextStream& out, bool json, const QString& command, ReceiverLink& link)
        : out_(out), json_(json), command_(command), link_(link) {}
    void add(const Record& r) override {
        // What was read is printed only once no stray byte followed it.
        link_.confirmQuiet();
        if (json_) {
            // Works on a copy of the record's fields. A field already called "command" would be
            // overwritten by the insert. The compact form keeps each record on one line.
            QJsonObject o = r.fields;
            o.insert(QStringLiteral("command"), command_);
            out_ << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)) << '\n';
        } else {
            out_ << r.text << '\n';
        }
        // Flushed for each record, so a program reading through a pipe gets it at once, and
        // records already printed stand if the command fails later.
        out_.flush();
    }

private:
    QTextStream& out_;
    bool json_;
    QString command_;
    ReceiverLink& link_;
};

// Throws UsageError for an option that is not wholly a number in range.
Options parseOptions(const QStringList& arguments) {
    QCommandLineParser p;
    // A single dash counts as two: -json means --json, not the letters j, s, o and n.
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Options end at the first command: "bass -4" and "mem-fetch FILE
    // --replace" reach the command.
    p.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version(QStringLiteral("version"), QString());
    const QCommandLineOption serial(QStringLiteral("serial"), QString(), QStringLiteral("DEVICE"));
    const QCommandLineOption port(QStringLiteral("port"), QString(), QStringLiteral("N"));
    const QCommandLineOption simulate(QStringLiteral("simulate"), QString());
    const QCommandLineOption timeout(QStringLiteral("timeout"), QString(), QStringLiteral("MS"));
    const QCommandLineOption utcOffset(QStringLiteral("utc-offset"), QString(), QStringLiteral("H"));
    const QCommandLineOption json(QStringLiteral("json"), QString());
    p.addOptions({help, version, serial, port, simulate, timeout, utcOffset, json});
    // parse() takes the first entry for the program's name, so one is put in front. Unlike
    // process(), it neither prints nor exits, which leaves the message and the exit code to run().
    if (!p.parse(QStringList{kProgram} + arguments))
        throw UsageError{p.errorText() + QStringLiteral(" (see --help)")};

    Options o;
    // Help and version are only noted here. The checks below still run, so "--help --port 9" is
    // refused as a usage error.
    o.help = p.isSet(help);
    o.version = p.isSet(version);
    o.json = p.isSet(json);
    o.conn.simulate = p.isSet(simulate);
    if (p.isSet(serial)) {
        o.conn.device = p.value(serial);
        // Catches "--serial=", which the parser accepts as set with an empty value.
        if (o.conn.device.isEmpty()) throw UsageError{QStringLiteral("--serial takes a device, for example /dev/ttyUSB0")};
    }
    if (p.isSet(port)) {
        const auto v = strictInteger(p.value(port));
        if (!v || *v < 1 || *v > 4) throw UsageError{QStringLiteral("--port takes a whole number from 1 to 4")};
        o.conn.commPort = *v;
    }
    if (p.isSet(timeout)) {
        const auto v = strictInteger(p.value(timeout));
        if (!v || *v < 1 || *v > 600000)
            throw UsageError{QStringLiteral("--timeout takes milliseconds from 1 to 600000")};
        o.timeoutMs = *v;
    }
    if (p.isSet(utcOffset)) {
        // The setup dialog's LT-UTC range.
        const auto v = strictNumber(p.value(utcOffset));
        // Both ends are allowed and so are fractions, as some zones need them: 5.5 is taken, 13.5
        // is refused.
        if (!v || *v < -13 || *v > 13)
            throw UsageError{QStringLiteral("--utc-offset takes hours from -13 to 13 (local time minus UTC)")};
        o.ltUtc = *v;
    }
    o.words = p.positionalArguments();
    return o;
}

QString devicesHint() {
    return QStringLiteral("%1 to %2").arg(SerialChannel::deviceForPort(1), SerialChannel::deviceForPort(4));
}

}  // namespace

// The command list comes from the table that run() also parses with, so a command added there
// shows up here without a change. The option texts are written by hand and must be kept in step
// with parseOptions().
QString helpText() {
    const CommandTable table = cliCommandTable();
    QString h;
    QTextStream s(&h);
    s << "Usage: lumivale-ctl [OPTIONS] COMMAND [ARGS] [COMMAND [ARGS]] ...\n\n"
         "Talks to an AR7030 receiver over a serial port (1200 baud, 8N1). Options come\n"
         "first and end at the first command, so a command's own words reach it\n"
         "(bass -4, mem-fetch FILE --replace). The whole command line is checked\n"
         "before the port is opened; the commands then run in order.\n\n"
         "Options (a value also as --serial=DEVICE):\n"
         "  --serial DEVICE  the serial device, for example /dev/ttyUSB0\n"
         "  --port N         COM port 1 to 4 ("
      << devicesHint()
      << ")\n"
         "  --simulate       use the built-in simulated receiver\n"
         "  --timeout MS     how long to wait for an answer byte (default 1500)\n"
         "  --utc-offset H   local time minus UTC in hours, -13 to 13 (default: the PC's)\n"
         "  --json           print one JSON object per line instead of text\n"
         "  -h, --help       print this help\n"
         "  --version        print the version\n\n"
         "Commands:\n";
    // The usage in a column of 34, the help beside it, wrapped at 80.
    const int column = 36;
    for (const Command& c : table.commands()) {
        const QString usage = c.usage();
        QString line = QStringLiteral("  ") + usage;
        // With the two leading spaces, a usage of 33 characters makes 35 and keeps its help beside
        // it; one of 34 makes 36 and gets a line to itself.
        if (line.size() >= column) {
            s << line << '\n';
            line.clear();
        }
        for (const QString& word : c.help.split(u' ')) {
            // Only the first help word meets a line shorter than the column, and the padding takes
            // the place of a space. Later words need one space: at 70 characters a 9-letter word
            // still fits, ending at 80, and a 10-letter word wraps.
            if (line.size() < column) line = line.leftJustified(column);
            else if (line.size() + 1 + word.size() > 80) {
                s << line << '\n';
                // The new line is already as wide as the column, so the word follows without
                // another space.
                line = QString(column, u' ');
            } else {
                line += u' ';
            }
            line += word;
        }
        s << line << '\n';
    }
    s << "\nLevels are given as the grids show them: volume, squelch and ifgain\n"
         "99|80|60|40|20|0; bass and treble +8|+4|+2|0|-4|-8. Words such as on/off\n"
         "are taken in any case.\n\n"
         "Exit codes:\n"
         "  0  done\n"
         "  1  the receiver, the port or a file failed; the message says which\n"
         "  2  usage: the command line was refused and nothing was sent\n\n"
         "Examples:\n"
         "  lumivale-ctl --simulate tune 12345.67 freq\n"
         "  lumivale-ctl --simulate --json status\n"
         "  lumivale-ctl --simulate volume 60 bass -4 pbs -1.5 squelch-switch ON\n"
         "  lumivale-ctl --simulate scan 9400 9500 5 0.5 SAN_31MB.TXT --replace\n";
    s.flush();
    return h;
}

// Works in three stages: check the whole line, set up the link and context without opening the
// port, then run the steps in order. The first failure ends the run, and what earlier steps did
// stands. env.clock and env.open are used unchecked once there are steps to run, so both must be
// set; delayWaiter and gateCounts may be empty.
int run(const QStringList& arguments, QTextStream& out, QTextStream& err, const Environment& env) {
    auto usageError = [&](const QString& message) {
        err << kProgram << ": " << message << '\n';
        err.flush();
        return int(ExitUsage);
    };
    Options o;
    std::vector<CommandTable::Step> steps;
    // Kept for the whole run, since the steps refer to their commands by pointer.
    const CommandTable table = cliCommandTable();
    try {
        o = parseOptions(arguments);
        if (o.help) {
            out << helpText();
            out.flush();
            return ExitDone;
        }
        if (o.version) {
            out << kProgram << ' ' << env.version << '\n';
            out.flush();
            return ExitDone;
        }
        // An empty command line gets the same text as --help, but on stderr and with the usage
        // exit code, so a script can tell the two apart.
        if (o.words.isEmpty()) {
            err << helpText();
            err.flush();
            return ExitUsage;
        }
        steps = table.parseLine(o.words);
    } catch (const UsageError& e) {
        return usageError(e.message);
    }

    // The offset comes in seconds: 19800 / 3600.0 gives 5.5 hours. Dividing by a whole number
    // would lose the half hour.
    const Clock& clock = *env.clock;
    // Without --utc-offset, the PC's own offset from UTC.
    const double ltUtc = o.ltUtc ? *o.ltUtc : clock.now().offsetFromUtc() / 3600.0;
    o.conn.clock = &clock;
    QueuedPrompter prompter;
    FrontPanel panel;
    ReceiverLink link;
    link.setTimeoutMs(o.timeoutMs);
    if (env.delayWaiter) link.setDelayWaiter(env.delayWaiter);
    // Reports the link's byte counts from its destructor, so each return below is covered. It is
    // declared after the link and before the channel and receiver: those two are destroyed first,
    // and the link is still alive when it is read.
    struct CountsAtEnd {
        const Environment& env;
        const ReceiverLink& link;
        ~CountsAtEnd() {
            if (env.gateCounts) env.gateCounts(link.bytesOutsideGate(), link.bytesBesideHolder());
        }
    } countsAtEnd{env, link};
    std::unique_ptr<ByteChannel> channel;
    std::unique_ptr<Receiver> receiver;
    // Opens the port at the first call and returns the same receiver after that, so a line whose
    // commands never ask for it opens no port. A failed open throws CommandFailed, which the step
    // loop turns into exit code 1.
    CommandContext ctx{[&]() -> Receiver& {
                           if (!receiver) {
                               QString error;
                               channel = env.open(o.conn, &error);
                               if (!channel) throw CommandFailed{error};
                               link.setChannel(channel.get());
                               receiver = std::make_unique<Receiver>(link, panel);
                           }
                           return *receiver;
                       },
                       prompter, clock, ltUtc};

    // Counts the prompts already printed. It lives outside the lambda, so a prompt from one step
    // is not shown again after the next.
    int shown = 0;
    auto flushPrompts = [&]() {
        // Messages the cores showed: on stderr, title first.
        for (; shown < prompter.prompts.size(); ++shown) {
            const Prompt& p = prompter.prompts[shown];
            QString text = p.text;
            // Line breaks become spaces so that each prompt takes one line of stderr.
            text.replace('\n', ' ');
            err << (p.title.isEmpty() ? QString() : p.title + ": ") << text << '\n';
        }
        err.flush();
    };
    // The order matters when both streams go to one terminal: first the records already printed,
    // then the prompts, then the message that ends the run.
    auto fail = [&](const QString& message) {
        out.flush();
        flushPrompts();
        err << kProgram << ": " << message << '\n';
        err.flush();
        return int(ExitFailed);
    };

    // The receiver acknowledges no write: a line that ends in write-only
    // commands ends with the last one's read-back.
    int lastReceiverStep = -1;
    // The last match wins. Without a receiver command the index stays -1, which no step equals, so
    // nothing is read back.
    for (int i = 0; i < int(steps.size()); ++i)
        if (steps[i].command->usesReceiver) lastReceiverStep = i;

    for (int i = 0; i < int(steps.size()); ++i) {
        const Command& cmd = *steps[i].command;
        StreamReply reply(out, o.json, cmd.name, link);
        // The read-back belongs to the action, so the gate covers the write and its confirmation
        // as one. In "volume 60 bass -4" only the bass step can be confirmed. A last command that
        // reads is left out, as its own answer already shows the receiver is there.
        auto action = [&] {
            cmd.run(ctx, steps[i].args, reply);
            if (i == lastReceiverStep && !cmd.reads && cmd.confirm) cmd.confirm(ctx.receiver());
        };
        try {
            // Each receiver command is one action through the receiver
            // gate; nothing else holds it here, so it runs now.
            if (cmd.usesReceiver) {
                const GateOutcome outcome = guardReceiver(link, action);
                // Silent or garbled: the notice says which.
                if (outcome.status != GateOutcome::Done) return fail(outcome.notice);
            } else {
                action();
            }
        } catch (const CommandFailed& e) {
            return fail(e.message);
        } catch (const UsageError& e) {
            // A value only the command's files can judge (an entry number
            // beyond the schedule): a usage error, and nothing was changed.
            out.flush();
            // Prompts go out before the message, as in fail(), but this path ends with the usage
            // exit code.
            flushPrompts();
            return usageError(e.message);
        } catch (const std::exception& e) {
            // Turns any other standard exception into a message and exit code 1 instead of letting
            // it end the program. what() gives plain bytes, read here in the local encoding.
            return fail(QString::fromLocal8Bit(e.what()));
        }
        // Flushing both streams after each step keeps its records and prompts ahead of those of
        // the next.
        out.flush();
        flushPrompts();
    }
    return ExitDone;
}

}  // namespace cli
