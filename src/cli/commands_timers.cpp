// The receiver's clock: read it, set it.
#include "cli/cli_command.h"
#include "link/receiver.h"
#include "timers/rx_clock.h"

#include <QRegularExpression>

namespace {

// "HH:MM:SS" with hours 0..23 and minutes and seconds 0..59, as the clock
// takes it; anything else is a usage error and nothing is sent.
QString clockArgument(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^(\\d\\d):(\\d\\d):(\\d\\d)$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch() || m.captured(1).toInt() > 23 || m.captured(2).toInt() > 59 || m.captured(3).toInt() > 59)
        throw CliError{QStringLiteral("set-rx-clock takes a time of day HH:MM:SS (00:00:00 to 23:59:59)")};
    return text;
}

}  // namespace

void addTimersCommands(CliCommands& c) {
    c.push_back({"rx-clock", "rx-clock", "print the receiver's clock (hh:mm:ss)",
                 [](CliContext& ctx, const QStringList& a) {
                     cliExpectArgs(a, 0, 0, "rx-clock");
                     ctx.out << timers::GetRxClock(ctx.receiver().link()) << '\n';
                 }});
    c.push_back({"set-rx-clock", "set-rx-clock HH:MM:SS", "set the receiver's clock to a time of day",
                 [](CliContext& ctx, const QStringList& a) {
                     cliExpectArgs(a, 1, 1, "set-rx-clock HH:MM:SS");
                     timers::SetRxClock(ctx.receiver().link(), clockArgument(a[0]));
                 }});
}
