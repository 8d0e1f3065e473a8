// Hamlib's rigctl, written by others for the AR7030 (model 5003), as an
// independent peer: what it sets on ar7030-sim, lumivale-ctl must read
// back, and the other way round. This keeps the simulator honest about a
// real client's byte streams, lock bytes included.
#include "cli/cli_e2e.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString rigctl() { return QStandardPaths::findExecutable(QStringLiteral("rigctl")); }

e2e::Run runRigctl(const QString& device, const QStringList& commands) {
    QStringList args{"-m", "5003", "-r", device, "-s", "1200"};
    return e2e::runProgram(rigctl(), args + commands);
}

TEST(HamlibPeer, WhatRigctlSetsLumivaleReadsBack) {
    ASSERT_FALSE(rigctl().isEmpty()) << "rigctl is missing: install libhamlib-utils (scripts/deps.sh)";
    e2e::Simulator sim;
    ASSERT_FALSE(sim.device().isEmpty());

    // 7100 kHz, USB with the normal passband, AF level one half.
    const e2e::Run set = runRigctl(sim.device(), {"F", "7100000", "M", "USB", "0", "L", "AF", "0.5"});
    ASSERT_EQ(set.exitCode, 0) << qPrintable(set.err);

    const e2e::Run st = e2e::runCtl(sim.device(), {"status"});
    ASSERT_EQ(st.exitCode, 0) << qPrintable(st.err);
    const QStringList lines = st.out.split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains("txt_freqa\t7100.00\tnormal")) << qPrintable(st.out);
    EXPECT_TRUE(lines.contains("lbl_md\tUSB\tnormal")) << qPrintable(st.out);
    EXPECT_TRUE(lines.contains("lbl_mf5\tB +0.0\tgreyed")) << qPrintable(st.out);
    // rigctl puts AF 0.5 as volume register 40: (40 - 15) / 0.48 gives 52.
    EXPECT_TRUE(lines.contains("lbl_LF1\tV  52\tnormal")) << qPrintable(st.out);
}

TEST(HamlibPeer, RigctlsReadsGetWhatLumivaleSet) {
    ASSERT_FALSE(rigctl().isEmpty()) << "rigctl is missing: install libhamlib-utils (scripts/deps.sh)";
    QTemporaryDir dir;
    const QString log = dir.filePath("bytes.log");
    e2e::Simulator sim({"--log", log});
    ASSERT_FALSE(sim.device().isEmpty());
    const e2e::Run set = e2e::runCtl(sim.device(), {"tune", "9650", "mode", "6"});
    ASSERT_EQ(set.exitCode, 0) << qPrintable(set.err);
    const int before = e2e::byteLog(log).size();
    const e2e::Run get = runRigctl(sim.device(), {"f", "m"});
    ASSERT_EQ(get.exitCode, 0) << qPrintable(get.err);
    // rigctl's own decoding of the answers is its business (this Hamlib
    // release prints the same figure whatever the receiver answers); what
    // the simulator owes it is the right answer to each read: the word of
    // 9650 kHz (0x377562) and mode 6.
    const QString rigctlBytes = e2e::byteLogWith(log, "> 4D > 71 < 06", before);
    EXPECT_TRUE(rigctlBytes.contains("> 50 > 31 > 4A > 71 < 37 > 71 < 75 > 71 < 62")) << qPrintable(rigctlBytes);
    EXPECT_TRUE(rigctlBytes.contains("> 50 > 31 > 4D > 71 < 06")) << qPrintable(rigctlBytes);
}

}  // namespace
