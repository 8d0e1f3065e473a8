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

namespace {

// SIGINT and SIGTERM write a byte into this pair; the event loop sees it
// and ends, so the server and the port are closed by their owners.
int signalPipe[2] = {-1, -1};

extern "C" void onStopSignal(int) {
    const char b = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &b, 1);
}

void serve(CliContext& ctx, const QStringList& a) {
    cliExpectArgs(a, 0, 1, "serve [ADDR:]PORT");
    rigctl::ListenAddress at;
    QString error;
    if (!a.isEmpty() && !rigctl::parseListenAddress(a[0], &at, &error)) throw CliError{error};

    Receiver& rx = ctx.receiver();
    rigctl::RigServer server(rx);
    if (!server.listen(at, &error)) throw CliError{error};

    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) throw CliError{QStringLiteral("cannot watch for signals")};
    QSocketNotifier stop(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, [] { QCoreApplication::quit(); });
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    ctx.out << "Serving rigctld on " << server.addressText() << '\n';
    ctx.out.flush();
    QCoreApplication::exec();

    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    server.close();
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    ctx.out << "Stopped serving\n";
}

}  // namespace

void addServeCommands(CliCommands& c) {
    c.push_back({"serve", "serve [ADDR:]PORT",
                 "serve the receiver to rigctld clients (rigctl -m 2) on ADDR:PORT, 127.0.0.1:4532 by default",
                 serve});
}
