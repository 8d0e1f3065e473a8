// ar7030-sim: a simulated AR7030 on a pseudo-terminal. Prints the device
// path on its first line, then serves the receiver until SIGTERM or SIGINT
// (or the hang-up fault) ends it.

#include "sim/pty_server.h"
#include "sim/simulated_receiver.h"
#include <memory>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A connected socket pair that carries a signal into the event loop: the handler writes to [0] and
// main() watches [1]. Both stay -1 until installSignalHandlers() has run.
int signalPipe[2] = {-1, -1};

// Runs in signal context, where Qt calls and stdio are not allowed, so it does no more than
// write() one byte. The shutdown itself happens later in the event loop.
void onSignal(int) {
    const char c = 1;
    [[maybe_unused]] ssize_t n = ::write(signalPipe[0], &c, 1);
}

void installSignalHandlers() {
    ::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe);
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    // System calls that a signal interrupts are restarted where the system allows it, rather than
    // failing with EINTR.
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
    // A client that goes away must not end us through a write.
    std::signal(SIGPIPE, SIG_IGN);
}

// Returns the exit status for main() to pass on: 2 for a bad command line, as against 1 when the
// device cannot be opened. The text goes to stderr, so a caller reading stdout for the device path
// never takes it for one.
int usageError(const QString& text) {
    std::fprintf(stderr, "ar7030-sim: %s\n", qPrintable(text));
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ar7030-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A simulated AOR AR7030 receiver on a pseudo-terminal.\n"
        "Prints the device path on the first line of its output."));
    parser.addHelpOption();
    const QCommandLineOption link(QStringLiteral("link"),
                                  QStringLiteral("Make a symlink PATH to the device (an old link is replaced; removed at exit)."),
                                  QStringLiteral("PATH"));
    const QCommandLineOption log(QStringLiteral("log"),
                                 QStringLiteral("Append one line per byte to FILE: \"> 50\" received, \"< 36\" answered."),
                                 QStringLiteral("FILE"));
    // At 1200 baud a byte of ten bits (start, eight data, stop) takes 10 / 1200 s, or 8.33 ms.
    // Three bytes read together from an idle line then fall due after about 8.33, 16.67 and 25 ms.
    const QCommandLineOption byteTime(QStringLiteral("byte-time"),
                                      QStringLiteral("Wire time per byte in milliseconds (8.33 is 1200 baud)."),
                                      QStringLiteral("MS"));
    const QCommandLineOption silent(QStringLiteral("silent"), QStringLiteral("Never answer."));
    const QCommandLineOption late(QStringLiteral("late"), QStringLiteral("Answer MS milliseconds late."),
                                  QStringLiteral("MS"));
    // Held answers are already garbled and counted for --drop-every, but they skip --late and
    // --byte-time: a release writes them all at once.
    const QCommandLineOption hold(QStringLiteral("hold"),
                                  QStringLiteral("Hold every answer until a line \"release\" comes on standard input, "
                                                 "then send them and print \"released N\"."));
    // Counts answers, not received bytes: with 3, the answers 3, 6 and 9 are lost, each without
    // its stray byte. The receiver has still acted on the command.
    const QCommandLineOption dropEvery(QStringLiteral("drop-every"), QStringLiteral("Drop every N-th answer."),
                                       QStringLiteral("N"));
    const QCommandLineOption extra(QStringLiteral("extra-bytes"), QStringLiteral("Add a stray byte after each answer."));
    const QCommandLineOption garble(QStringLiteral("garble"),
                                    QStringLiteral("Answer every read with 0xFF (ff) or with random bytes (random) "
                                                   "instead of the register's byte."),
                                    QStringLiteral("ff|random"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("The seed of --garble random (default 1)."),
                                  QStringLiteral("N"));
    // The N-th byte still reaches the receiver, but an answer to it is not sent, because the
    // device closes first.
    const QCommandLineOption hangup(QStringLiteral("hangup-after"),
                                    QStringLiteral("Close the device and exit after N received bytes."),
                                    QStringLiteral("N"));
    parser.addOptions({link, log, byteTime, silent, late, hold, dropEvery, extra, garble, seed, hangup});
    // An unknown option or a missing value is a usage error like a bad
    // value (2); process() then handles --help and --help-all.
    if (!parser.parse(app.arguments())) return usageError(parser.errorText());
    parser.process(app);
    if (!parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("unexpected argument %1 (see --help)").arg(parser.positionalArguments().first()));

    PtyOptions opt;
    opt.linkPath = parser.value(link);
    opt.logPath = parser.value(log);
    opt.silent = parser.isSet(silent);
    opt.hold = parser.isSet(hold);
    opt.extraBytes = parser.isSet(extra);
    // Both helpers leave *out alone when the option is absent, so the default set beforehand
    // stands, and return false only for a value that was given and is unusable. This one accepts
    // fractions and 0.
    auto number = [&](const QCommandLineOption& o, double* out) {
        if (!parser.isSet(o)) return true;
        bool ok = false;
        const double v = parser.value(o).toDouble(&ok);
        if (!ok || v < 0) return false;
        *out = v;
        return true;
    };
    // Whole numbers from 1 up; a given 0 is refused, since PtyServer takes 0 to mean that the
    // fault is off.
    auto count = [&](const QCommandLineOption& o, qint64* out) {
        if (!parser.isSet(o)) return true;
        bool ok = false;
        const qint64 v = parser.value(o).toLongLong(&ok);
        if (!ok || v < 1) return false;
        *out = v;
        return true;
    };
    qint64 drop = 0;
    if (!number(byteTime, &opt.byteTimeMs))
        return usageError(QStringLiteral("--byte-time needs milliseconds, 0 or more"));
    if (!number(late, &opt.lateMs)) return usageError(QStringLiteral("--late needs milliseconds, 0 or more"));
    // The upper limit keeps the conversion to int below from overflowing.
    if (!count(dropEvery, &drop) || drop > 1000000000)
        return usageError(QStringLiteral("--drop-every needs a whole number, 1 or more"));
    opt.dropEvery = int(drop);
    if (!count(hangup, &opt.hangupAfter))
        return usageError(QStringLiteral("--hangup-after needs a whole number, 1 or more"));
    if (parser.isSet(garble)) {
        const QString how = parser.value(garble);
        if (how == QLatin1String("ff")) opt.garble = PtyOptions::Garble::AllFF;
        else if (how == QLatin1String("random")) opt.garble = PtyOptions::Garble::Random;
        else return usageError(QStringLiteral("--garble needs ff or random"));
    }
    qint64 seedValue = 1;
    // The limit is the largest quint32; 4294967296 would otherwise wrap to seed 0.
    if (!count(seed, &seedValue) || seedValue > 0xFFFFFFFFLL)
        return usageError(QStringLiteral("--seed needs a whole number from 1 to 4294967295"));
    opt.seed = quint32(seedValue);

    // Must come before open(), which may make the symlink: a signal from here on waits in the
    // socket pair until the loop runs, so the exit still passes through close() and the link is
    // removed.
    installSignalHandlers();

    // Declared before the server, which keeps a reference to it, and so destroyed after it.
    SimulatedReceiver receiver;
    receiver.setKeepLog(false);
    PtyServer server(receiver, opt);
    QString error;
    if (!server.open(&error)) {
        std::fprintf(stderr, "ar7030-sim: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("%s\n", qPrintable(server.slavePath()));
    // Stdout is block-buffered when it is a pipe, so without the flush a caller waiting for the
    // path would get nothing.
    std::fflush(stdout);

    // The byte is never read from the socket; one activation is enough, as it ends the loop.
    QSocketNotifier stop(signalPipe[1], QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    // Queued, so the quit comes after the server's own byte handling has returned.
    QObject::connect(&server, &PtyServer::hungUp, &app, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);

    // With --hold, the caller says on standard input when the held answers
    // go out: a late answer then comes after the link has given up, decided
    // by the caller and not by how fast the machine is.
    std::unique_ptr<QSocketNotifier> control;
    if (opt.hold) {
        control = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
        QByteArray pending;
        // The lambda's own copy of pending lives on between calls and keeps an unfinished line:
        // "rele" followed by "ase\n" gives one release. The loop also handles several lines that
        // arrive in one read.
        QObject::connect(control.get(), &QSocketNotifier::activated, &app, [&server, &control, pending]() mutable {
            char buf[256];
            const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
            if (n <= 0) {
                // At end of file the descriptor stays readable, so an enabled notifier would fire
                // without pause.
                control->setEnabled(false);  // the caller went away; answers stay held
                return;
            }
            pending.append(buf, n);
            qsizetype end;
            while ((end = pending.indexOf('\n')) >= 0) {
                const QByteArray line = pending.left(end).trimmed();
                pending.remove(0, end + 1);
                if (line == "release") {
                    std::printf("released %d\n", server.releaseHeld());
                    std::fflush(stdout);
                }
            }
        });
    }

    const int rc = app.exec();
    server.close();
    return rc;
}
