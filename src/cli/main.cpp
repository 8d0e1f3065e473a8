// lumivale-ctl: runs receiver operations and file conversions from the
// command line, several commands in one call, in order.
#include "cli/cli_command.h"
#include "common/clock.h"
#include "common/numtext.h"
#include "common/prompter.h"
#include "link/connection.h"
#include "link/front_panel.h"
#include "link/receiver.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>
#include <memory>

QString SerialChannel_devicesHint();

namespace {

CliCommands allCommands() {
    CliCommands c;
    addLinkCommands(c);
    addStationCommands(c);
    addSpectrumCommands(c);
    addSettingsCommands(c);
    addTrackingCommands(c);
    addMemoryCommands(c);
    addTimersCommands(c);
    addServeCommands(c);
    return c;
}

void printHelp(QTextStream& out, const CliCommands& commands) {
    out << "Usage: lumivale-ctl [--serial DEVICE | --port N | --simulate] [--timeout MS]\n"
           "                    [--utc-offset H] COMMAND [ARGS] [COMMAND [ARGS]] ...\n\n"
           "Talks to an AR7030 receiver over a serial port (1200 baud, 8N1).\n"
           "  --serial DEVICE  the serial device, for example /dev/ttyUSB0\n"
           "  --port N         COM port 1 to 4 (" << SerialChannel_devicesHint() << ")\n"
           "  --simulate       use the built-in simulated receiver\n"
           "  --timeout MS     how long to wait for an answer byte (default 1500)\n"
           "  --utc-offset H   local time minus UTC in hours, for file headers\n\n"
           "Commands:\n";
    for (const auto& cmd : commands) out << "  " << cmd.usage.leftJustified(34) << cmd.help << '\n';
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const CliCommands commands = allCommands();
    auto findCommand = [&](const QString& name) -> const CliCommand* {
        for (const auto& c : commands)
            if (c.name == name) return &c;
        return nullptr;
    };

    QStringList args = app.arguments().mid(1);
    ConnectionOptions conn;
    int timeoutMs = ReceiverLink::DefaultTimeoutMs;
    double ltUtc = 0;
    int i = 0;
    auto optionValue = [&](const QString& opt) -> QString {
        if (i + 1 >= args.size()) {
            err << "lumivale-ctl: " << opt << " needs a value\n";
            err.flush();
            std::exit(2);
        }
        return args[++i];
    };
    for (; i < args.size() && args[i].startsWith("--"); ++i) {
        const QString& a = args[i];
        if (a == "--help" || a == "-h") {
            printHelp(out, commands);
            return 0;
        } else if (a == "--simulate") {
            conn.simulate = true;
        } else if (a == "--serial") {
            conn.device = optionValue(a);
        } else if (a == "--port") {
            bool ok = false;
            conn.commPort = optionValue(a).toInt(&ok);
            if (!ok || conn.commPort < 1 || conn.commPort > 4) {
                err << "lumivale-ctl: --port takes 1 to 4\n";
                return 2;
            }
        } else if (a == "--timeout") {
            bool ok = false;
            timeoutMs = optionValue(a).toInt(&ok);
            if (!ok || timeoutMs < 1) {
                err << "lumivale-ctl: --timeout takes a number of milliseconds\n";
                return 2;
            }
        } else if (a == "--utc-offset") {
            bool ok = false;
            ltUtc = optionValue(a).toDouble(&ok);
            if (!ok) {
                err << "lumivale-ctl: --utc-offset takes a number of hours\n";
                return 2;
            }
        } else {
            err << "lumivale-ctl: unknown option " << a << " (see --help)\n";
            return 2;
        }
    }
    if (i >= args.size()) {
        printHelp(err, commands);
        return 2;
    }

    // Split the rest into commands: each command takes the words up to the
    // next command name.
    struct Step {
        const CliCommand* cmd;
        QStringList args;
    };
    QList<Step> steps;
    for (; i < args.size(); ++i) {
        if (const CliCommand* c = findCommand(args[i])) {
            steps.append(Step{c, QStringList()});
        } else if (steps.isEmpty()) {
            err << "lumivale-ctl: unknown command " << args[i] << " (see --help)\n";
            return 2;
        } else {
            steps.last().args << args[i];
        }
    }

    SystemClock clock;
    conn.clock = &clock;
    ScriptedPrompter prompter;
    FrontPanel panel;
    ReceiverLink link;
    link.setTimeoutMs(timeoutMs);
    std::unique_ptr<ByteChannel> channel;
    std::unique_ptr<Receiver> receiver;
    CliContext ctx{out, err,
                   [&]() -> Receiver& {
                       if (!receiver) {
                           QString error;
                           channel = openConnection(conn, &error);
                           if (!channel) throw CliError{error};
                           link.setChannel(channel.get());
                           receiver = std::make_unique<Receiver>(link, panel);
                       }
                       return *receiver;
                   },
                   prompter, clock, ltUtc};

    int shown = 0;
    auto flushPrompts = [&]() {
        // Messages the cores showed: on stderr, title first.
        for (; shown < prompter.prompts.size(); ++shown) {
            const Prompt& p = prompter.prompts[shown];
            QString text = p.text;
            text.replace('\n', ' ');
            err << (p.title.isEmpty() ? QString() : p.title + ": ") << text << '\n';
        }
    };
    for (const Step& s : steps) {
        try {
            s.cmd->run(ctx, s.args);
            out.flush();
            flushPrompts();
        } catch (const CliError& e) {
            out.flush();
            flushPrompts();
            err << "lumivale-ctl: " << e.message << '\n';
            return 1;
        } catch (const ReceiverSilent&) {
            out.flush();
            err << "lumivale-ctl: " << receiverSilentMessage() << '\n';
            return 1;
        }
    }
    return 0;
}
