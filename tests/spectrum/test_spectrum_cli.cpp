// lumivale-ctl scan, run in process against the simulated receiver; and a
// sweep over the real path: ar7030-sim on a pseudo-terminal, QSerialPort.
#include "cli/cli_command.h"
#include "common/text_file.h"
#include "link/serial_channel.h"
#include "spectrum/sweep.h"
#include "support/app_fixture.h"
#include "support/sim_process.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Runs the scan command through lookup, argument check and run against the simulated receiver,
// collecting the printed points in a string and the prompts in the fixture's prompter. The files
// it writes in the SAN folder are read back and compared with those points. Bad arguments must
// fail with a UsageError, while valid ones aimed at an existing file must fail with CommandFailed.
// The last test needs none of this fixture: it sweeps through a real serial port object to a
// simulator process.
struct ScanTest : ::testing::Test {
    CoreTestApp app;
    QString outText;
    QTextStream out{&outText};
    commands::CommandContext cli{[this]() -> Receiver& { return app.ctx.rx; }, app.prompter, app.clock, 1.0};
    commands::CommandTable table;

    // The points as lumivale-ctl prints them.
    struct TextReply final : commands::Reply {
        QTextStream& out;
        explicit TextReply(QTextStream& o) : out(o) {}
        void add(const commands::Record& r) override { out << r.text << '\n'; }
    };

    void SetUp() override { addSpectrumCommands(table); }
    // The words checked as the command line checks them, then run.
    void scan(const QStringList& args) {
        // A failed assertion here returns from scan only; the calling test goes on.
        const commands::Command* c = table.find("scan");
        ASSERT_NE(c, nullptr);
        TextReply reply(out);
        // check(args) is evaluated before run is entered, so refused words never start a sweep.
        c->run(cli, c->check(args), reply);
    }
    QString file(const QString& name) { return app.path("SAN", name); }
};

}  // namespace

TEST_F(ScanTest, WritesASpectrumFileWithTheUtcStart) {
    app.sim().setReg(0, 0x30, 1);  // RF gain step 1 in the receiver
    scan({"9400", "9500", "5", "0.5", file("san_cli.txt")});
    const auto read = textfile::readLines(file("san_cli.txt"));
    ASSERT_TRUE(read.ok);
    // The clock says 12:00 local; one hour ahead of UTC.
    EXPECT_EQ(read.lines.mid(0, 5), (QStringList{"21 Dec 2026  11:00 UTC", " 9400 ", " 9500 ", " 5 ", " 21 "}));
    // From 9400 to 9500 in steps of 5 is 20 steps, so 21 points; the file adds one more level
    // after them.
    EXPECT_EQ(read.lines.size(), 5 + 22);
    EXPECT_EQ(read.lines.last(), "000");
    out.flush();
    // The reply has one line a point, without the file's extra level.
    EXPECT_EQ(outText.count('\n'), 21);
    EXPECT_TRUE(outText.startsWith("9400.00 "));
    EXPECT_EQ(app.prompter.last().text, "The spectrum scan data \nis now saved to the file san_cli.txt");
}

TEST_F(ScanTest, RefusesBadLimitsAndKeepsAnExistingFile) {
    struct Case {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"9.99", "200", "1", file("a.txt")}, "scan LOW takes a frequency in kHz from 10 to 32016"},
        {{"100", "600.01", "1", file("a.txt")},
         "scan takes LOW below HIGH, a STEP above 0 and at most 500 steps from LOW to HIGH"},
        {{"100", "200", "0", "1", file("a.txt")},
         "scan takes LOW below HIGH, a STEP above 0 and at most 500 steps from LOW to HIGH"},
        {{"100", "200", "1"}, nullptr},
    };
    // The second case asks for 500.01 steps, just over the limit. The last has no file name, and
    // its null message means that only the exception type is checked.
    for (const Case& c : cases) {
        try {
            scan(c.args);
            ADD_FAILURE() << "accepted " << c.args.join(' ').toStdString();
        } catch (const commands::UsageError& e) {
            if (c.message) {
                EXPECT_EQ(e.message, c.message);
            }
        }
    }
    EXPECT_FALSE(QFileInfo::exists(file("a.txt")));

    ASSERT_TRUE(textfile::writeLines(file("old.txt"), {"keep"}));
    EXPECT_THROW(scan({"100", "110", "5", file("old.txt")}), commands::CommandFailed);
    EXPECT_EQ(textfile::readLines(file("old.txt")).lines, QStringList{"keep"});
    EXPECT_EQ(app.prompter.last().text, "File save action aborted");
}

TEST(SpectrumRealPath, SweepOverASerialPortToTheSimulator) {
    ASSERT_TRUE(QFileInfo(e2e::binProgram("ar7030-sim")).isExecutable()) << qPrintable(e2e::binProgram("ar7030-sim"));
    e2e::Simulator sim({"--byte-time", "0"});
    const QString device = sim.device();
    ASSERT_TRUE(device.startsWith("/dev/")) << qPrintable(device);

    {
        // The block destroys the port and all that uses it before the simulator is stopped.
        SerialChannel port;
        QString error;
        ASSERT_TRUE(port.open(device, &error)) << qPrintable(error);
        ReceiverLink link(&port);
        // Handling events while the link waits lets QSerialPort move its bytes; the requested
        // delay is ignored.
        link.setDelayWaiter([](int) { QCoreApplication::processEvents(); });
        FrontPanel panel;
        panel.RfGainStep = 1;
        Receiver rx(link, panel);
        spectrum::SweepState s;
        ASSERT_TRUE(spectrum::takeLimits(s, {"9490", "9510", "5", "1"}));
        s.SpectrumClosed = false;
        std::vector<float> drawn;
        EXPECT_TRUE(spectrum::runSweep(s, rx, {{}, [&](double, float l) { drawn.push_back(l); }}).reachedEnd);
        EXPECT_EQ(s.PointCount, 5);
        ASSERT_EQ(drawn.size(), 5u);
        // The callback gets the level before keptLevel is applied, the array holds it afterwards.
        for (size_t i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(s.Levels[i], spectrum::keptLevel(drawn[i]));
        // The receiver is left tuned to the last point, 9490 + 4 * 5.
        EXPECT_NEAR(rx.ReadFrequency(), 9510, 0.01);
    }
    EXPECT_TRUE(sim.stop());
}
