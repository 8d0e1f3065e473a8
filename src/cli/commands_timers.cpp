// The receiver's clock: read it, set it.
#include "cli/cli_command.h"
#include "link/receiver.h"
#include "timers/rx_clock.h"

#include <QRegularExpression>

using namespace commands;

namespace {

// "HH:MM:SS" with hours 0..23 and minutes and seconds 0..59, as the clock
// takes it, or "now" (any case): the PC's UTC when the command runs.
Argument clockArg() {
    Argument a{QStringLiteral("TIME"), QStringLiteral("a time of day HH:MM:SS (00:00:00 to 23:59:59) or now"),
              [](const QString& w) -> std::optional<ArgValue> {
                  if (w.compare(QLatin1String("now"), Qt::CaseInsensitive) == 0)
                      return ArgValue{QStringLiteral("now"), 0, 1};
                  static const QRegularExpression form(QStringLiteral("^(\\d\\d):(\\d\\d):(\\d\\d)$"));
                  const QRegularExpressionMatch m = form.match(w);
                  if (!m.hasMatch() || m.captured(1).toInt() > 23 || m.captured(2).toInt() > 59 ||
                      m.captured(3).toInt() > 59)
                      return std::nullopt;
                  return ArgValue{w, 0, 0};
              }};
    a.usageName = QStringLiteral("HH:MM:SS|now");
    return a;
}

}  // namespace

void addTimersCommands(CommandTable& t) {
    {
        Command c{"rx-clock", "print the receiver's clock (hh:mm:ss)"};
        c.reads = true;
        c.run = [](CommandContext& ctx, const Args&, Reply& reply) {
            const QString text = timers::GetRxClock(ctx.receiver().link());
            reply.add(Record{text, QJsonObject{{"rx_clock", text}}});
        };
        t.add(std::move(c));
    }
    {
        Command c{"set-rx-clock", "set the receiver's clock to a time of day, or to the PC's UTC (now)"};
        c.args = {clockArg()};
        c.run = [](CommandContext& ctx, const Args& a, Reply&) {
            const QString time = a.index("TIME") == 1 ? timers::rxClockTexts(ctx.clock.now(), ctx.ltUtc).utc
                                                      : a.text("TIME");
            timers::SetRxClock(ctx.receiver().link(), time);
        };
        // The clock is read back: the receiver acknowledges no write.
        c.confirm = [](Receiver& rx) { timers::GetRxClock(rx.link()); };
        t.add(std::move(c));
    }
}
