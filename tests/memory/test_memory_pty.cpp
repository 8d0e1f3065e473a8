// The real path: ar7030-sim on a pseudo-terminal, the program's serial
// channel over QSerialPort, and lumivale-ctl's memory commands.
#include "common/text_file.h"
#include "link/receiver.h"
#include "link/serial_channel.h"
#include "memory/memory_file.h"
#include "memory/memory_transfer.h"
#include "support/sim_process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <gtest/gtest.h>

namespace {

// Each test starts its own simulator process and talks to the device path it reports. One test
// drives the receiver classes in this process; the other runs the command line program once per
// step and checks its exit code, its two output streams and the files it leaves. The simulator
// keeps running between those steps, so what one command writes to the receiver a later one can
// list.
struct Ctl {
    int code = -1;
    QString out, err;
};
Ctl runCtl(const QString& device, const QStringList& args) {
    QProcess p;
    p.start(e2e::binProgram(QStringLiteral("lumivale-ctl")), QStringList{QStringLiteral("--serial"), device} + args);
    Ctl r;
    // A program that does not start or finish within 60 seconds leaves the code at -1 and both
    // texts empty, which tells it apart from a command that failed with exit 1.
    if (!p.waitForFinished(60000)) return r;
    r.code = p.exitCode();
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

struct MemoryPty : ::testing::Test {
    std::unique_ptr<e2e::Simulator> sim;
    QString device;
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a simulator that was not
        // built shows up here and not as a serial error.
        ASSERT_TRUE(QFileInfo(e2e::binProgram(QStringLiteral("ar7030-sim"))).isExecutable());
        sim = std::make_unique<e2e::Simulator>();
        device = sim->device();
        ASSERT_TRUE(device.startsWith(QStringLiteral("/dev/"))) << qPrintable(device);
    }
    void TearDown() override {
        // Also runs after a failed SetUp, when the pointer may still be null; reset() then does
        // nothing.
        sim.reset();
    }
};

}  // namespace

TEST_F(MemoryPty, FetchAndWriteOverTheSerialPort) {
    SerialChannel channel;
    QString error;
    ASSERT_TRUE(channel.open(device, &error)) << qPrintable(error);
    // Channel, link and receiver are built on one another, so the order of declaration matters:
    // they are destroyed in reverse, the channel last.
    ReceiverLink link(&channel);
    FrontPanel panel;
    Receiver rx(link, panel);
    MemoryTable table;
    EXPECT_EQ(FetchAllChannels(rx, table).fetched, 100);
    EXPECT_NEAR(table[5].FrequencyKhz, 9650.0, 0.01);
    EXPECT_EQ(table[5].Mode, 2);
    EXPECT_EQ(table[9].ScanFlag, 1);
    EXPECT_EQ(table[12].PbsByte, 0xFD);
    EXPECT_NEAR(table[64].FrequencyKhz, 17770.0, 0.01);
    EXPECT_NEAR(table[99].FrequencyKhz, 21650.0, 0.01);

    // Channel 63 starts at 4 * 63 = 252 and is the last one below address 256; channel 64, read
    // above, starts just past that border.
    table[63] = {7074.0, 4, 1, 3, 0xF0, 1};
    WriteMemoryChannel(rx, table, 63);
    MemoryTable back;
    // Reads into a new table, so the values can only have come from the receiver.
    ReadMemoryChannel(rx, back, 63);
    EXPECT_NEAR(back[63].FrequencyKhz, 7074.0, 0.01);
    EXPECT_EQ(back[63].Mode, 4);
    EXPECT_EQ(back[63].ScanFlag, 1);
    EXPECT_EQ(back[63].SquelchByte, 0xF0);
}

TEST_F(MemoryPty, CtlFetchesLoadsAndListsMemoryFiles) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("mem_a.txt"));
    Ctl r = runCtl(device, {QStringLiteral("mem-fetch"), file});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    // Messages go to the error stream even on success.
    EXPECT_TRUE(r.err.contains(QStringLiteral("is now saved to the file mem_a.txt"))) << qPrintable(r.err);
    auto lines = textfile::readLines(file).lines;
    ASSERT_EQ(lines.size(), 100);
    EXPECT_EQ(lines[5], "005 2 3 003 050 0 09650.000");
    EXPECT_EQ(lines[50], "050 0 0 000 000 0 32016.000");

    // An existing file stays without --replace.
    r = runCtl(device, {QStringLiteral("mem-fetch"), file});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("File save action aborted"))) << qPrintable(r.err);
    EXPECT_EQ(runCtl(device, {QStringLiteral("mem-fetch"), file, QStringLiteral("--replace")}).code, 0);

    // A short file with a changed channel 50, loaded and listed back.
    lines[50] = "050 7 1 000 030 0 14200.000";
    // Leaves 99 lines, so channel 99 is not written and must keep its 21650 kHz.
    lines.removeLast();
    ASSERT_TRUE(textfile::writeLines(dir.filePath(QStringLiteral("mem_b.txt")), lines));
    // Only some channels written: the load failed (exit 1).
    r = runCtl(device, {QStringLiteral("mem-load"), dir.filePath(QStringLiteral("mem_b.txt"))});
    EXPECT_EQ(r.code, 1) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Unexpected end of fileat memory cell 99"))) << qPrintable(r.err);
    r = runCtl(device, {QStringLiteral("mem-list")});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    // Skipping empty parts drops the piece after a final line break, which would count as an extra
    // line.
    const QStringList listed = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(listed.size(), 100);
    EXPECT_TRUE(listed[50].startsWith(QStringLiteral("  050 USB"))) << qPrintable(listed[50]);
    EXPECT_TRUE(listed[50].endsWith(QStringLiteral("  14200.000"))) << qPrintable(listed[50]);
    EXPECT_TRUE(listed[99].endsWith(QStringLiteral("  21650.000"))) << "channel 99 kept: " << qPrintable(listed[99]);

    r = runCtl(device, {QStringLiteral("mem-load"), dir.filePath(QStringLiteral("missing.txt"))});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("could not be read"))) << qPrintable(r.err);
}
