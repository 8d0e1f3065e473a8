/*
 * Turns SIGINT and SIGTERM into a call from the Qt event loop: the handler only writes the
 * signal's number into a socket pair, and a notifier on the other end reads it and calls onStop.
 */
#include "common/stop_signals.h"

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The signal handler writes a byte into this pair; the event loop reads it.
int signalPipe[2] = {-1, -1};

extern "C" void onStopSignal(int sig) {
    const char b = char(sig);
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &b, 1);
}

}  // namespace

StopSignals::StopSignals(std::function<void(int)> onStop) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [onStop = std::move(onStop)] {
        // Signals that arrive close together are read in one go and give a single call, with the
        // first one's number.
        char b[16];
        const ssize_t n = ::read(signalPipe[0], b, sizeof b);
        onStop(n > 0 ? int(b[0]) : SIGTERM);
    });
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

StopSignals::~StopSignals() {
    if (!notifier_) return;
    // The handlers go before the sockets, so none writes to a closed descriptor.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    notifier_.reset();
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}
