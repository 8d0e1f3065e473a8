// serve: the rigctld-compatible network server, headless, until SIGINT or
// SIGTERM.
#include "cli/cli_command.h"
#include "cli/serve_web.h"
#include "common/stop_signals.h"
#include "link/receiver.h"
#include "net/rigctl_server.h"

#include <QCoreApplication>

#include <cstdio>

using namespace commands;

namespace {

// [ADDR:]PORT, checked with the command line.
Argument addressArg() {
    Argument a{QStringLiteral("[ADDR:]PORT"), QStringLiteral("a port, ADDR:PORT or [ADDR]:PORT"),
              [](const QString& w) -> std::optional<ArgValue> {
                  rigctl::ListenAddress at;
                  QString error;
                  if (!rigctl::parseListenAddress(w, &at, &error)) return std::nullopt;
                  return ArgValue{w, 0, -1};
              }};
    a.optional = true;
    return a;
}

void serve(CommandContext& ctx, const Args& a, Reply& reply) {
    rigctl::ListenAddress at;
    QString error;
    if (a.has("[ADDR:]PORT") && !rigctl::parseListenAddress(a.text("[ADDR:]PORT"), &at, &error))
        throw CommandFailed{error};

    Receiver& rx = ctx.receiver();
    // With --web alone only the web page is served; with an address too, both.
    const bool rigctld = a.has("[ADDR:]PORT") || !serveweb::wanted(a);
    std::unique_ptr<QObject> web;
    if (serveweb::wanted(a)) web = serveweb::start(rx, a, reply);
    rigctl::RigServer server(rx);
    if (rigctld && !server.listen(at, &error)) throw CommandFailed{error};

    StopSignals stop([](int) { QCoreApplication::quit(); });
    if (!stop.ok()) throw CommandFailed{QStringLiteral("cannot watch for signals")};

    if (rigctld) {
        // Standard error, so a script reading the first line still finds it.
        const QString warning = rigctl::wideListenWarning(at.address, server.port());
        if (!warning.isEmpty()) std::fprintf(stderr, "lumivale-ctl: warning: %s\n", qPrintable(warning));
        reply.add(Record{QStringLiteral("Serving rigctld on ") + server.addressText(),
                         QJsonObject{{"serving", server.addressText()}}});
    }
    QCoreApplication::exec();

    server.close();
    web.reset();
    reply.add(Record{QStringLiteral("Stopped serving"), QJsonObject{{"stopped", true}}});
}

}  // namespace

void addServeCommands(CommandTable& t) {
    Command c{"serve", "serve the receiver to rigctld clients (rigctl -m 2) on ADDR:PORT, 127.0.0.1:4532 by default; "
                       "with --web [ADDR:]PORT to web browsers"};
    c.args = {addressArg()};
    for (Argument& w : serveweb::arguments()) c.args.push_back(std::move(w));
    // Not one action: the server runs each request as one action of its own
    // through the receiver gate, for as long as it serves.
    c.usesReceiver = false;
    c.run = serve;
    t.add(std::move(c));
}
