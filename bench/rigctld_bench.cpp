// rigctld_bench: the network server at wire speed. ar7030-sim runs with the
// wire time of 1200 baud (8.33 ms a byte) on a pseudo-terminal, lumivale-ctl
// serves it on a loopback port, and clients send what Hamlib's rigctl -m 2
// and the programs that poll sends.
//
// - `f` through the server, 50 one after another, each once the last read's
//   sharing while has passed (so each is a receiver read of its own): the
//   median against the wire time of one frequency read, held to 1.05.
// - a whole client connect, against the wire time of the bytes it caused.
// - many pollers on one wire: ten clients poll `f` twice a second for 60 s
//   (each on its own phase) while a tuner sets a new frequency every 10 s
//   (a poll that comes just as a tune starts waits for the tune's 20 bytes
//   and then its read: such polls are the tail of the waits);
//   the receiver's bytes a second against one client's alone under the same
//   tuner (held to 1.2), the 95th percentile of the answers' waits against
//   one read (held to 2), and the answers that were wrong: not the
//   frequency last set before the poll went out, nor one set while it was
//   out (held to 0).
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
#include <QTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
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

// The sharing while of the server's reads, and a little more.
constexpr int kPastSharingMs = 420;

// Waits ms while the event loop runs.
void serveFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// The frequencies set, with when each set went out and was answered.
struct SetRecord {
    qint64 sentAt;
    qint64 answeredAt;  // -1 while out
    QByteArray hz;
};

// One poller: `f` every 500 ms from its own phase; each answer's wait, and
// whether it was a frequency the receiver had.
class Poller : public QObject {
public:
    Poller(quint16 port, int phaseMs, const QElapsedTimer& clock, const std::vector<SetRecord>& sets)
        : clock_(clock), sets_(sets) {
        socket_.connectToHost(QHostAddress::LocalHost, port);
        socket_.waitForConnected(5000);
        connect(&socket_, &QTcpSocket::readyRead, this, [this] { take(); });
        connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
        QTimer::singleShot(phaseMs, this, [this] {
            timer_.start(500);
            poll();
        });
    }
    void stop() { timer_.stop(); }
    std::vector<double> waits;
    int wrong = 0;
    int unanswered() const { return int(out_.size()); }

private:
    void poll() {
        out_.push_back(clock_.elapsed());
        socket_.write("f\n");
    }
    void take() {
        buffer_ += socket_.readAll();
        for (qsizetype nl; (nl = buffer_.indexOf('\n')) >= 0 && !out_.empty();) {
            const QByteArray answer = buffer_.left(nl);
            buffer_.remove(0, nl + 1);
            const qint64 sent = out_.front();
            out_.erase(out_.begin());
            const qint64 now = clock_.elapsed();
            waits.push_back(double(now - sent));
            if (!rightAnswer(answer, sent, now)) ++wrong;
        }
    }
    // The frequency last set (answered) before the poll went out, or one
    // set while it was out.
    bool rightAnswer(const QByteArray& answer, qint64 sent, qint64 answered) const {
        QByteArray before = "9410000";  // the simulator's start
        for (const SetRecord& s : sets_) {
            if (s.answeredAt >= 0 && s.answeredAt <= sent) before = s.hz;
            else if (s.sentAt <= answered && answer == s.hz) return true;
        }
        return answer == before;
    }

    const QElapsedTimer& clock_;
    const std::vector<SetRecord>& sets_;
    QTcpSocket socket_;
    QTimer timer_;
    QByteArray buffer_;
    std::vector<qint64> out_;
};

struct PollRun {
    double bytesPerSecond = 0;
    double p95Ms = 0;
    int wrong = 0;
    int answers = 0;
};

