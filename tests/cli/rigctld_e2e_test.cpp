// Hamlib's own network client, rigctl -m 2, against lumivale-ctl serve
// over ar7030-sim on a pseudo-terminal: the whole path a logger takes.
#include "cli/cli_e2e.h"

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

namespace {

QString rigctl() { return QStandardPaths::findExecutable(QStringLiteral("rigctl")); }

// lumivale-ctl --serial DEVICE serve 127.0.0.1:0 for the life of the
// object; port() is the one it printed.
class Server {
public:
    explicit Server(const QString& device) {
        proc_.start(e2e::binProgram(QStringLiteral("lumivale-ctl")),
                    {"--serial", device, "serve", "127.0.0.1:0"});
        if (!proc_.waitForStarted(10000)) return;
        QDeadlineTimer deadline(10000);
        while (!proc_.canReadLine() && !deadline.hasExpired()) proc_.waitForReadyRead(100);
        const QString line = QString::fromLocal8Bit(proc_.readLine()).trimmed();
        if (line.startsWith(QStringLiteral("Serving rigctld on 127.0.0.1:"))) port_ = line.section(u':', -1);
    }
    ~Server() {
        if (proc_.state() == QProcess::NotRunning) return;
        proc_.kill();
        proc_.waitForFinished(5000);
    }
    QString port() const { return port_; }
    QString address() const { return QStringLiteral("127.0.0.1:") + port_; }
    // Sends the signal and waits for the end: the exit code, -1 when it
    // did not end on its own.
    int stop(int signal) {
        ::kill(pid_t(proc_.processId()), signal);
        if (!proc_.waitForFinished(10000) || proc_.exitStatus() != QProcess::NormalExit) return -1;
        rest_ = QString::fromLocal8Bit(proc_.readAll());
        return proc_.exitCode();
    }
    QString rest() const { return rest_; }

private:
    QProcess proc_;
    QString port_;
    QString rest_;
};

e2e::Run runRigctl(const Server& server, const QStringList& commands) {
    return e2e::runProgram(rigctl(), QStringList{"-m", "2", "-r", server.address()} + commands);
}

struct RigctldE2e : ::testing::Test {
    void SetUp() override {
        ASSERT_FALSE(rigctl().isEmpty()) << "rigctl is missing: install libhamlib-utils (scripts/deps.sh)";
        ASSERT_FALSE(sim.device().isEmpty());
        server = std::make_unique<Server>(sim.device());
        ASSERT_FALSE(server->port().isEmpty());
    }
    QTemporaryDir dir;
    QString log = dir.filePath("bytes.log");
    e2e::Simulator sim{{"--log", log}};
    std::unique_ptr<Server> server;
};

TEST_F(RigctldE2e, RigctlSetsAndReadsFrequencyModeAndLevels) {
    const e2e::Run start = runRigctl(*server, {"f", "m", "l", "AGC"});
    ASSERT_EQ(start.exitCode, 0) << qPrintable(start.out + start.err);
    EXPECT_EQ(start.out, "9410000\nAM\n5500\n5\n");

    const e2e::Run set = runRigctl(*server, {"F", "7100000", "M", "USB", "0", "L", "AGC", "3", "L", "RF", "0.2"});
    ASSERT_EQ(set.exitCode, 0) << qPrintable(set.err);
    EXPECT_EQ(set.out, "");
    // The tuning went to the receiver as TuneTo(7100) sends it (word
    // 0x28CDBE).
    const QString tune = "> 50 > 31 > 4A > 32 > 68 > 3C > 6D > 3B > 6E > 21 > 2C";
    EXPECT_TRUE(e2e::byteLogWith(log, tune).contains(tune));

    // A new client reads what the last one set (its own cache is empty).
    const e2e::Run get = runRigctl(*server, {"f", "m", "l", "AGC", "l", "RF", "l", "AF"});
    ASSERT_EQ(get.exitCode, 0) << qPrintable(get.err);
    EXPECT_EQ(get.out, "7100000\nUSB\n2300\n3\n0.200000\n0.583333\n");

    const e2e::Run strength = runRigctl(*server, {"l", "STRENGTH", "l", "RAWSTR"});
    ASSERT_EQ(strength.exitCode, 0) << qPrintable(strength.err);
    const QStringList values = strength.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(values.size(), 2) << qPrintable(strength.out);
    bool ok = false;
    values[0].toInt(&ok);
    EXPECT_TRUE(ok) << qPrintable(values[0]);
}

TEST_F(RigctldE2e, AnUnsupportedCommandLeavesTheNextOneWorking) {
    const e2e::Run r = runRigctl(*server, {"T", "1", "J", "100", "f"});
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.out.contains("set_ptt: error")) << qPrintable(r.out);
    EXPECT_TRUE(r.out.contains("set_rit: error")) << qPrintable(r.out);
    EXPECT_TRUE(r.out.contains("Feature not available")) << qPrintable(r.out);
    EXPECT_TRUE(r.out.endsWith("\n9410000\n")) << qPrintable(r.out);
}

