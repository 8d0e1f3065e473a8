// lumivale-ctl's command lines, run in process against the simulated
// receiver: the exit code, what is printed and the bytes the receiver got.
// A refused line sends nothing and opens no port.
#include "cli/cli_run.h"
#include "common/clock.h"
#include "common/text_file.h"
#include "sim/inprocess_channel.h"
#include "support/hex.h"
#include "support/qstring_print.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const char* const kSilent =
    "lumivale-ctl: The receiver does not answer. Check that it is switched on, that the cable is "
    "connected and that the right port is chosen.\n";

struct CtlRun {
    int code = -1;
    QString out, err;
    QString bytes;  // what the receiver got, "50 31 4A ..."
    int opens = 0;  // how often the port was opened
};

struct CtlLines : ::testing::Test {
    SettableClock clock{QDateTime(QDate(2026, 12, 21), QTime(12, 0, 0))};
    SimulatedReceiver sim{SimulatedReceiver::timeFrom(clock)};
    QByteArray received;
    bool silent = false;
    QTemporaryDir dir;

    CtlLines() {
        sim.setByteLogger([this](bool fromProgram, quint8 b) {
            if (fromProgram) received.append(char(b));
        });
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    CtlRun ctl(const QStringList& args) {
        CtlRun r;
        received.clear();
        cli::Environment env;
        env.open = [this, &r](const ConnectionOptions& o, QString* error) -> std::unique_ptr<ByteChannel> {
            ++r.opens;
            if (o.device == QLatin1String("/dev/none")) {
                *error = QStringLiteral("The serial port /dev/none cannot be opened: the device does not exist.");
                return nullptr;
            }
            auto channel = std::make_unique<InProcessChannel>(sim);
            channel->setSilent(silent);
            return channel;
        };
        env.clock = &clock;
        env.version = QStringLiteral("1.2.3");
        env.delayWaiter = [](int) { QCoreApplication::processEvents(); };
        // Every command's bytes go out as one action through the gate.
        env.gateCounts = [](qint64 outsideGate, qint64 besideHolder) {
            EXPECT_EQ(outsideGate, 0);
            EXPECT_EQ(besideHolder, 0);
        };
        QTextStream out(&r.out), err(&r.err);
        r.code = cli::run(args, out, err, env);
        out.flush();
        err.flush();
        r.bytes = testhex::text(received);
        return r;
    }
};

struct LineCase {
    QStringList args;
    int code;
    const char* out;    // exactly; nullptr: not checked
    const char* err;    // exactly
    const char* bytes;  // exactly; "" for none
};

void expectRuns(CtlLines& t, const LineCase& c) {
    const QString what = c.args.join(u' ');
    const CtlRun r = t.ctl(c.args);
    EXPECT_EQ(r.code, c.code) << qPrintable(what) << "\n" << qPrintable(r.err);
    if (c.out) {
        EXPECT_EQ(r.out, c.out) << qPrintable(what);
    }
    EXPECT_EQ(r.err, c.err) << qPrintable(what);
    EXPECT_EQ(r.bytes, c.bytes) << qPrintable(what);
    if (c.code == cli::ExitUsage) {
        EXPECT_EQ(r.opens, 0) << qPrintable(what) << ": the port was opened";
    }
}

// The words a usage error names, and nothing reaches the receiver.
TEST_F(CtlLines, UsageErrorsNameTheArgumentAndSendNothing) {
    const LineCase cases[] = {
        {{"tune", "100abc"}, 2, "", "lumivale-ctl: tune takes a frequency in kHz from 10 to 32016\n", ""},
        {{"tune", "10,5"}, 2, "", "lumivale-ctl: tune takes a frequency in kHz from 10 to 32016\n", ""},
        {{"tune", ""}, 2, "", "lumivale-ctl: tune takes a frequency in kHz from 10 to 32016\n", ""},
        {{"tune", "99999"}, 2, "", "lumivale-ctl: tune takes a frequency in kHz from 10 to 32016\n", ""},
        {{"tune", "9.99"}, 2, "", "lumivale-ctl: tune takes a frequency in kHz from 10 to 32016\n", ""},
        {{"tune", "1e3"}, 2, "", "lumivale-ctl: tune takes a frequency in kHz from 10 to 32016\n", ""},
        {{"tune", "nan"}, 2, "", "lumivale-ctl: tune takes a frequency in kHz from 10 to 32016\n", ""},
        {{"tune"}, 2, "", "lumivale-ctl: tune needs KHZ: a frequency in kHz from 10 to 32016 (usage: tune KHZ)\n", ""},
        {{"tune", "100", "200"}, 2, "", "lumivale-ctl: tune: unexpected \"200\" (usage: tune KHZ)\n", ""},
        // A bad word late in the line stops the tune before it.
        {{"tune", "5000", "mode", "9"}, 2, "", "lumivale-ctl: mode takes a whole number from 1 to 7\n", ""},
        {{"mode", "1.5"}, 2, "", "lumivale-ctl: mode takes a whole number from 1 to 7\n", ""},
        // A number is the whole word: no line feed after it, no tab before.
        {{"mode", "5\n"}, 2, "", "lumivale-ctl: mode takes a whole number from 1 to 7\n", ""},
        {{"tune", "\t9410"}, 2, "", "lumivale-ctl: tune takes a frequency in kHz from 10 to 32016\n", ""},
        {{"tune", "9410\n"}, 2, "", "lumivale-ctl: tune takes a frequency in kHz from 10 to 32016\n", ""},
        // The delay the help names, 0.5 to 5 s; a range of real kHz; a
        // position as the setup dialog takes it.
        {{"scan", "9400", "9410", "5", "0.4", "x.txt"}, 2, "", "lumivale-ctl: scan DELAY takes seconds per step, 0.5 to 5\n", ""},
        {{"scan", "9400", "9410", "5", "-0", "x.txt"}, 2, "", "lumivale-ctl: scan DELAY takes seconds per step, 0.5 to 5\n", ""},
        {{"eibi", "x.csv", "--khz", "nan-6000"}, 2, "", "lumivale-ctl: eibi --khz takes a kHz range LOW-HIGH, LOW not above HIGH\n", ""},
        {{"eibi", "x.csv", "--khz", "0-inf"}, 2, "", "lumivale-ctl: eibi --khz takes a kHz range LOW-HIGH, LOW not above HIGH\n", ""},
        {{"eibi", "x.csv", "--khz", "0-12345678901234567890"}, 2, "",
         "lumivale-ctl: eibi --khz takes a kHz range LOW-HIGH, LOW not above HIGH\n", ""},
        {{"near", "x.ftl", "9410", "--lat", "9999N", "--lon", "0445E"}, 2, "", "lumivale-ctl: near --lat takes a latitude as 5205N\n", ""},
        {{"near", "x.ftl", "9410", "--lat", "nan", "--lon", "0445E"}, 2, "", "lumivale-ctl: near --lat takes a latitude as 5205N\n", ""},
        {{"near", "x.ftl", "9410", "--lat", "5205N", "--lon", "99999E"}, 2, "", "lumivale-ctl: near --lon takes a longitude as 0445E\n", ""},
        {{"near", "x.ftl", "9410", "--lat", "     ", "--lon", "0445E"}, 2, "", "lumivale-ctl: near --lat takes a latitude as 5205N\n", ""},
        {{"pbs", "9"}, 2, "", "lumivale-ctl: pbs takes kHz from -4.2 to 4.2\n", ""},
        {{"pbs", "4.3"}, 2, "", "lumivale-ctl: pbs takes kHz from -4.2 to 4.2\n", ""},
        // Levels are the grid's captions, not its row numbers.
        {{"volume", "2"}, 2, "", "lumivale-ctl: volume takes 99, 80, 60, 40, 20 or 0\n", ""},
        {{"squelch", "61"}, 2, "", "lumivale-ctl: squelch takes 99, 80, 60, 40, 20 or 0\n", ""},
        {{"bass", "3"}, 2, "", "lumivale-ctl: bass takes +8, +4, +2, 0, -4 or -8\n", ""},
        {{"treble", "-4.5"}, 2, "", "lumivale-ctl: treble takes +8, +4, +2, 0, -4 or -8\n", ""},
        {{"squelch-switch", "maybe"}, 2, "", "lumivale-ctl: squelch-switch takes on or off\n", ""},
        {{"set-rx-clock", "24:00:00"}, 2, "",
         "lumivale-ctl: set-rx-clock takes a time of day HH:MM:SS (00:00:00 to 23:59:59) or now\n", ""},
        {{"foo"}, 2, "", "lumivale-ctl: unknown command \"foo\" (see --help)\n", ""},
        {{"freq", "swap", "bar"}, 2, "", "lumivale-ctl: swap: unexpected \"bar\" (usage: swap)\n", ""},
        // Options end at the first command.
        {{"freq", "--json"}, 2, "", "lumivale-ctl: freq has no option --json (usage: freq)\n", ""},
        {{"mem-fetch", "x.txt", "--force"}, 2, "",
         "lumivale-ctl: mem-fetch has no option --force (usage: mem-fetch FILE [--replace])\n", ""},
        {{"near", "x.ftl", "9410", "--range", "nan"}, 2, "", "lumivale-ctl: near --range takes kHz from 0 to 32016\n",
         ""},
        {{"near", "x.ftl", "9410", "--range", "inf"}, 2, "", "lumivale-ctl: near --range takes kHz from 0 to 32016\n",
         ""},
        {{"near", "x.ftl", "9410", "--range"}, 2, "",
         "lumivale-ctl: near --range needs a value: kHz from 0 to 32016\n", ""},
        {{"scan", "100", "600.01", "1", "x.txt"}, 2, "",
         "lumivale-ctl: scan takes LOW below HIGH, a STEP above 0 and at most 500 steps from LOW to HIGH\n", ""},
        {{"on-air", "x.txt", "0000"}, 2, "", "lumivale-ctl: on-air HHMM takes a time hhmm (0001 to 2400) or all\n", ""},
        {{"--utc-offset", "nan", "freq"}, 2, "",
         "lumivale-ctl: --utc-offset takes hours from -13 to 13 (local time minus UTC)\n", ""},
        {{"--utc-offset=inf", "freq"}, 2, "",
         "lumivale-ctl: --utc-offset takes hours from -13 to 13 (local time minus UTC)\n", ""},
        {{"--utc-offset", "1e308", "freq"}, 2, "",
         "lumivale-ctl: --utc-offset takes hours from -13 to 13 (local time minus UTC)\n", ""},
        {{"--utc-offset", "14", "freq"}, 2, "",
         "lumivale-ctl: --utc-offset takes hours from -13 to 13 (local time minus UTC)\n", ""},
        {{"--port", "5", "freq"}, 2, "", "lumivale-ctl: --port takes a whole number from 1 to 4\n", ""},
        {{"--timeout", "10x", "freq"}, 2, "", "lumivale-ctl: --timeout takes milliseconds from 1 to 600000\n", ""},
        {{"--bogus", "freq"}, 2, "", "lumivale-ctl: Unknown option 'bogus'. (see --help)\n", ""},
        {{"--serial"}, 2, "", "lumivale-ctl: Missing value after '--serial'. (see --help)\n", ""},
    };
    for (const LineCase& c : cases) expectRuns(*this, c);
}

// Each command's bytes are those of the same pick in the desktop; a line
// that ends in a write reads one register back.
TEST_F(CtlLines, CommandsSendThePicksBytesAndPrint) {
    const LineCase cases[] = {
        {{"tune", "12345.67", "freq"}, 0, "12345.67\n", "",
         "50 31 4A 34 66 3F 63 35 66 21 2C 50 31 4A 71 71 71"},
        // Nothing after the tune reads: the frequency is read back.
        {{"tune", "9410"}, 0, "", "", "50 31 4A 33 66 31 64 34 69 21 2C 50 31 4A 71 71 71"},
        {{"--serial=/dev/ttyS9", "--timeout=200", "--json", "freq"}, 0, "{\"command\":\"freq\",\"freq\":9410}\n", "",
         "50 31 4A 71 71 71"},
        {{"volume", "60"}, 0, "", "", "50 31 4E 32 6B 24 50 33 40 71"},
        {{"bass", "-4"}, 0, "", "", "50 32 41 30 6B 24 50 33 40 71"},
        {{"treble", "+8"}, 0, "", "", "50 32 42 30 6A 24 50 33 40 71"},
        {{"treble", "8"}, 0, "", "", "50 32 42 30 6A 24 50 33 40 71"},
        {{"ifgain", "0"}, 0, "", "", "50 31 48 38 62 24 50 33 40 71"},
        {{"squelch", "99"}, 0, "", "", "50 33 43 39 66 31 47 39 66 24 50 33 40 71"},
        {{"pbs", "-1.5"}, 0, "", "", "50 33 45 3D 63 23 2B 50 33 40 71"},
        // Only the last write of the line reads back.
        {{"volume", "99", "bass", "0"}, 0, "", "", "50 31 4E 33 6E 24 50 32 41 30 6F 24 50 33 40 71"},
        {{"power-on"}, 0, "", "", "51 31 46 61 20 51 31 46 71"},
        // 12:00 local, one hour ahead of UTC: 11:00:00, then read back.
        {{"--utc-offset", "1", "set-rx-clock", "NOW"}, 0, "", "",
         "51 30 42 30 60 30 60 31 61 24 51 30 42 71 71 71"},
        {{"set-rx-clock", "14:05:09", "rx-clock"}, 0, "14:05:09\n", "",
         "51 30 42 30 69 30 65 31 64 24 51 30 42 71 71 71"},
        {{"--version"}, 0, "lumivale-ctl 1.2.3\n", "", ""},
    };
    for (const LineCase& c : cases) expectRuns(*this, c);
}

TEST_F(CtlLines, WordsAreTakenInAnyCase) {
    const CtlRun on = ctl({"squelch-switch", "ON", "status"});
    ASSERT_EQ(on.code, 0) << qPrintable(on.err);
    EXPECT_TRUE(on.out.contains("lbl_mf3\tS 00\tinverted")) << qPrintable(on.out);
    const CtlRun off = ctl({"squelch-switch", "Off", "--json"});
    EXPECT_EQ(off.code, 2);  // options end at the first command
    const CtlRun json = ctl({"--json", "squelch-switch", "Off", "status"});
    ASSERT_EQ(json.code, 0) << qPrintable(json.err);
    EXPECT_TRUE(json.out.contains("\"squelch_switch\":false")) << qPrintable(json.out);
}

TEST_F(CtlLines, JsonStatusHasNamedFields) {
    const CtlRun r = ctl({"--json", "tune", "6155", "mode", "5", "volume", "99", "bass", "-4", "pbs", "-0.5", "status"});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    // SetMode ends with a refresh; only status prints.
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << qPrintable(r.out);
    const QString& s = lines[0];
    for (const char* field : {"\"command\":\"status\"", "\"freq_a\":6155", "\"mode\":\"CW\"", "\"volume\":97",
                              "\"bass\":-4", "\"pbs\":-0.5", "\"squelch_switch\":false"})
        EXPECT_TRUE(s.contains(field)) << field << " in " << qPrintable(s);
}

// A receiver that does not answer fails the line with 1, also when its
// last command only writes.
TEST_F(CtlLines, ASilentReceiverFailsEvenAWriteOnlyCommand) {
    silent = true;
    const LineCase cases[] = {
        {{"--timeout", "20", "tune", "9410"}, 1, "", kSilent,
         "50 31 4A 33 66 31 64 34 69 21 2C 50 31 4A 71"},
        {{"--timeout", "20", "power-on"}, 1, "", kSilent, "51 31 46 61 20 51 31 46 71"},
        {{"--timeout", "20", "set-rx-clock", "12:00:00"}, 1, "", kSilent,
         "51 30 42 30 60 30 60 31 62 24 51 30 42 71"},
        {{"--timeout", "20", "volume", "60"}, 1, "", kSilent, "50 31 4E 32 6B 24 50 33 40 71"},
        {{"--timeout", "20", "freq"}, 1, "", kSilent, "50 31 4A 71"},
    };
    for (const LineCase& c : cases) expectRuns(*this, c);
}

// A sweep that the receiver cuts short writes no spectrum file.
TEST_F(CtlLines, AScanCutShortWritesNoFile) {
    silent = true;
    const CtlRun r = ctl({"--timeout", "20", "scan", "9400", "9410", "5", "0.5", path("SAN_CUT.TXT")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, kSilent);
    EXPECT_FALSE(QFileInfo::exists(path("SAN_CUT.TXT")));
}

// A command takes its fewest words whatever they are; after them a
// command's name starts the next command.
TEST_F(CtlLines, ALineSplitsIntoCommandsByTheirWords) {
    // "status" is the file here, and there is no such file: a failure, not
    // a usage error.
    const CtlRun file = ctl({"own-list", "status"});
    EXPECT_EQ(file.code, 1);
    EXPECT_TRUE(file.err.contains("status")) << qPrintable(file.err);
    EXPECT_EQ(file.opens, 0);
    // Without DELAY, the fourth word is the file and "freq" the next command.
    const CtlRun scan = ctl({"scan", "9400", "9405", "5", path("SAN_S.TXT"), "freq"});
    ASSERT_EQ(scan.code, 0) << qPrintable(scan.err);
    const QStringList lines = scan.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << qPrintable(scan.out);  // two points, then the frequency
    EXPECT_EQ(lines[2], "9405.00");
    EXPECT_TRUE(QFileInfo::exists(path("SAN_S.TXT")));
}

// The lists hold what the desktop's hold with the default settings: 2000
// BDXC rows, 1000 own rows.
TEST_F(CtlLines, ListsHoldTheDesktopsDefaultCapacities) {
    QStringList own, bdxc;
    for (int i = 0; i < 1001; ++i) own << QStringLiteral("Station %1   ENG VLD H24       5505").arg(i);
    for (int i = 0; i < 2001; ++i) bdxc << QStringLiteral("Station %1").arg(i);
    ASSERT_TRUE(textfile::writeLines(path("OWN_BIG.TXT"), own));
    ASSERT_TRUE(textfile::writeLines(path("BDXC_BIG.TXT"), bdxc));
    const CtlRun o = ctl({"own-list", path("OWN_BIG.TXT")});
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.out.count(u'\n'), 1000);
    EXPECT_EQ(o.err, path("OWN_BIG.TXT") + ": the last 1 lines are beyond the 1000 a list holds and were left out\n");
    const CtlRun b = ctl({"on-air", path("BDXC_BIG.TXT"), "all"});
    EXPECT_EQ(b.code, 0);
    EXPECT_EQ(b.err, path("BDXC_BIG.TXT") + ": the last 1 lines are beyond the 2000 a list holds and were left out\n");
}

TEST_F(CtlLines, APortThatCannotBeOpenedIsAFailure) {
    expectRuns(*this, {{"--serial", "/dev/none", "freq"},
                       1,
                       "",
                       "lumivale-ctl: The serial port /dev/none cannot be opened: the device does not exist.\n",
                       ""});
}

TEST_F(CtlLines, ScanReplacesAFileOnlyWithReplace) {
    const QString file = path("SAN_T.TXT");
    ASSERT_TRUE(textfile::writeLines(file, {"keep"}));
    const CtlRun refused = ctl({"scan", "9400", "9410", "5", "0.5", file});
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, "Save File: File save action aborted\nlumivale-ctl: the spectrum file " + file +
                               " exists; give --replace to replace it\n");
    EXPECT_EQ(refused.bytes, "");  // refused before the sweep
    EXPECT_EQ(textfile::readLines(file).lines, QStringList{"keep"});

