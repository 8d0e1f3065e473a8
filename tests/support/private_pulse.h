#pragma once
// A private PulseAudio sound server for the audio tests: its own
// XDG_RUNTIME_DIR, a null sink, and a remap source on the sink's monitor
// (Qt lists no monitor sources, so the remap source is the input the
// program sees, named PrivatePulse::InputName). playTone() plays a sox-made
// sine into the sink, so whatever records the input hears it;
// unloadSource() takes the input away as an unplugged device would.
//
// Qt Multimedia connects to one sound server per process, at its first
// use: call PrivatePulse::shared() before anything touches QMediaDevices,
// and leave the server to end with the process. Child processes (the
// command-line tool) get it through environment().
//
// Every wait is bounded. The null sink starts delivering about a second
// after a stream opens: play the tone for longer than what is recorded.

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

namespace e2e {

class PrivatePulse {
public:
    static constexpr const char* SinkName = "lumivale_sink";
    static constexpr const char* SourceName = "lumivale_in";
    static constexpr const char* InputName = "Lumivale Test Input";

    PrivatePulse() = default;
    ~PrivatePulse() { stop(); }
    PrivatePulse(const PrivatePulse&) = delete;
    PrivatePulse& operator=(const PrivatePulse&) = delete;

    // The one server of this test process, started at the first call and
    // set as this process's sound server. ok() tells whether it runs.
    static PrivatePulse& shared() {
        static PrivatePulse p;
        static bool once = [] {
            if (p.start()) p.useInThisProcess();
            return true;
        }();
        (void)once;
        return p;
    }

    // Starts the server, the null sink and the remap source; true once the
    // source is listed (within ten seconds).
    bool start() {
        if (!dir_.isValid()) return fail(QStringLiteral("no temporary folder"));
        QDir(dir_.path()).mkpath(QStringLiteral("runtime"));
        QDir(dir_.path()).mkpath(QStringLiteral("home"));
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
        env_.insert(QStringLiteral("HOME"), dir_.filePath(QStringLiteral("home")));
        env_.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + socketPath());
        env_.remove(QStringLiteral("PULSE_SINK"));
        env_.remove(QStringLiteral("PULSE_SOURCE"));
        server_ = std::make_unique<QProcess>();
        server_->setProcessEnvironment(env_);
        server_->setProcessChannelMode(QProcess::MergedChannels);
        server_->setStandardOutputFile(dir_.filePath(QStringLiteral("pulse.log")));
        server_->start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                        QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"),
                        QStringLiteral("--log-target=stderr"), QStringLiteral("-L"),
                        QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socketPath(),
                        QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=%1 rate=48000").arg(SinkName)});
        if (!server_->waitForStarted(5000)) return fail(QStringLiteral("pulseaudio does not start"));
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired() && pactl({QStringLiteral("info")}) != 0) QThread::msleep(100);
        if (pactl({QStringLiteral("info")}) != 0) return fail(QStringLiteral("pulseaudio does not answer"));
        if (!loadSource()) return fail(QStringLiteral("the remap source does not load"));
        return true;
    }

    // Ends the server (within five seconds, else kills it).
    void stop() {
        if (!server_ || server_->state() == QProcess::NotRunning) return;
        server_->terminate();
        if (!server_->waitForFinished(5000)) {
            server_->kill();
            server_->waitForFinished(2000);
        }
    }

    bool ok() const { return server_ && server_->state() == QProcess::Running && error_.isEmpty(); }
    QString error() const { return error_; }
    // The environment for programs that are to use this server.
    QProcessEnvironment environment() const { return env_; }

    // Points this process at the server (before Qt Multimedia's first use).
    void useInThisProcess() const {
        qputenv("XDG_RUNTIME_DIR", runtimeDir().toLocal8Bit());
        qputenv("PULSE_SERVER", (QStringLiteral("unix:") + socketPath()).toLocal8Bit());
    }

    // Loads the remap source (the input) again; true once it is listed.
    bool loadSource() {
        QByteArray out;
        const int rc = pactl({QStringLiteral("load-module"), QStringLiteral("module-remap-source"),
                              QStringLiteral("master=%1.monitor").arg(SinkName),
                              QStringLiteral("source_name=%1").arg(SourceName),
                              QStringLiteral("source_properties='device.description=\"%1\"'").arg(InputName)},
                             &out);
        if (rc != 0) return false;
        sourceModule_ = QString::fromLocal8Bit(out).trimmed();
        return waitForSource(true, 5000);
    }
    // Unloads the input, as when a sound device is unplugged.
    bool unloadSource() {
        if (sourceModule_.isEmpty()) return false;
        const bool done = pactl({QStringLiteral("unload-module"), sourceModule_}) == 0;
        sourceModule_.clear();
        return done && waitForSource(false, 5000);
    }
    // Waits until the source is listed (or gone) by the server.
    bool waitForSource(bool present, int ms) {
        QDeadlineTimer deadline(ms);
        for (;;) {
            QByteArray out;
            pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sources")}, &out);
            if (out.contains(SourceName) == present) return true;
            if (deadline.hasExpired()) return false;
            QThread::msleep(50);
        }
    }

    // Plays a sine of `hz` for `seconds` into the sink (sox makes it,
    // paplay plays it); the process runs on its own until the tone ends.
    // Null when sox or paplay cannot run.
    std::unique_ptr<QProcess> playTone(double hz, double seconds, double volume = 0.5) {
        const QString file = dir_.filePath(QStringLiteral("tone_%1_%2.wav").arg(hz).arg(seconds));
        if (!QFile::exists(file)) {
            const int rc = QProcess::execute(
                QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("48000"),
                                        QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-b"),
                                        QStringLiteral("16"), file, QStringLiteral("synth"), QString::number(seconds),
                                        QStringLiteral("sine"), QString::number(hz), QStringLiteral("vol"),
                                        QString::number(volume)});
            if (rc != 0) return nullptr;
        }
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env_);
        p->start(QStringLiteral("paplay"), {QStringLiteral("--device=%1").arg(SinkName), file});
        if (!p->waitForStarted(5000)) return nullptr;
        return p;
    }

    // pactl against this server; its exit code (-1 when it did not run in
    // ten seconds).
    int pactl(const QStringList& args, QByteArray* out = nullptr) const {
        QProcess p;
        p.setProcessEnvironment(env_);
        p.start(QStringLiteral("pactl"), args);
        if (!p.waitForFinished(10000)) {
            p.kill();
            p.waitForFinished(1000);
            return -1;
        }
        if (out) *out = p.readAllStandardOutput();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

private:
    bool fail(const QString& why) {
        error_ = why;
        return false;
    }
    QString runtimeDir() const { return dir_.filePath(QStringLiteral("runtime")); }
    QString socketPath() const { return dir_.filePath(QStringLiteral("runtime/native")); }

    QTemporaryDir dir_;
    QProcessEnvironment env_;
    std::unique_ptr<QProcess> server_;
    QString sourceModule_;
    QString error_;
};

}  // namespace e2e