TEST_F(RigctldE2e, TwoClientsAtOnce) {
    QProcess a, b;
    const QStringList common{"-m", "2", "-r", server->address()};
    a.start(rigctl(), common + QStringList{"V", "VFOB", "f", "m", "f"});
    b.start(rigctl(), common + QStringList{"f", "m", "l", "AGC", "v"});
    ASSERT_TRUE(a.waitForFinished(30000));
    ASSERT_TRUE(b.waitForFinished(30000));
    EXPECT_EQ(a.exitCode(), 0);
    EXPECT_EQ(b.exitCode(), 0);
    EXPECT_EQ(QString::fromLocal8Bit(a.readAllStandardOutput()), "6070000\nAM\n5500\n6070000\n");
    EXPECT_EQ(QString::fromLocal8Bit(b.readAllStandardOutput()), "9410000\nAM\n5500\n5\nVFOA\n");
}

TEST_F(RigctldE2e, SigtermEndsTheServerAndClosesItsPort) {
    const QString port = server->port();
    ASSERT_EQ(runRigctl(*server, {"f"}).exitCode, 0);
    EXPECT_EQ(server->stop(SIGTERM), 0);
    EXPECT_TRUE(server->rest().contains("Stopped serving")) << qPrintable(server->rest());
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, port.toUShort());
    EXPECT_FALSE(probe.waitForConnected(2000));
    // The serial port is free again: another program opens it.
    const e2e::Run freq = e2e::runCtl(sim.device(), {"freq"});
    EXPECT_EQ(freq.exitCode, 0) << qPrintable(freq.err);
    EXPECT_EQ(freq.out, "9410.00\n");
}

TEST_F(RigctldE2e, SigintEndsTheServerToo) { EXPECT_EQ(server->stop(SIGINT), 0); }

