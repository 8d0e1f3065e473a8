// ar7030-sim on a real pseudo-terminal, talked to through QSerialPort.
#include "support/hex.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

using testhex::bytes;
using testhex::text;

namespace {

// The build's bin folder: from the test environment, else beside the test
// binary's folder or two levels up (tests/sim/ in the build tree).
QString simProgram() {
    const QString name = QStringLiteral("ar7030-sim");
    const QString dir = qEnvironmentVariable("LUMIVALE_BIN_DIR");
    if (!dir.isEmpty()) return QDir(dir).filePath(name);
    const QDir here(QCoreApplication::applicationDirPath());
    for (const char* up : {"../bin", "../../bin"}) {
        const QString candidate = QDir(here.filePath(QLatin1String(up))).filePath(name);
        if (QFileInfo(candidate).isExecutable()) return QDir::cleanPath(candidate);
    }
    return QDir::cleanPath(here.filePath(QStringLiteral("../bin/") + name));
}

// Starts the simulator and returns the device path from its first line.
QString startSim(QProcess& p, const QStringList& args) {
    p.start(simProgram(), args);
    if (!p.waitForStarted(10000)) return {};
    QDeadlineTimer deadline(10000);
    while (!p.canReadLine() && !deadline.hasExpired()) p.waitForReadyRead(100);
    return QString::fromLocal8Bit(p.readLine()).trimmed();
}

bool openPort(QSerialPort& port, const QString& path) {
    port.setPortName(path);
    if (!port.open(QIODevice::ReadWrite)) return false;
    return port.setBaudRate(QSerialPort::Baud1200) && port.setDataBits(QSerialPort::Data8) &&
           port.setParity(QSerialPort::NoParity) && port.setStopBits(QSerialPort::OneStop);
}

// Sends the bytes and collects answers until `count` have come or the
// (generous) deadline passes.
QByteArray exchange(QSerialPort& port, const QByteArray& send, int count) {
    port.write(send);
    port.waitForBytesWritten(5000);
    QByteArray got;
    QDeadlineTimer deadline(10000);
    while (got.size() < count && !deadline.hasExpired()) {
        if (port.bytesAvailable() > 0 || port.waitForReadyRead(100)) got.append(port.readAll());
    }
    return got;
}

QStringList lines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    return QString::fromLatin1(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

void stopSim(QProcess& p) {
    p.terminate();  // SIGTERM
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
}

}  // namespace

TEST(Ar7030Sim, AnswersReadsOnAPseudoTerminalAndLogsTheBytes) {
    ASSERT_TRUE(QFileInfo(simProgram()).isExecutable()) << qPrintable(simProgram());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString link = dir.filePath(QStringLiteral("rx"));
    const QString log = dir.filePath(QStringLiteral("bytes.log"));
    QFile::link(QStringLiteral("/nonexistent"), link);  // a stale link is replaced

    QProcess sim;
    const QString device = startSim(sim, {QStringLiteral("--link"), link, QStringLiteral("--log"), log});
    ASSERT_TRUE(device.startsWith(QStringLiteral("/dev/"))) << qPrintable(device);
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), device);

    {
        QSerialPort port;
        ASSERT_TRUE(openPort(port, link)) << qPrintable(port.errorString());
        EXPECT_EQ(text(exchange(port, bytes("50 31 4A 71 71 71"), 3)), "36 14 49");
    }

    // The client closed the device; it can open it again and go on. Through
    // the link again: the serial port's lock file is named after the path
    // opened, and a /dev/pts name is shared with every other process that
    // has had a pseudo-terminal of that number (a port of another test may
    // still hold it), where the link's name is this test's own.
    {
        QSerialPort port;
        ASSERT_TRUE(openPort(port, link)) << qPrintable(port.errorString());
        EXPECT_EQ(text(exchange(port, bytes("50 33 44 71"), 1)), "03");
    }

    // The simulator logs an answer after it has sent it, so the log is read
    // once the simulator has ended, when it is complete.
    stopSim(sim);
    EXPECT_EQ(lines(log), QStringList({"> 50", "> 31", "> 4a", "> 71", "< 36", "> 71", "< 14", "> 71", "< 49",
                                       "> 50", "> 33", "> 44", "> 71", "< 03"}));
    EXPECT_FALSE(QFileInfo(link).isSymLink()) << "the link is removed at exit";
}