    const CtlRun replaced = ctl({"scan", "9400", "9410", "5", "0.5", file, "--replace"});
    ASSERT_EQ(replaced.code, 0) << qPrintable(replaced.err);
    EXPECT_EQ(replaced.out.count('\n'), 3);  // 9400, 9405, 9410
    EXPECT_TRUE(replaced.out.startsWith("9400.00 ")) << qPrintable(replaced.out);
    EXPECT_EQ(textfile::readLines(file).lines.size(), 5 + 3 + 1);

    const CtlRun json = ctl({"--json", "scan", "9400", "9405", "5", "0.5", file, "--replace"});
    ASSERT_EQ(json.code, 0) << qPrintable(json.err);
    EXPECT_TRUE(json.out.startsWith("{\"command\":\"scan\",\"freq\":9400,\"signal\":")) << qPrintable(json.out);
}

TEST_F(CtlLines, MemoryFilesThatFailAreFailures) {
    const QString file = path("MEM_T.TXT");
    ASSERT_EQ(ctl({"mem-fetch", file}).code, 0);
    // Fetched again: refused without --replace, before a byte is sent.
    const CtlRun again = ctl({"mem-fetch", file});
    EXPECT_EQ(again.code, 1);
    EXPECT_EQ(again.bytes, "");
    EXPECT_EQ(ctl({"mem-fetch", file, "--replace"}).code, 0);

    // A short file writes only some channels: not done.
    QStringList lines = textfile::readLines(file).lines;
    ASSERT_EQ(lines.size(), 100);
    lines = lines.mid(0, 40);
    ASSERT_TRUE(textfile::writeLines(path("MEM_S.TXT"), lines));
    const CtlRun shortLoad = ctl({"mem-load", path("MEM_S.TXT")});
    EXPECT_EQ(shortLoad.code, 1);
    EXPECT_TRUE(shortLoad.err.endsWith("holds 40 of the 100 channels; only those were written\n"))
        << qPrintable(shortLoad.err);
    EXPECT_TRUE(shortLoad.err.contains("Unexpected end of fileat memory cell 40")) << qPrintable(shortLoad.err);
    EXPECT_FALSE(shortLoad.err.contains("is now")) << "reported as loaded: " << qPrintable(shortLoad.err);
    const CtlRun whole = ctl({"mem-load", file});
    EXPECT_EQ(whole.code, 0) << qPrintable(whole.err);
    EXPECT_TRUE(whole.err.contains("is now loaded in the AR7030 memory")) << qPrintable(whole.err);

    const CtlRun missing = ctl({"mem-load", path("NONE.TXT")});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.bytes, "");
}

