#pragma once
// End-to-end helpers: ar7030-sim on a pseudo-terminal, lumivale-ctl (and
// other clients) run as real processes against it over the serial port.

#include "support/sim_process.h"
#include "support/qstring_print.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>

#include <ostream>

namespace e2e {

struct Run {
    int exitCode = -1;
    bool finished = false;
    QString out;
    QString err;
    qint64 ms = 0;
};

// Runs a program to its end (or kills it after the deadline).
inline Run runProgram(const QString& program, const QStringList& args, int deadlineMs = 30000) {
    Run r;
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForStarted(10000)) return r;
    r.finished = p.waitForFinished(deadlineMs);
    if (!r.finished) {
        p.kill();
        p.waitForFinished(5000);
    }
    r.ms = t.elapsed();
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// lumivale-ctl --serial DEVICE [--timeout MS] ARGS...
inline Run runCtl(const QString& device, const QStringList& args, int timeoutMs = 1500) {
    QStringList all{QStringLiteral("--serial"), device, QStringLiteral("--timeout"), QString::number(timeoutMs)};
    all += args;
    return runProgram(binProgram(QStringLiteral("lumivale-ctl")), all);
}

// The byte log of ar7030-sim as one line: "> 50 > 31 > 4A < 36 ...".
inline QString byteLog(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    return QString::fromLatin1(f.readAll()).split('\n', Qt::SkipEmptyParts).join(' ').toUpper();
}

// The byte log once it holds `needle`: the simulator writes a log line
// just after the byte went out, so the client may be done a moment before
// the line is. Gives up (and returns what is there) after five seconds.
// With `from`, the log from that character on.
inline QString byteLogWith(const QString& path, const QString& needle, int from = 0) {
    QDeadlineTimer deadline(5000);
    QString log = byteLog(path).mid(from);
    while (!log.contains(needle) && !deadline.hasExpired()) {
        QThread::msleep(5);
        log = byteLog(path).mid(from);
    }
    return log;
}

}  // namespace e2e
