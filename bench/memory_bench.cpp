// memory_bench: "Fetch All" and loading a memory file against ar7030-sim
// with the wire time of 1200 baud (8.33 ms a byte), through the real serial
// port. For each: its time, the wire time of its bytes (sent plus answered,
// times 8.33 ms) and the ratio, and the longest time the event queue went
// unserved while it ran (a 1 ms timer notes every pass of the queue).
#include "bench_sim.h"
#include "common/prompter.h"
#include "link/front_panel.h"
#include "link/receiver.h"
#include "link/serial_channel.h"
#include "memory/memory_file.h"
#include "memory/memory_transfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using benchsim::startSim;
using benchsim::kByteMs;

constexpr int kRepeats = 3;

// The longest gap between two passes of the event queue while it runs.
class QueueWatch {
public:
    QueueWatch() {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const double now = double(clock_.nsecsElapsed()) / 1e6;
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
    }
    void start() {
        longest_ = 0;
        clock_.start();
        last_ = 0;
        timer_.start();
    }
    double stop() {
        const double now = double(clock_.nsecsElapsed()) / 1e6;
        longest_ = std::max(longest_, now - last_);
        timer_.stop();
        return longest_;
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    double last_ = 0;
    double longest_ = 0;
};

void printHeader() {
    std::printf("%d runs each; times in ms; ratio = time / wire time; unserved = longest gap of the event queue\n",
                kRepeats);
    std::printf("%-30s %9s %9s %9s %7s %7s %9s\n", "what", "best", "median", "wire", "best/w", "med/w", "unserved");
}
void printRow(const char* what, double best, double median, qint64 bytes, double unserved) {
    const double wire = double(bytes) * kByteMs;
    std::printf("%-30s %9.1f %9.1f %9.1f %7.3f %7.3f %9.1f\n", what, best, median, wire, best / wire, median / wire,
                unserved);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QProcess sim;
    // MEMORY_BENCH_BYTE_TIME replaces the wire time (0: none), to see the
    // program's own share.
    const QString byteTime = qEnvironmentVariable("MEMORY_BENCH_BYTE_TIME", QString::number(kByteMs));
    const std::optional<QString> started = startSim(sim, {"--byte-time", byteTime}, "memory_bench");
    if (!started) return 1;
    const QString device = *started;

    SerialChannel channel;
    QString error;
    if (!channel.open(device, &error)) {
        std::fprintf(stderr, "memory_bench: %s\n", qPrintable(error));
        return 1;
    }
    ReceiverLink link(&channel);
    FrontPanel panel;
    Receiver rx(link, panel);
    MemoryTable table;
    QueueWatch watch;
    auto wireBytes = [&] { return link.bytesSent() + link.bytesAnswered(); };

    printHeader();
    try {
        // "Fetch All": 100 channels, 6 answered reads each. Then loading the
        // channels just fetched from a file: 100 channels written, each
        // confirmed by one read. The best of three runs is the program's own
        // cost; the median shows what scheduling noise adds.
        QTemporaryDir dir;
        const QString folder = dir.path() + "/";
        QueuedPrompter prompter;
        struct Run {
            double ms, unserved;
            qint64 bytes;
        };
        auto measure = [&](const char* what, const std::function<void()>& op) {
            std::vector<Run> runs;
            for (int i = 0; i < kRepeats; ++i) {
                const qint64 before = wireBytes();
                QElapsedTimer t;
                watch.start();
                t.start();
                op();
                const double ms = double(t.nsecsElapsed()) / 1e6;
                runs.push_back({ms, watch.stop(), wireBytes() - before});
            }
            std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.ms < b.ms; });
            double unserved = 0;
            for (const Run& r : runs) unserved = std::max(unserved, r.unserved);
            printRow(what, runs.front().ms, runs[runs.size() / 2].ms, runs.front().bytes, unserved);
        };
        measure("Fetch All (100 channels)", [&] { FetchAllChannels(rx, table); });
        SaveMemoryFile(folder, "mem_bench.txt", MemorySaveCopy(table), prompter);
        measure("Load (100 channels)", [&] { LoadMemoryFile(folder, "mem_bench.txt", rx, table, prompter); });
        // The link's own cost per answered read, for comparison: as many
        // bare reads as "Fetch All" makes.
        measure("reference: 600 bare ReadByte", [&] {
            for (int i = 0; i < 600; ++i) link.ReadByte();
        });
    } catch (const ReceiverSilent&) {
        std::fprintf(stderr, "memory_bench: the simulator does not answer\n");
        return 1;
    }
    std::printf("targets: ratio at most 1.05, unserved under 50 ms\n");
    sim.terminate();
    sim.waitForFinished(5000);
    return 0;
}
