// The receiver clock over the real path: ar7030-sim on a pseudo-terminal,
// the serial port, and lumivale-ctl as a process.
#include "cli/cli_e2e.h"
#include "link/serial_channel.h"
#include "support/app_fixture.h"
#include "timers/rxclock_window.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// Checks the receiver clock through a real serial path, once with the command-line tool as a
// separate process and once with the clock window inside the test. Both tests start their own
// simulator and stop at once if it offers no device. The simulated clock keeps running, so the
// times read back are compared only to the minute.
TEST(TimersE2e, CtlSetsAndReadsTheReceiverClock) {
    QTemporaryDir dir;
    const QString log = dir.filePath("bytes.log");
    e2e::Simulator sim({"--log", log});
    ASSERT_FALSE(sim.device().isEmpty());

    const e2e::Run set = e2e::runCtl(sim.device(), {"set-rx-clock", "14:05:09", "rx-clock"});
    ASSERT_TRUE(set.finished);
    EXPECT_EQ(set.exitCode, 0) << qPrintable(set.err);
    // The simulated clock runs on from 14:05:09 while the reads go out.
    EXPECT_TRUE(set.out.startsWith("14:05:")) << qPrintable(set.out);
    // HH:MM:SS takes eight characters, so nine leave no room for a second time or a message.
    EXPECT_EQ(set.out.size(), 9);
    const QString bytes = e2e::byteLogWith(log, "> 71");
    // Seconds, minutes and hours follow in that order, tens as 3x and units as 6x: 09 is 30 69, 14
    // is 31 64.
    EXPECT_TRUE(bytes.contains("> 51 > 30 > 42 > 30 > 69 > 30 > 65 > 31 > 64 > 24")) << qPrintable(bytes);

    for (const char* bad : {"24:00:00", "12:60:00", "1:2:3", "12:00", "noon"}) {
        const e2e::Run r = e2e::runCtl(sim.device(), {"set-rx-clock", bad});
        EXPECT_EQ(r.exitCode, 2) << bad;  // a usage error
        EXPECT_TRUE(r.err.contains("HH:MM:SS")) << qPrintable(r.err);
    }
}

TEST(TimersE2e, ClockWindowReadsTheReceiverOverTheSerialPort) {
    e2e::Simulator sim;
    ASSERT_FALSE(sim.device().isEmpty());
    TestApp app;
    SerialChannel port;
    QString error;
    ASSERT_TRUE(port.open(sim.device(), &error)) << qPrintable(error);
    app.ctx.link.setChannel(&port);
    app.ctx.link.setTimeoutMs(3000);
    app.clock.set(QDateTime(QDate(2026, 12, 21), QTime(6, 7, 8)));

    RxClock w(app.ctx);
    w.show();
    // Fills the time texts by hand; a set before the first tick would send 00:00:00.
    w.Clock1Tick();
    QTest::mouseClick(w.findChild<QPushButton*>("cmd_SetRxLT"), Qt::LeftButton);
    QTest::mouseClick(w.findChild<QPushButton*>("cmd_GetRxCl"), Qt::LeftButton);
    const QString shown = w.findChild<QLabel*>("lbl_RxCl")->text();
    EXPECT_TRUE(shown.startsWith("06:07:")) << qPrintable(shown);
    EXPECT_TRUE(w.findChild<QPushButton*>("cmd_GetRxCl")->isEnabled());
}
