#pragma once
// ar7030-sim as a real process on a pseudo-terminal, for the tests that go
// through the serial port, and the way to find the build's programs.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

namespace e2e {

// A program of the build's bin folder: from the test environment, else
// beside the test binary's folder.
inline QString binProgram(const QString& name) {
    const QString dir = qEnvironmentVariable("LUMIVALE_BIN_DIR");
    if (!dir.isEmpty()) return QDir(dir).filePath(name);
    const QDir here(QCoreApplication::applicationDirPath());
    for (const char* up : {"../bin", "../../bin"}) {
        const QString candidate = QDir(here.filePath(QLatin1String(up))).filePath(name);
        if (QFileInfo(candidate).isExecutable()) return QDir::cleanPath(candidate);
    }
    return QDir::cleanPath(here.filePath(QStringLiteral("../../bin/") + name));
}

// ar7030-sim for the life of the object; device() is the path it printed
// (empty when it did not start).
class Simulator {
public:
    explicit Simulator(const QStringList& args = {}) {
        proc_.start(binProgram(QStringLiteral("ar7030-sim")), args);
        if (!proc_.waitForStarted(10000)) return;
        QDeadlineTimer deadline(10000);
        while (!proc_.canReadLine() && !deadline.hasExpired()) proc_.waitForReadyRead(100);
        device_ = QString::fromLocal8Bit(proc_.readLine()).trimmed();
    }
    ~Simulator() { stop(); }
    // Ends the simulator; its byte log is complete afterwards. True when it
    // ended on its own after the request.
    bool stop() {
        if (proc_.state() == QProcess::NotRunning) return true;
        proc_.terminate();
        if (proc_.waitForFinished(10000)) return true;
        proc_.kill();
        proc_.waitForFinished(5000);
        return false;
    }
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    QString device() const { return device_; }
    // With --hold: sends the answers held so far and returns their count
    // (-1 when the simulator did not say).
    int release() {
        proc_.write("release\n");
        QDeadlineTimer deadline(10000);
        while (!proc_.canReadLine() && !deadline.hasExpired()) proc_.waitForReadyRead(100);
        const QByteArray line = proc_.readLine().trimmed();
        if (!line.startsWith("released ")) return -1;
        return line.mid(9).toInt();
    }
    bool running() const { return proc_.state() == QProcess::Running; }

private:
    QProcess proc_;
    QString device_;
};

}  // namespace e2e