// mem-export and mem-import: files only, no receiver. A fetched memory file
// goes to CSV and back unchanged; what a CSV holds that no channel keeps is
// told; an output that is its input, or exists without --replace, is refused.
TEST_F(CtlLines, MemoryChannelsGoToCsvAndBackUnchanged) {
    const QString mem = path("MEM_F.TXT"), csv = path("chan.csv"), back = path("MEM_B.TXT");
    ASSERT_EQ(ctl({"mem-fetch", mem}).code, 0);
    const CtlRun out = ctl({"mem-export", mem, csv});
    EXPECT_EQ(out.code, 0) << qPrintable(out.err);
    EXPECT_EQ(out.bytes, "");
    EXPECT_EQ(out.opens, 0);
    EXPECT_TRUE(out.out.startsWith("100 channels (")) << qPrintable(out.out);
    const CtlRun in = ctl({"mem-import", csv, back});
    EXPECT_EQ(in.code, 0) << qPrintable(in.err);
    EXPECT_EQ(in.err, "");
    QFile a(mem), b(back);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());

    // Refusals: exit 1, the files as they were.
    const struct {
        QStringList args;
        const char* says;
    } refused[] = {
        {{"mem-export", mem, csv}, "exists; give --replace to replace it"},
        {{"mem-import", csv, csv, "--replace"}, "is the file read"},
        {{"mem-export", mem, mem, "--replace"}, "is the file read"},
        {{"mem-import", path("none.csv"), path("MEM_N.TXT")}, "could not be imported"},
        {{"mem-export", path("NONE.TXT"), path("n.csv")}, "could not be read"},
    };
    for (const auto& c : refused) {
        const CtlRun r = ctl(c.args);
        EXPECT_EQ(r.code, 1) << qPrintable(c.args.join(' '));
        EXPECT_TRUE(r.err.contains(c.says)) << qPrintable(r.err);
    }
    EXPECT_FALSE(QFileInfo::exists(path("MEM_N.TXT")));
    EXPECT_FALSE(QFileInfo::exists(path("n.csv")));
    ASSERT_TRUE(a.seek(0));
    QFile m(mem);
    ASSERT_TRUE(m.open(QIODevice::ReadOnly));
    EXPECT_EQ(m.readAll(), a.readAll());

    // A CSV with rows no channel can take: written, and told.
    ASSERT_TRUE(textfile::writeBytes(path("other.csv"), "Name,Frequency,Mode\r\nA,9.41,AM\r\nB,145.5,FM\r\n"));
    const CtlRun told = ctl({"mem-import", path("other.csv"), path("MEM_O.TXT")});
    EXPECT_EQ(told.code, 0);
    EXPECT_TRUE(told.err.contains("1 row has no frequency from 10 to 32016 kHz and was not taken: row 3")) << qPrintable(told.err);
    EXPECT_TRUE(told.err.contains("the names of 1 row are not kept (row 2)")) << qPrintable(told.err);
    EXPECT_EQ(textfile::readLines(path("MEM_O.TXT")).lines.value(0), "000 1 3 000 000 0 09410.000");
}

TEST_F(CtlLines, HelpListsTheExitCodesAndEveryCommand) {
    for (const char* h : {"-h", "--help"}) {
        const CtlRun r = ctl({h});
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, cli::helpText());
        EXPECT_EQ(r.opens, 0);
    }
    const QString help = cli::helpText();
    EXPECT_TRUE(help.contains("  1  the receiver, the port or a file failed; the message says which\n"));
    EXPECT_TRUE(help.contains("  2  usage: the command line was refused and nothing was sent\n"));
    // No command at all: the help on stderr, a usage error.
    const CtlRun none = ctl({});
    EXPECT_EQ(none.code, 2);
    EXPECT_EQ(none.err, help);
}

}  // namespace
