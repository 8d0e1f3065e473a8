// web_bench: the web page's audio. In this process: the server over the
// in-process simulator, a sound input fed in real time (10 ms at a time)
// with silence and then a 1 kHz tone, and a listener's WebSocket that
// decodes each Opus packet as it comes; the figure is the time from the
// tone's first samples at the input to the first decoded packet that holds
// it, plus the 60 ms the page's player buffers before it starts (player.js).
// In a second process (this program again, as the server only): 20
// listeners at once for a while; the server's CPU (of one core), the bytes
// each listener gets a second, and the server's memory at the start and the
// end. WEB_BENCH_SECONDS sets that run's length (60 by default; 600 for the
// ten-minute check). --table prints bench/run's rows.
#include "bench_table.h"

#include "link/receiver.h"
#include "sim/inprocess_channel.h"
#include "web/web_server.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <QWebSocket>
#include <opus.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Rate = 48000;
constexpr int ChunkMs = 10;
constexpr double PlayerStartMs = 60;  // the page's player buffers this much before it plays

// A sound input in real time: every 10 ms, 10 ms of samples (silence, or
// the tone once it is on) appended to a buffer the server reads.
class PacedInput : public QObject {
public:
    PacedInput() {
        buffer_.open(QIODevice::ReadWrite);
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(ChunkMs);
        connect(&timer_, &QTimer::timeout, this, &PacedInput::tick);
        timer_.start();
    }
    QIODevice* device() { return &buffer_; }
    void toneOn() { toneAt_ = -1; tone_ = true; }
    void toneOff() { tone_ = false; }
    // When the first tone samples went in (ms of the clock), or -1.
    qint64 toneAt() const { return toneAt_; }
    void setClock(const QElapsedTimer* c) { clock_ = c; }

private:
    void tick() {
        QByteArray pcm;
        const int n = Rate * ChunkMs / 1000;
        for (int i = 0; i < n; ++i) {
            const qint16 v = tone_ ? qint16(10000 * std::sin(2 * M_PI * 1000 * double(phase_++) / Rate)) : 0;
            pcm.append(char(v & 0xff));
            pcm.append(char((v >> 8) & 0xff));
        }
        if (tone_ && toneAt_ < 0 && clock_) toneAt_ = clock_->elapsed();
        // Only what is unread stays: the server reads all there is.
        const qint64 unread = buffer_.size() - buffer_.pos();
        QByteArray keep = buffer_.buffer().right(unread);
        buffer_.buffer() = keep + pcm;
        buffer_.seek(0);
        emit buffer_.readyRead();
    }
    QBuffer buffer_;
    QTimer timer_;
    bool tone_ = false;
    qint64 toneAt_ = -1;
    qint64 phase_ = 0;
    const QElapsedTimer* clock_ = nullptr;
};

struct Served {
    InProcessChannel channel;
    ReceiverLink link{&channel};
    FrontPanel panel;
    Receiver rx{link, panel};
    web::WebServer server{rx};
    PacedInput input;
    bool start() {
        web::WebSetup setup;
        setup.at.port = 0;
        QString error;
        if (!server.listen(setup, &error) || !server.setAudioSource(input.device(), Rate, 1, &error)) {
            std::fprintf(stderr, "web_bench: %s\n", qPrintable(error));
            return false;
        }
        return true;
    }
};

std::unique_ptr<QWebSocket> listener(quint16 port) {
    auto ws = std::make_unique<QWebSocket>(QStringLiteral("http://127.0.0.1:%1").arg(port));
    QWebSocket* raw = ws.get();
    QObject::connect(raw, &QWebSocket::connected, raw, [raw] {
        raw->sendTextMessage(QStringLiteral(R"({"type":"audio","on":true})"));
    });
    ws->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port)));
    return ws;
}

