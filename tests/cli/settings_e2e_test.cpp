// lumivale-ctl over QSerialPort against ar7030-sim on a pseudo-terminal:
// tuning with the simulator's byte log, settings read back by status.
#include "cli/cli_e2e.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Dropping empty parts removes the one after the last line end. Tabs stay in, so a line is
// compared with its name, text and state together.
QStringList statusLines(const QString& out) { return out.split('\n', Qt::SkipEmptyParts); }

// Each byte of the word is split into its two hex digits: 46 goes out as 34 and 66, F3 as 3F and
// 63, 56 as 35 and 66. Both commands run in one process, but the frequency printed is read from
// the receiver: the log shows three 71 requests, each with its answer.
TEST(CliE2e, TuneReadsBackAndTheSimulatorLogsTheExactBytes) {
    QTemporaryDir dir;
    const QString log = dir.filePath("bytes.log");
    e2e::Simulator sim({"--log", log});
    ASSERT_FALSE(sim.device().isEmpty());
    const e2e::Run r = e2e::runCtl(sim.device(), {"tune", "12345.67", "freq"});
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(r.out, "12345.67\n");
    EXPECT_EQ(r.err, "");
    // The word 0x46F356 goes out as three set-high/write pairs; the read
    // gets the same three bytes back.
    EXPECT_EQ(e2e::byteLogWith(log, "< 56"),
              "> 50 > 31 > 4A > 34 > 66 > 3F > 63 > 35 > 66 > 21 > 2C "
              "> 50 > 31 > 4A > 71 < 46 > 71 < F3 > 71 < 56");
}

TEST(CliE2e, SettingsShowInTheStatusOfALaterRun) {
    e2e::Simulator sim;
    ASSERT_FALSE(sim.device().isEmpty());
    // One process takes all the settings in a row. Values such as -0.5 and -4 begin with a minus
    // and must still be taken as arguments, not as options.
    const e2e::Run set = e2e::runCtl(sim.device(), {"tune", "6155", "set-vfob", "7310", "mode", "5", "filter", "2",
                                                    "rfgain", "3", "agc", "2", "ifgain", "0", "squelch", "99", "pbs",
                                                    "-0.5", "bfo", "4.2", "bass", "+8", "volume", "99", "treble",
                                                    "-4"});
    // Commands that only set something print nothing, so any text here is an error.
    ASSERT_EQ(set.exitCode, 0) << qPrintable(set.err);
    EXPECT_EQ(set.out, "");
    // A fresh process knows nothing but what the receiver holds.
    const e2e::Run st = e2e::runCtl(sim.device(), {"status"});
    ASSERT_EQ(st.exitCode, 0) << qPrintable(st.err);
    // The whole list is compared, order included. A value need not come back as it was given:
    // volume 99 reads as V 97, ifgain 0 as I 03 and agc 2 as Slw. Don't "correct" these to match
    // the arguments.
    EXPECT_EQ(statusLines(st.out), (QStringList{
                                       "lbl_HF\t -20\tnormal",
                                       "txt_freqa\t6155.00\tnormal",
                                       "txt_freqb\t7310.00\tnormal",
                                       "lbl_mf0\tF3.3\tnormal",
                                       "lbl_mf1\tSlw\tnormal",
                                       "lbl_mf2\tI 03\tnormal",
                                       "lbl_mf3\tS 99\tnormal",
                                       "lbl_mf4\tP -0.5\tnormal",
                                       "lbl_mf5\tB +4.2\tnormal",
                                       "lbl_md\tCW\tnormal",
                                       "lbl_ABC\t\tnormal",
                                       "lbl_LF0\tB  8\tnormal",
                                       "lbl_LF1\tV  97\tnormal",
                                       "lbl_LF2\tT -4\tnormal",
                                   }));
}