TEST(Ar7030Sim, FaultOptionsChangeTheAnswers) {
    struct Case {
        QStringList args;
        const char* answers;
    };
    std::mt19937 noise(7);
    QByteArray noiseBytes;
    for (int i = 0; i < 3; ++i) noiseBytes.append(char(noise() & 0xFF));
    const std::string noiseString = text(noiseBytes).toStdString();
    const char* noiseText = noiseString.c_str();
    const Case cases[] = {
        {{"--byte-time", "2"}, "36 14 49"},
        {{"--late", "20"}, "36 14 49"},
        {{"--extra-bytes"}, "36 E5 14 E5 49 E5"},
        {{"--drop-every", "2"}, "36 49"},
        {{"--garble", "ff"}, "FF FF FF"},
        // Random bytes from the seed: the same line noise on every run.
        {{"--garble", "random", "--seed", "7"}, noiseText},
    };
    for (const Case& c : cases) {
        QProcess sim;
        const QString device = startSim(sim, c.args);
        ASSERT_FALSE(device.isEmpty()) << qPrintable(c.args.join(' '));
        QSerialPort port;
        ASSERT_TRUE(openPort(port, device)) << qPrintable(port.errorString());
        const QByteArray want = bytes(c.answers);
        EXPECT_EQ(text(exchange(port, bytes("50 31 4A 71 71 71"), want.size())), c.answers)
            << qPrintable(c.args.join(' '));
        port.close();
        stopSim(sim);
    }
}

TEST(Ar7030Sim, HangsUpAfterTheGivenNumberOfBytes) {
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("rx"));
    QProcess sim;
    const QString device = startSim(sim, {QStringLiteral("--hangup-after"), QStringLiteral("4"),
                                          QStringLiteral("--link"), link});
    ASSERT_FALSE(device.isEmpty());
    QSerialPort port;
    ASSERT_TRUE(openPort(port, device)) << qPrintable(port.errorString());
    port.write(bytes("50 31 4A 71 71"));
    port.waitForBytesWritten(5000);
    ASSERT_TRUE(sim.waitForFinished(10000)) << "exits by itself";
    EXPECT_EQ(sim.exitCode(), 0);
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    port.waitForReadyRead(100);
    EXPECT_TRUE(port.readAll().isEmpty()) << "the fourth byte, a read, got no answer";
}

TEST(Ar7030Sim, LeavesAFileInThePlaceOfTheLinkAlone) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep me");
    f.close();
    QProcess sim;
    sim.start(simProgram(), {QStringLiteral("--link"), path});
    ASSERT_TRUE(sim.waitForFinished(10000));
    EXPECT_EQ(sim.exitCode(), 1);
    EXPECT_TRUE(sim.readAllStandardError().contains("not a link"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "keep me");
}

TEST(Ar7030Sim, RejectsBadOptionsWithAMessage) {
    for (const QStringList& args : {QStringList{"--byte-time", "fast"}, QStringList{"--drop-every", "0"},
                                    QStringList{"--hangup-after", "-3"}, QStringList{"stray"},
                                    QStringList{"--no-such-option"}, QStringList{"--link"},
                                    QStringList{"--garble", "loud"}, QStringList{"--seed", "0"}}) {
        QProcess sim;
        sim.start(simProgram(), args);
        ASSERT_TRUE(sim.waitForFinished(10000));
        EXPECT_EQ(sim.exitCode(), 2) << qPrintable(args.join(' '));
        EXPECT_TRUE(sim.readAllStandardOutput().isEmpty());
        EXPECT_TRUE(sim.readAllStandardError().startsWith("ar7030-sim: ")) << qPrintable(args.join(' '));
    }
}

TEST(Ar7030Sim, HeldAnswersGoOutOnlyWhenReleased) {
    QProcess sim;
    const QString device = startSim(sim, {QStringLiteral("--hold"), QStringLiteral("--extra-bytes")});
    ASSERT_FALSE(device.isEmpty());
    QSerialPort port;
    ASSERT_TRUE(openPort(port, device)) << qPrintable(port.errorString());
    port.write(bytes("50 31 4A 71 71"));
    port.waitForBytesWritten(5000);
    // The next command comes and goes: the held answers stay held.
    exchange(port, bytes("71"), 0);
    EXPECT_FALSE(port.waitForReadyRead(200));
    EXPECT_EQ(port.bytesAvailable(), 0);
    sim.write("release\n");
    QDeadlineTimer deadline(10000);
    while (!sim.canReadLine() && !deadline.hasExpired()) sim.waitForReadyRead(100);
    EXPECT_EQ(sim.readLine().trimmed(), QByteArray("released 6"));
    EXPECT_EQ(text(exchange(port, QByteArray(), 6)), "36 E5 14 E5 49 E5");
    port.close();
    stopSim(sim);
}
