// The receiver gate over the real path: ar7030-sim on a pseudo-terminal at
// 1200 baud (8.33 ms a byte) and the serial port. F5 pressed twice more while
// a refresh waits for its first answer gives one more refresh after it; the
// simulator's byte log shows two whole refreshes one after the other.
#include "support/serial_app.h"
#include "support/hex.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString Refresh =
    "50 33 40 71 50 31 4A 71 71 71 50 3A 41 71 71 71 50 33 44 71 50 33 42 71 50 31 48 71 50 33 43 71 "
    "50 32 4D 71 50 33 45 71 50 33 46 71 50 31 4D 71 32 41 71 31 4E 71 32 42 71";

// The bytes the simulator received, from its byte log ("> 50" lines).
QString receivedBytes(const QString& logPath) {
    QFile f(logPath);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QStringList bytes;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("> ")) bytes << QString::fromLatin1(line.mid(2)).trimmed().toUpper();
    return bytes.join(' ');
}

TEST(OneActionAtWireSpeed, F5DuringARefreshGivesTwoWholeRefreshes) {
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("bytes.log"));
    SerialApp app({QStringLiteral("--byte-time"), QStringLiteral("8.33"), QStringLiteral("--log"), log}, 1500);
    ASSERT_TRUE(app.connected()) << app.openError.toStdString();
    ReceiverLink& link = app.ctx.link;
    auto refresh = [&] {
        return guardReceiver(link, gate::deferred(QStringLiteral("Update"), QStringLiteral("refresh")),
                             [&app] { app.ctx.rx.RefreshStatus(); });
    };
    // The first answer comes while the refresh waits in its first read.
    bool pressed = false;
    QObject::connect(&app.port, &ByteChannel::bytesArrived, &link, [&] {
        if (pressed) return;
        pressed = true;
        EXPECT_EQ(refresh().status, GateOutcome::Deferred);
        EXPECT_EQ(refresh().status, GateOutcome::Deferred);
    });
    EXPECT_TRUE(refresh());
    ASSERT_TRUE(pressed);
    for (int i = 0; i < 1000 && link.gate().waitingCount() > 0; ++i) QCoreApplication::processEvents();
    for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(app.silentReports.isEmpty());
    EXPECT_FALSE(app.ctx.panel.busy());
    ASSERT_TRUE(app.simulator.stop());
    EXPECT_EQ(receivedBytes(log), Refresh + " " + Refresh);
}

}  // namespace
