// link_bench: receiver operations against ar7030-sim with the wire time of
// 1200 baud (8.33 ms a byte), through the real serial port. For each one:
// its time, the wire time of its bytes (sent plus answered, times 8.33 ms)
// and the ratio; and the same for rigctl's set-frequency plus
// get-frequency on the same simulator. A ratio near 1 means the program
// waits for nothing but the wire. --table prints bench/run's rows.
#include "bench_table.h"
#include "bench_sim.h"
#include "link/front_panel.h"
#include "link/receiver.h"
#include "link/serial_channel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using benchsim::binProgram;
using benchsim::startSim;
using benchsim::kByteMs;
using benchsim::logBytes;

constexpr int kRepeats = 9;

// The best of the repeats is the operation's own cost (a busy machine only
// ever adds to it); the median shows what the scheduling noise adds.
struct Row {
    QString what;
    double bestMs;
    double medianMs;
    double wireMs;  // bytes of one run times 8.33 ms
};

Row makeRow(const QString& what, std::vector<double> times, qint64 bytes) {
    std::sort(times.begin(), times.end());
    return {what, times.front(), times[times.size() / 2], double(bytes) * kByteMs};
}

void printRow(const Row& r) {
    std::printf("%-32s %9.1f %9.1f %9.1f %7.3f %7.3f\n", qPrintable(r.what), r.bestMs, r.medianMs, r.wireMs,
                r.bestMs / r.wireMs, r.medianMs / r.wireMs);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString log = dir.filePath("bytes.log");

    QProcess sim;
    const std::optional<QString> started =
        startSim(sim, {"--byte-time", QString::number(kByteMs), "--log", log}, "link_bench");
    if (!started) return 1;
    const QString device = *started;

    std::vector<Row> rows;
    {
        SerialChannel channel;
        QString error;
        if (!channel.open(device, &error)) {
            std::fprintf(stderr, "link_bench: %s\n", qPrintable(error));
            return 1;
        }
        ReceiverLink link(&channel);
        FrontPanel panel;
        Receiver rx(link, panel);

        auto measure = [&](const QString& what, const std::function<void()>& op) {
            std::vector<double> times;
            qint64 bytes = 0;
            for (int i = 0; i < kRepeats; ++i) {
                const qint64 before = link.bytesSent() + link.bytesAnswered();
                QElapsedTimer t;
                t.start();
                op();
                times.push_back(double(t.nsecsElapsed()) / 1e6);
                bytes = link.bytesSent() + link.bytesAnswered() - before;
            }
            rows.push_back(makeRow(what, times, bytes));
        };
        try {
            measure("TuneTo + ReadFrequency", [&] {
                rx.TuneTo(9650);
                rx.ReadFrequency();
            });
            measure("RefreshStatus", [&] { rx.RefreshStatus(); });
            measure("RecallSetup (with its refresh)", [&] { rx.RecallSetup(1); });
        } catch (const ReceiverSilent&) {
            std::fprintf(stderr, "link_bench: the simulator does not answer\n");
            return 1;
        }
    }

    // rigctl on the same simulator: a whole run of set-frequency and
    // get-frequency, the process start included; its bytes from the log.
    const QString rigctl = QStandardPaths::findExecutable("rigctl");
    if (!rigctl.isEmpty()) {
        std::vector<double> times;
        qint64 bytes = 0;
        for (int i = 0; i < kRepeats; ++i) {
            const qint64 before = logBytes(log);
            QElapsedTimer t;
            t.start();
            QProcess p;
            p.start(rigctl, {"-m", "5003", "-r", device, "-s", "1200", "F", "9650000", "f"});
            p.waitForFinished(60000);
            times.push_back(double(t.nsecsElapsed()) / 1e6);
            QDeadlineTimer settle(200);  // the log line of the last byte follows it
            while (!settle.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            bytes = logBytes(log) - before;
        }
        rows.push_back(makeRow("rigctl F + f (whole run)", times, bytes));
    }

    sim.terminate();
    sim.waitForFinished(5000);

    if (benchtable::wanted(argc, argv)) {
        using benchtable::Target;
        for (size_t i = 0; i < rows.size() && i < 3; ++i) {
            const QByteArray what = (rows[i].what + " (best of 9)").toUtf8();
            benchtable::row(what.constData(), rows[i].bestMs, "ms", "wire time at 1200 baud", rows[i].wireMs,
                            Target::RatioAtMost, benchtable::LinkRatio);
        }
        if (rows.size() == 4) {
            benchtable::row("rigctl F + f, whole run (best of 9)", rows[3].bestMs, "ms", "wire time at 1200 baud",
                            rows[3].wireMs);
            benchtable::row("TuneTo + ReadFrequency against rigctl F + f", rows[0].bestMs, "ms",
                            "rigctl F + f, whole run", rows[3].bestMs, Target::RatioAtMost, benchtable::LinkRatio);
        }
        benchtable::peakRow("link_bench: peak memory");
        return 0;
    }

    std::printf("%d runs each; times in ms; ratio = time / wire time\n", kRepeats);
    std::printf("%-32s %9s %9s %9s %7s %7s\n", "operation", "best", "median", "wire", "best/w", "med/w");
    for (const Row& r : rows) printRow(r);
    if (rows.size() == 4)
        std::printf("tune-and-read vs rigctl F + f (best): %.1f ms vs %.1f ms\n", rows[0].bestMs, rows[3].bestMs);
    return 0;
}
