// serve: the rigctld-compatible network server, headless, until SIGINT or
// SIGTERM.
#include "cli/cli_command.h"
#include "link/receiver.h"
#include "net/rigctl_server.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

using namespace commands;

namespace {

// SIGINT and SIGTERM write a byte into this pair; the event loop sees it
// and ends, so the server and the port are closed by their owners.
int signalPipe[2] = {-1, -1};

extern "C" void onStopSignal(int) {
    const char b = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &b, 1);
}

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
    rigctl::RigServer server(rx);
    if (!server.listen(at, &error)) throw CommandFailed{error};

    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        throw CommandFailed{QStringLiteral("cannot watch for signals")};
    QSocketNotifier stop(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, [] { QCoreApplication::quit(); });
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    reply.add(Record{QStringLiteral("Serving rigctld on ") + server.addressText(),
                     QJsonObject{{"serving", server.addressText()}}});
    QCoreApplication::exec();

    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    server.close();
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    reply.add(Record{QStringLiteral("Stopped serving"), QJsonObject{{"stopped", true}}});
}

}  // namespace

void addServeCommands(CommandTable& t) {
    Command c{"serve", "serve the receiver to rigctld clients (rigctl -m 2) on ADDR:PORT, 127.0.0.1:4532 by default"};
    c.args = {addressArg()};
    // Not one action: the server runs each request as one action of its own
    // through the receiver gate, for as long as it serves.
    c.usesReceiver = false;
    c.run = serve;
    t.add(std::move(c));
}
