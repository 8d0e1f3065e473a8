// lumivale-ctl against a misbehaving ar7030-sim: every fault ends the run
// cleanly, either with the right answer or with the one message that the
// receiver does not answer.
#include "cli/cli_e2e.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kSilent =
    "lumivale-ctl: The receiver does not answer. Check that it is switched on, that the cable is "
    "connected and that the right port is chosen.\n";

const QString kNoisy = ": the line may be noisy\n";

TEST(CliFaults, EachFaultEndsTheRunCleanly) {
    const int timeoutMs = 300;
    struct Case {
        QStringList simArgs;
        QStringList ctlArgs;
        int exitCode;
        const char* out;  // nullptr: not checked
        bool silentMessage;
    };
    const Case cases[] = {
        // Never answers: one line on stderr, exit 1, nothing on stdout.
        {{"--silent"}, {"freq"}, 1, "", true},
        // Write-only commands read back, so a dead receiver fails them too.
        {{"--silent"}, {"tune", "9410"}, 1, "", true},
        {{"--silent"}, {"power-on"}, 1, "", true},
        {{"--silent"}, {"set-rx-clock", "12:00:00"}, 1, "", true},
        // Late, but within the time-out: the right answer.
        {{"--late", "50"}, {"freq"}, 0, "9410.00\n", false},
        // Late beyond the time-out: silent.
        {{"--late", "2000"}, {"freq"}, 1, "", true},
        // The fifth answer of a status is lost: the refresh gives up, and
        // nothing half-read is printed.
        {{"--drop-every", "5"}, {"status"}, 1, "", true},
        // A stray byte after each answer: noticed, and nothing printed.
        {{"--extra-bytes"}, {"freq"}, 1, "", false},
        // The receiver goes away after 20 bytes, in the middle of a status.
        {{"--hangup-after", "20"}, {"status"}, 1, "", true},
    };
    for (const auto& c : cases) {
        const QString what = c.simArgs.join(' ');
        e2e::Simulator sim(c.simArgs);
        ASSERT_FALSE(sim.device().isEmpty()) << qPrintable(what);
        const e2e::Run r = e2e::runCtl(sim.device(), c.ctlArgs, timeoutMs);
        EXPECT_TRUE(r.finished) << qPrintable(what);
        EXPECT_EQ(r.exitCode, c.exitCode) << qPrintable(what) << " " << qPrintable(r.err);
        if (c.out) {
            EXPECT_EQ(r.out, c.out) << qPrintable(what);
        }
        if (c.silentMessage) {
            EXPECT_EQ(r.err, kSilent) << qPrintable(what);
        } else if (c.exitCode == 0) {
            EXPECT_EQ(r.err, "") << qPrintable(what);
        }
        else EXPECT_TRUE(r.err.endsWith(kNoisy)) << qPrintable(what) << " " << qPrintable(r.err);
        // Gives up after one time-out: a guard against hanging (with room
        // for starting the process), not a speed measure.
        EXPECT_LT(r.ms, timeoutMs + 5000) << qPrintable(what);
    }
}

}  // namespace

namespace {

// A line that garbles every answer (stuck at 0xFF, or random noise): each
// command ends with exit 1 and a message that names what was wrong, prints
// no value and writes no file. Before, 0xFF read as 0.00 kHz, 165:165:165,
// S 498.7 and 100 channels of 32016 kHz, all with exit 0.
TEST(CliFaults, AGarblingLineGivesAnErrorNeverAValue) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString mem = dir.filePath("MEM_1.TXT"), spe = dir.filePath("SPE_1.TXT");
    struct Case {
        QStringList ctl;
        const char* err;  // the message after "lumivale-ctl: "; nullptr: any of the line's
        // Random noise can look like a value (any word up to 32016 kHz is a
        // frequency); these commands read enough checked registers (table
        // indexes, a channel's mode and filter) that noise cannot pass.
        bool noiseCaught;
    };
    const Case cases[] = {
        {{"freq"}, "the receiver's answer at page 0 address 1A is not a frequency it can hold", false},
        {{"vfob"}, "the receiver's answer at page 0 address A1 is not a frequency it can hold", false},
        {{"rx-clock"}, "the receiver's answer at page 1 address 02 is not a clock's seconds it can hold", false},
        {{"signal"}, "the receiver's answer at page 0 address 30 is not an RF gain step it can hold", false},
        {{"status"}, "the receiver's answer at page 0 address 30 is not an RF gain step it can hold", true},
        {{"mem-fetch", mem}, nullptr, true},
        {{"scan", "9400", "9410", "5", "0.5", spe}, nullptr, false},
    };
    for (const char* how : {"ff", "random"}) {
        const bool noise = QByteArray(how) == "random";
        e2e::Simulator sim({"--garble", how, "--seed", "3"});
        ASSERT_FALSE(sim.device().isEmpty());
        for (const Case& c : cases) {
            if (noise && !c.noiseCaught) continue;
            const QString what = QString(how) + ": " + c.ctl.join(' ');
            const e2e::Run r = e2e::runCtl(sim.device(), c.ctl, 300);
            EXPECT_TRUE(r.finished) << qPrintable(what);
            EXPECT_EQ(r.exitCode, 1) << qPrintable(what) << " " << qPrintable(r.err);
            EXPECT_EQ(r.out, "") << qPrintable(what);
            EXPECT_TRUE(r.err.startsWith("lumivale-ctl: ") && r.err.endsWith(kNoisy)) << qPrintable(what) << qPrintable(r.err);
            if (c.err && QByteArray(how) == "ff") {
                EXPECT_EQ(r.err, "lumivale-ctl: " + QString(c.err) + kNoisy) << qPrintable(what);
            }
        }
        EXPECT_FALSE(QFileInfo::exists(mem)) << how;
        EXPECT_FALSE(QFileInfo::exists(spe)) << how;
    }
}

// A stray byte behind every answer, whether it comes with the answer or a
// moment after it on the wire: the fetch stops at once, every time, and
// no channel file is written. (It used to write shifted channels in some
// runs, with exit 0.)
TEST(CliFaults, AStrayByteBehindEachAnswerWritesNoChannelFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString mem = dir.filePath("MEM_1.TXT");
    for (const QStringList& simArgs : {QStringList{"--extra-bytes"}, QStringList{"--extra-bytes", "--byte-time", "1"}}) {
        e2e::Simulator sim(simArgs);
        ASSERT_FALSE(sim.device().isEmpty());
        for (int run = 0; run < 5; ++run) {
            for (const QStringList& ctl : {QStringList{"mem-fetch", mem}, QStringList{"mem-list"}}) {
                const QString what = simArgs.join(' ') + ": " + ctl.join(' ');
                const e2e::Run r = e2e::runCtl(sim.device(), ctl, 300);
                EXPECT_EQ(r.exitCode, 1) << qPrintable(what) << " " << qPrintable(r.err);
                EXPECT_EQ(r.out, "") << qPrintable(what);
                EXPECT_TRUE(r.err.endsWith(kNoisy)) << qPrintable(what) << " " << qPrintable(r.err);
            }
            EXPECT_FALSE(QFileInfo::exists(mem));
        }
    }
}

}  // namespace
