#pragma once
// What the benchmarks that run ar7030-sim share: the wire time of one byte
// at 1200 baud, the build's programs, and the byte count of the
// simulator's log.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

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

// Lines in the simulator's byte log: one per byte on the wire.
inline qint64 logBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return f.readAll().count('\n');
}

}  // namespace benchsim