// Each runCtl is a new process, while the simulator lives through the test and holds the settings
// from one run to the next. So the order of the runs matters: the second one switches off what the
// first switched on.
TEST(CliE2e, RecallSquelchSwitchBandwidthsAndSignal) {
    e2e::Simulator sim;
    ASSERT_FALSE(sim.device().isEmpty());
    // Set-up C of the simulator: 14230 kHz USB, filter 1, fast AGC.
    const e2e::Run r = e2e::runCtl(sim.device(), {"recall", "2", "squelch-switch", "on", "status"});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    const QStringList lines = statusLines(r.out);
    // Only the lines that the recall and the switch decide are looked for; the rest of the status
    // is left open.
    EXPECT_TRUE(lines.contains("lbl_ABC\tC\tnormal")) << qPrintable(r.out);
    EXPECT_TRUE(lines.contains("txt_freqa\t14230.00\tnormal")) << qPrintable(r.out);
    EXPECT_TRUE(lines.contains("lbl_md\tUSB\tnormal")) << qPrintable(r.out);
    // The switch shows in the third column alone. The text stays S 00, and the next run finds the
    // same line back at normal.
    EXPECT_TRUE(lines.contains("lbl_mf3\tS 00\tinverted")) << qPrintable(r.out);
    // In USB this line is greyed; in the CW status of the test above it is normal.
    EXPECT_TRUE(lines.contains("lbl_mf5\tB +0.0\tgreyed")) << qPrintable(r.out);

    const e2e::Run off = e2e::runCtl(sim.device(), {"squelch-switch", "off", "status"});
    EXPECT_TRUE(statusLines(off.out).contains("lbl_mf3\tS 00\tnormal")) << qPrintable(off.out);

    const e2e::Run bw = e2e::runCtl(sim.device(), {"bandwidths"});
    ASSERT_EQ(bw.exitCode, 0) << qPrintable(bw.err);
    // The sixth filter has no bandwidth here but keeps its line, with nothing after the tab.
    // Filter 2's 3.3k is the F3.3 of the status test above.
    EXPECT_EQ(bw.out, "filter1\t2.3k\nfilter2\t3.3k\nfilter3\t5.5k\nfilter4\t7.0k\nfilter5\t9.5k\nfilter6\t\n");

    // A station of the band model: the level is a number with one decimal.
    const e2e::Run sig = e2e::runCtl(sim.device(), {"tune", "9410", "signal"});
    ASSERT_EQ(sig.exitCode, 0) << qPrintable(sig.err);
    // tune prints nothing, so the pattern covers the whole output: one number and its line end.
    EXPECT_TRUE(QRegularExpression("^-?\\d+\\.\\d\n$").match(sig.out).hasMatch()) << qPrintable(sig.out);
    EXPECT_GT(sig.out.toDouble(), 3.0);
}

TEST(CliE2e, PowerOffThenOnAndBadArgumentsAreUsageErrors) {
    e2e::Simulator sim;
    ASSERT_FALSE(sim.device().isEmpty());
    // Four commands in one run, of which only freq prints. 9410.00 shows that the receiver answers
    // again after the power came back and the reset was done.
    EXPECT_EQ(e2e::runCtl(sim.device(), {"power-off", "power-on", "reset", "freq"}).out, "9410.00\n");
    // message is the complete error output and is compared exactly, unlike a search for a part.
    // The numbers lie just past their range: 8 after 7, 4 after 3, and 4.3 one tenth over 4.2.
    const struct {
        QStringList args;
        const char* message;
    } bad[] = {
        {{"mode", "8"}, "lumivale-ctl: mode takes a whole number from 1 to 7\n"},
        {{"agc", "4"}, "lumivale-ctl: agc takes a whole number from 0 to 3\n"},
        {{"pbs", "4.3"}, "lumivale-ctl: pbs takes kHz from -4.2 to 4.2\n"},
        {{"squelch-switch", "maybe"}, "lumivale-ctl: squelch-switch takes on or off\n"},
        {{"volume"}, "lumivale-ctl: volume needs LEVEL: 99, 80, 60, 40, 20 or 0 (usage: volume 99|80|60|40|20|0)\n"},
    };
    for (const auto& b : bad) {
        const e2e::Run r = e2e::runCtl(sim.device(), b.args);
        EXPECT_EQ(r.exitCode, 2) << qPrintable(b.args.join(' '));
        EXPECT_EQ(r.err, b.message);
    }
}

// A refused line sends nothing over the real port: the next run's bytes
// are the first in the simulator's log.
TEST(CliE2e, ARefusedLineSendsNothing) {
    // The simulator logs from its start, before the refused runs, so a byte sent by one of them
    // would stand in front of the later ones.
    QTemporaryDir dir;
    const QString log = dir.filePath("bytes.log");
    e2e::Simulator sim({"--log", log});
    ASSERT_FALSE(sim.device().isEmpty());
    // The first line matters most: tune 5000 is good and comes before the bad mode 9. If commands
    // were sent as they were read, the tuning would already be in the log when the mistake was
    // found.
    for (const QStringList& bad : {QStringList{"tune", "5000", "mode", "9"}, QStringList{"tune", "100abc"},
                                   QStringList{"volume", "2"}, QStringList{"--utc-offset", "nan", "freq"}}) {
        const e2e::Run r = e2e::runCtl(sim.device(), bad);
        EXPECT_EQ(r.exitCode, 2) << qPrintable(bad.join(' '));
        EXPECT_EQ(r.out, "");
    }
    const e2e::Run freq = e2e::runCtl(sim.device(), {"freq"});
    ASSERT_EQ(freq.exitCode, 0) << qPrintable(freq.err);
    // After 50 31 4A a reading goes on with 71, while a tuning goes on with a 3x byte, as the
    // first test shows. The start of the log therefore tells which came first.
    EXPECT_TRUE(e2e::byteLogWith(log, "> 71 <").startsWith("> 50 > 31 > 4A > 71")) << qPrintable(e2e::byteLog(log));
}

}  // namespace