void waitMs(int ms) {
    QDeadlineTimer d(ms, Qt::PreciseTimer);
    while (!d.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The tone's onset, input to a listener's decoded packet, in ms.
std::vector<double> onsets(int runs) {
    Served s;
    std::vector<double> out;
    if (!s.start()) return out;
    QElapsedTimer clock;
    clock.start();
    s.input.setClock(&clock);
    int err = 0;
    OpusDecoder* dec = opus_decoder_create(Rate, 1, &err);
    qint64 heardAt = -1;
    auto ws = listener(s.server.port());
    QObject::connect(ws.get(), &QWebSocket::binaryMessageReceived, [&](const QByteArray& p) {
        opus_int16 pcm[960];
        const int n = opus_decode(dec, reinterpret_cast<const unsigned char*>(p.constData()), int(p.size()), pcm, 960, 0);
        double sum = 0;
        for (int i = 0; i < n; ++i) sum += double(pcm[i]) * pcm[i];
        if (n > 0 && std::sqrt(sum / n) > 1000 && heardAt < 0 && s.input.toneAt() >= 0) heardAt = clock.elapsed();
    });
    for (int r = 0; r < runs; ++r) {
        s.input.toneOff();
        waitMs(600);
        heardAt = -1;
        s.input.toneOn();
        QDeadlineTimer d(5000);
        while (heardAt < 0 && !d.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (heardAt >= 0) out.push_back(double(heardAt - s.input.toneAt()) + PlayerStartMs);
    }
    opus_decoder_destroy(dec);
    return out;
}

// The server process: serves, says its port, and runs until it is ended.
int serveChild() {
    Served s;
    if (!s.start()) return 1;
    std::printf("%u\n", unsigned(s.server.port()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}

// utime + stime of a process, in seconds; its resident memory in kB.
double cpuSeconds(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray stat = f.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

long rssKb(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc > 1 && std::string(argv[1]) == "--serve-child") return serveChild();
    const bool table = benchtable::wanted(argc, argv);
    const int seconds = std::max(10, qEnvironmentVariableIntValue("WEB_BENCH_SECONDS") > 0
                                         ? qEnvironmentVariableIntValue("WEB_BENCH_SECONDS") : 60);

    std::vector<double> lat = onsets(7);
    std::sort(lat.begin(), lat.end());
    const double median = lat.empty() ? 1e9 : lat[lat.size() / 2];

    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve-child")});
    child.waitForStarted(10000);
    child.waitForReadyRead(10000);
    const quint16 port = quint16(child.readLine().trimmed().toUInt());
    std::vector<std::unique_ptr<QWebSocket>> listeners;
    std::vector<qint64> bytes(20, 0);
    for (int i = 0; i < 20; ++i) {
        listeners.push_back(listener(port));
        QObject::connect(listeners.back().get(), &QWebSocket::binaryMessageReceived,
                         [&bytes, i](const QByteArray& p) { bytes[size_t(i)] += p.size(); });
    }
    waitMs(3000);  // all connected, the codec settled
    std::fill(bytes.begin(), bytes.end(), 0);
    const long rssStart = rssKb(child.processId());
    const double cpu0 = cpuSeconds(child.processId());
    QElapsedTimer wall;
    wall.start();
    waitMs(seconds * 1000);
    const double cpu = (cpuSeconds(child.processId()) - cpu0) / (double(wall.elapsed()) / 1000.0) * 100.0;
    const long rssEnd = rssKb(child.processId());
    const double perListener =
        double(*std::min_element(bytes.begin(), bytes.end())) / (double(wall.elapsed()) / 1000.0) / 1000.0;
    child.terminate();
    child.waitForFinished(5000);

    if (table) {
        using benchtable::Target;
        benchtable::row("web page: tone onset, input to a listener's decoded packet, plus the player's 60 ms (median of 7)",
                        median, "ms", "-", 0, Target::AtMost, 300);
        char what[160];
        std::snprintf(what, sizeof what, "web page: server CPU with 20 listeners (%d s)", seconds);
        benchtable::row(what, cpu, "% of a core", "-", 0, Target::AtMost, 10);
        benchtable::row("web page: bytes a second to each of 20 listeners (the fewest)", perListener, "kB/s",
                        "32 kbit/s Opus", 4.0, Target::RatioAtMost, 1.25);
        std::snprintf(what, sizeof what, "web page: server memory after %d s with 20 listeners", seconds);
        benchtable::row(what, double(rssEnd) / 1024.0, "MB", "at the start", double(rssStart) / 1024.0,
                        Target::RatioAtMost, 1.10);
        benchtable::peakRow("web_bench: peak memory");
    } else {
        std::printf("tone onset (ms):");
        for (double v : lat) std::printf(" %.1f", v);
        std::printf("\nserver CPU %.2f %% of a core, %.2f kB/s a listener, RSS %ld -> %ld kB over %d s\n", cpu,
                    perListener, rssStart, rssEnd, seconds);
    }
    return 0;
}