// `clients` pollers for `seconds`, a tuner setting a new frequency every
// 10 s; the receiver's bytes a second from the simulator's log.
PollRun pollers(quint16 port, const QString& log, int clients, int seconds) {
    QElapsedTimer clock;
    clock.start();
    std::vector<SetRecord> sets;
    std::mt19937 random(7);
    QTcpSocket tuner;
    tuner.connectToHost(QHostAddress::LocalHost, port);
    tuner.waitForConnected(5000);
    // From the simulator's start frequency, whatever an earlier run left.
    exchange(tuner, "F 9410000\n", 1);
    std::vector<std::unique_ptr<Poller>> all;
    for (int i = 0; i < clients; ++i)
        all.push_back(std::make_unique<Poller>(port, int(random() % 500), clock, sets));
    const QByteArray frequencies[] = {"7100000", "9410000", "6070000", "11735000"};
    int next = 0;
    QTimer tune;
    QObject::connect(&tune, &QTimer::timeout, [&] {
        sets.reserve(64);
        sets.push_back({clock.elapsed(), -1, frequencies[next++ % 4]});
        tuner.write("F " + sets.back().hz + "\n");
    });
    QObject::connect(&tuner, &QTcpSocket::readyRead, [&] {
        const QByteArray got = tuner.readAll();
        for (int n = int(got.count('\n')); n > 0; --n)
            for (SetRecord& s : sets)
                if (s.answeredAt < 0) {
                    s.answeredAt = clock.elapsed();
                    break;
                }
    });
    serveFor(1000);  // every poller under way
    const qint64 before = settledLogBytes(log);
    const qint64 from = clock.elapsed();
    tune.start(10000);
    serveFor(seconds * 1000);
    for (auto& p : all) p->stop();
    tune.stop();
    const double elapsedS = double(clock.elapsed() - from) / 1000.0;
    serveFor(500);  // the last answers come in
    PollRun r;
    r.bytesPerSecond = double(settledLogBytes(log) - before) / elapsedS;
    std::vector<double> waits;
    for (auto& p : all) {
        waits.insert(waits.end(), p->waits.begin(), p->waits.end());
        r.wrong += p->wrong + p->unanswered();
    }
    r.answers = int(waits.size());
    r.p95Ms = percentile(waits, 0.95);
    return r;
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
    std::vector<double> freqTimes;
    for (int i = 0; ok && i < 50; ++i) {
        serveFor(kPastSharingMs);
        QElapsedTimer t;
        t.start();
        ok = exchange(client, "f\n", 1);
        freqTimes.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const double freqMedian = percentile(freqTimes, 0.5);
    rows.push_back({"f through the server (50)", percentile(freqTimes, 0.0), freqMedian, freqReadWire});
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

    const PollRun one = pollers(port, log, 1, 20);
    const PollRun ten = pollers(port, log, 10, 60);

    client.disconnectFromHost();
    server.terminate();
    server.waitForFinished(5000);
    sim.terminate();
    sim.waitForFinished(5000);

    if (benchtable::wanted(argc, argv)) {
        using benchtable::Target;
        benchtable::row("rigctld: f through the server (median of 50)", freqMedian, "ms",
                        "wire time of one frequency read", freqReadWire, Target::RatioAtMost, benchtable::LinkRatio);
        benchtable::row("rigctld: client connect, the whole handshake (best of 9)", rows[1].bestMs, "ms",
                        "wire time at 1200 baud", rows[1].wireMs, Target::RatioAtMost, benchtable::LinkRatio);
        if (rows.size() > 2)
            benchtable::row("rigctl -m 2 f, whole run with its handshake (best of 9)", rows[2].bestMs, "ms",
                            "wire time at 1200 baud", rows[2].wireMs);
        benchtable::row("rigctld: 10 clients polling f twice a second, 60 s: receiver bytes a second",
                        ten.bytesPerSecond, "B/s", "one client's alone", one.bytesPerSecond, Target::RatioAtMost,
                        1.2);
        benchtable::row("rigctld: 10 clients polling f: 95th percentile of the answers' waits", ten.p95Ms, "ms",
                        "wire time of one frequency read", freqReadWire, Target::RatioAtMost, 2.0);
        benchtable::row("rigctld: 10 clients polling f: answers wrong or missing", ten.wrong, "answers", "-", 0,
                        Target::AtMost, 0);
        benchtable::peakRow("rigctld_bench: peak memory");
        return 0;
    }
    std::printf("%d runs each; times in ms; ratio = time / wire time\n", kRepeats);
    std::printf("%-40s %9s %9s %9s %7s %7s\n", "what", "best", "median", "wire", "best/w", "med/w");
    for (const Row& r : rows)
        std::printf("%-40s %9.1f %9.1f %9.1f %7.3f %7.3f\n", qPrintable(r.what), r.bestMs, r.medianMs, r.wireMs,
                    r.bestMs / r.wireMs, r.medianMs / r.wireMs);
    for (const auto& [what, r] : {std::pair<const char*, const PollRun&>{"1 poller", one}, {"10 pollers", ten}})
        std::printf("%-12s %7.1f B/s  p95 %6.1f ms  %d answers, %d wrong or missing\n", what, r.bytesPerSecond,
                    r.p95Ms, r.answers, r.wrong);
    return 0;
}
