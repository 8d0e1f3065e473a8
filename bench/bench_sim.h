#pragma once
// What the benchmarks that run ar7030-sim share: the wire time of one byte
// at 1200 baud, the build's programs, starting the simulator, and the byte
// count of the simulator's log.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <optional>

namespace benchsim {

// One byte at 1200 baud (start bit, eight data bits, stop bit).
constexpr double kByteMs = 8.33;

// A program of the build's bin folder: from the environment, else beside
// the benchmark's own folder.
inline QString binProgram(const QString& name) {
    const QString dir = qEnvironmentVariable("LUMIVALE_BIN_DIR");
    if (!dir.isEmpty()) return QDir(dir).filePath(name);
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../bin/" + name);
}

// The first line a program prints (ar7030-sim its device, the network
// server where it listens), waited for up to ten seconds.
inline QString firstLine(QProcess& p) {
    QDeadlineTimer deadline(10000);
    while (!p.canReadLine() && !deadline.hasExpired()) p.waitForReadyRead(100);
    return QString::fromLocal8Bit(p.readLine()).trimmed();
}

// Starts ar7030-sim with the arguments; its device, or nothing (told on
// standard error, named after the benchmark) when it does not start.
inline std::optional<QString> startSim(QProcess& sim, const QStringList& args, const char* bench) {
    sim.start(binProgram("ar7030-sim"), args);
    if (!sim.waitForStarted(10000)) {
        std::fprintf(stderr, "%s: cannot start %s\n", bench, qPrintable(binProgram("ar7030-sim")));
        return std::nullopt;
    }
    return firstLine(sim);
}

// Lines in the simulator's byte log: one per byte on the wire.
inline qint64 logBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return f.readAll().count('\n');
}

}  // namespace benchsim
