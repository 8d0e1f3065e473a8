// rigctld_bench: the network server at wire speed. ar7030-sim runs with the
// wire time of 1200 baud (8.33 ms a byte) on a pseudo-terminal, lumivale-ctl
// serves it on a loopback port, and a client sends what Hamlib's rigctl -m 2
// sends. For each: its time, the wire time of the receiver bytes it caused
// (sent plus answered, from the simulator's byte log, times 8.33 ms) and the
// ratio. `f` through the server is held to 1.05 times the wire time of one
// frequency read, as the command line is; so is a whole client connect.
// rigctl's own whole run is shown beside them. --table prints bench/run's
// rows.
#include "bench_table.h"
#include "bench_sim.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using benchsim::binProgram;
using benchsim::firstLine;
using benchsim::startSim;
using benchsim::kByteMs;
using benchsim::logBytes;

constexpr int kRepeats = 9;

// The simulator writes a byte's log line just after the byte: wait until
// the log stops growing before counting.
qint64 settledLogBytes(const QString& path) {
    qint64 n = logBytes(path);
    for (;;) {
        QDeadlineTimer quiet(100);
        while (!quiet.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const qint64 m = logBytes(path);
        if (m == n) return n;
        n = m;
    }
}

// Sends one request and waits for its reply: `lines` lines, or up to a
// line that ends the reply.
bool exchange(QTcpSocket& s, const QByteArray& request, int lines, const QByteArray& lastLine = {}) {
    s.write(request);
    QByteArray got;
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (!s.waitForReadyRead(1000) && s.state() != QAbstractSocket::ConnectedState) return false;
        got += s.readAll();
        if (lastLine.isEmpty() ? got.count('\n') >= lines : got.endsWith(lastLine)) return true;
    }
    return false;
}

// What rigctl -m 2 sends on connect, and its q at the end.
bool handshake(quint16 port) {
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    if (!s.waitForConnected(5000)) return false;
    return exchange(s, "\\chk_vfo\n", 1) && exchange(s, "\\dump_state\n", 0, "done\n") && exchange(s, "v\n", 1) &&
           exchange(s, "f\n", 1) && exchange(s, "f\n", 1) && exchange(s, "s\n", 2) && exchange(s, "m\n", 2) &&
           exchange(s, "\\get_powerstat\n", 1) && exchange(s, "q\n", 1);
}

struct Row {
    QString what;
    double bestMs;
    double medianMs;
    double wireMs;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString log = dir.filePath("bytes.log");

    QProcess sim;
    const std::optional<QString> started =
        startSim(sim, {"--byte-time", QString::number(kByteMs), "--log", log}, "rigctld_bench");
    if (!started) return 1;
    const QString device = *started;
    QProcess server;
    server.start(binProgram("lumivale-ctl"), {"--serial", device, "serve", "127.0.0.1:0"});
    const QString serving = firstLine(server);
    const quint16 port = serving.section(u':', -1).toUShort();
    if (!serving.startsWith(QLatin1String("Serving rigctld on")) || port == 0) {
        std::fprintf(stderr, "rigctld_bench: lumivale-ctl serve did not start: %s\n", qPrintable(serving));
        return 1;
    }

    std::vector<Row> rows;
    auto measure = [&](const QString& what, const std::function<bool()>& op, double wireMs = -1) -> bool {
        std::vector<double> times;
        qint64 bytes = 0;
        for (int i = 0; i < kRepeats; ++i) {
            const qint64 before = settledLogBytes(log);
            QElapsedTimer t;
            t.start();
            if (!op()) return false;
            times.push_back(double(t.nsecsElapsed()) / 1e6);
            bytes = settledLogBytes(log) - before;
        }
        std::sort(times.begin(), times.end());
        rows.push_back({what, times.front(), times[times.size() / 2], wireMs >= 0 ? wireMs : double(bytes) * kByteMs});
        return true;
    };

    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    bool ok = client.waitForConnected(5000) && exchange(client, "\\chk_vfo\n", 1) &&
              exchange(client, "\\dump_state\n", 0, "done\n");  // the filters are read once, here
    // One frequency read: 50 31 4A, then three reads of one byte each.
    const double freqReadWire = 9 * kByteMs;
    ok = ok && measure("f through the server", [&] { return exchange(client, "f\n", 1); }, freqReadWire);
    ok = ok && measure("client connect (the whole handshake)", [&] { return handshake(port); });
    if (!ok) {
        std::fprintf(stderr, "rigctld_bench: the server did not answer\n");
        return 1;
    }
    const QString rigctl = QStandardPaths::findExecutable("rigctl");
    if (!rigctl.isEmpty())
        measure("rigctl -m 2 f (whole run)", [&] {
            QProcess p;
            p.start(rigctl, {"-m", "2", "-r", QStringLiteral("127.0.0.1:%1").arg(port), "f"});
            return p.waitForFinished(60000) && p.exitCode() == 0;
        });

    client.disconnectFromHost();
    server.terminate();
    server.waitForFinished(5000);
    sim.terminate();
    sim.waitForFinished(5000);

    if (benchtable::wanted(argc, argv)) {
        using benchtable::Target;
        benchtable::row("rigctld: f through the server (best of 9)", rows[0].bestMs, "ms",
                        "wire time of one frequency read", rows[0].wireMs, Target::RatioAtMost, benchtable::LinkRatio);
        benchtable::row("rigctld: client connect, the whole handshake (best of 9)", rows[1].bestMs, "ms",
                        "wire time at 1200 baud", rows[1].wireMs, Target::RatioAtMost, benchtable::LinkRatio);
        if (rows.size() > 2)
            benchtable::row("rigctl -m 2 f, whole run with its handshake (best of 9)", rows[2].bestMs, "ms",
                            "wire time at 1200 baud", rows[2].wireMs);
        benchtable::peakRow("rigctld_bench: peak memory");
        return 0;
    }
    std::printf("%d runs each; times in ms; ratio = time / wire time\n", kRepeats);
    std::printf("%-40s %9s %9s %9s %7s %7s\n", "what", "best", "median", "wire", "best/w", "med/w");
    for (const Row& r : rows)
        std::printf("%-40s %9.1f %9.1f %9.1f %7.3f %7.3f\n", qPrintable(r.what), r.bestMs, r.medianMs, r.wireMs,
                    r.bestMs / r.wireMs, r.medianMs / r.wireMs);
    return 0;
}