// Hamlib's own daemon in front of the server, as its rig (rigctld -m 2):
// programs that talk to a Hamlib daemon are served through it, their
// compound polls included, and its own client reads through both.
TEST_F(RigctldE2e, HamlibsDaemonInFrontServesItsClientsThroughUs) {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("rigctld"));
    ASSERT_FALSE(daemon.isEmpty()) << "rigctld is missing: install libhamlib-utils (scripts/deps.sh)";
    quint16 front = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        front = probe.serverPort();
    }
    QProcess hamlib;
    hamlib.start(daemon, {"-m", "2", "-r", server->address(), "-T", "127.0.0.1", "-t", QString::number(front)});
    ASSERT_TRUE(hamlib.waitForStarted(10000));
    QTcpSocket c;
    QDeadlineTimer up(10000);
    do {
        c.abort();
        c.connectToHost(QHostAddress::LocalHost, front);
    } while (!c.waitForConnected(200) && !up.hasExpired());
    ASSERT_EQ(c.state(), QAbstractSocket::ConnectedState) << qPrintable(QString::fromLocal8Bit(hamlib.readAllStandardError()));
    auto ask = [&](const QByteArray& request, int lines) {
        c.write(request);
        QByteArray got;
        QDeadlineTimer deadline(10000);
        while (got.count('\n') < lines && !deadline.hasExpired())
            if (c.waitForReadyRead(200)) got += c.readAll();
        return got;
    };
    EXPECT_EQ(ask("F 7100000\nf\n", 2), "RPRT 0\n7100000\n");
    EXPECT_EQ(ask("\\get_lock_mode\nM USB 0\n", 3), "0\nRPRT 0\nRPRT 0\n");
    // The daemon answers from its own cache for a moment after a set; a
    // client polling it sees the receiver's mode and passband within a
    // second.
    QByteArray poll;
    QDeadlineTimer second(1500);
    do poll = ask("fmv\n", 4);
    while (poll != "7100000\nUSB\n2300\nVFOA\n" && !second.hasExpired());
    EXPECT_EQ(poll, "7100000\nUSB\n2300\nVFOA\n");
    EXPECT_EQ(ask("+f +m\n", 7), "get_freq:\nFrequency: 7100000\nRPRT 0\nget_mode:\nMode: USB\nPassband: 2300\nRPRT 0\n");
    c.disconnectFromHost();

    const e2e::Run r = e2e::runProgram(rigctl(), {"-m", "2", "-r", QStringLiteral("127.0.0.1:%1").arg(front), "f", "m"});
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(r.out, "7100000\nUSB\n2300\n");
    hamlib.terminate();
    if (!hamlib.waitForFinished(5000)) hamlib.kill();
    hamlib.waitForFinished(5000);
}

// The rigctl lines of a page's <pre> blocks, as written.
QStringList rigctlLinesOf(const QString& relative) {
    QFile f(QStringLiteral(LUMIVALE_SOURCE_DIR) + u'/' + relative);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QString html = QString::fromUtf8(f.readAll());
    static const QRegularExpression pre(QStringLiteral("<pre>(.*?)</pre>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    QStringList found;
    for (const auto& m : pre.globalMatch(html))
        for (const QString& line : m.captured(1).split(u'\n'))
            if (line.trimmed().startsWith(QLatin1String("rigctl "))) found << line.simplified();
    return found;
}

// The lines the manuals give to try network control work as written, the
// manuals' address standing for the server's, and both languages give the
// same ones. rigctl ends with 0 after a refused command too (it prints
// the error), and takes a mode name it does not know without a word, so
// the end state is checked too: the pages say their lines tune 9410 kHz
// in AM.
TEST_F(RigctldE2e, TheManualsRigctlLinesWorkAsWritten) {
    const QStringList en = rigctlLinesOf(QStringLiteral("docs/other-programs.html"));
    const QStringList nl = rigctlLinesOf(QStringLiteral("docs/other-programs-nl.html"));
    ASSERT_FALSE(en.isEmpty()) << "no rigctl line in docs/other-programs.html";
    EXPECT_EQ(nl, en);
    ASSERT_EQ(runRigctl(*server, {"F", "7100000", "M", "USB", "0"}).exitCode, 0);
    for (const QString& line : en) {
        QStringList words = line.split(u' ', Qt::SkipEmptyParts).mid(1);
        const qsizetype at = words.indexOf(QStringLiteral("-r"));
        ASSERT_TRUE(at >= 0 && at + 1 < words.size()) << qPrintable(line);
        EXPECT_EQ(words[at + 1], "127.0.0.1:4532") << qPrintable(line);
        words[at + 1] = server->address();
        const e2e::Run r = e2e::runProgram(rigctl(), words);
        EXPECT_EQ(r.exitCode, 0) << qPrintable(line) << "\n" << qPrintable(r.out + r.err);
        EXPECT_FALSE((r.out + r.err).contains(QLatin1String("error"), Qt::CaseInsensitive))
            << qPrintable(line) << "\n" << qPrintable(r.out + r.err);
    }
    const e2e::Run now = runRigctl(*server, {"f", "m"});
    ASSERT_EQ(now.exitCode, 0) << qPrintable(now.err);
    EXPECT_TRUE(now.out.startsWith(QLatin1String("9410000\nAM\n"))) << qPrintable(now.out);
}

}  // namespace
