// lumivale-ctl against a misbehaving ar7030-sim: every fault ends the run
// cleanly, either with the right answer or with the one message that the
// receiver does not answer.
#include "cli/cli_e2e.h"

#include <gtest/gtest.h>

namespace {

const QString kSilent =
    "lumivale-ctl: The receiver does not answer. Check that it is switched on, that the cable is "
    "connected and that the right port is chosen.\n";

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
        // A stray byte after each answer: the program takes the first byte
        // of what waits; it may misread a later byte but must end cleanly.
        {{"--extra-bytes"}, {"freq"}, 0, nullptr, false},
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
        if (c.out) EXPECT_EQ(r.out, c.out) << qPrintable(what);
        if (c.silentMessage) EXPECT_EQ(r.err, kSilent) << qPrintable(what);
        else EXPECT_EQ(r.err, "") << qPrintable(what);
        // Gives up after one time-out: a guard against hanging (with room
        // for starting the process), not a speed measure.
        EXPECT_LT(r.ms, timeoutMs + 5000) << qPrintable(what);
    }
}

}  // namespace
