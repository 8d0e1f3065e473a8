// lumivale-ctl record-schedule as a real process: ar7030-sim on its
// pseudo-terminal and a private PulseAudio hearing a sox tone. An entry
// whose time has come tunes the receiver with the right bytes, records the
// tone into a file named by the template in the data folder's REC folder,
// writes the run log and adds its log record; SIGTERM ends it cleanly.
#include "audio/sound_file.h"
#include "cli/cli_e2e.h"
#include "support/private_pulse.h"
#include "support/tone.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace {

using e2e::PrivatePulse;

constexpr int kWaitMs = 40000;  // bounds only

QString readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

}  // namespace

TEST(RecordScheduleE2e, TunesRecordsTheToneNamesTheFileAndLogsIt) {
    PrivatePulse& pulse = PrivatePulse::shared();
    ASSERT_TRUE(pulse.ok()) << pulse.error().toStdString();
    QTemporaryDir home;
    const QString data = home.filePath("KORVANV2/");
    ASSERT_TRUE(QDir().mkpath(data + "LOG"));
    const QString simLog = home.filePath("sim.log");
    e2e::Simulator sim({QStringLiteral("--log"), simLog});
    ASSERT_FALSE(sim.device().isEmpty());

    // The program's UTC is set (through --utc-offset) six seconds before a
    // minute M; the entry runs from M-1 to M without rolls, so it is due at
    // once and ends six seconds later.
    const QDateTime wall = QDateTime::currentDateTime();
    const QDateTime wallNaive(wall.date(), wall.time(), Qt::UTC);
    QDateTime m = wallNaive.addSecs(120);
    m.setTime(QTime(m.time().hour(), m.time().minute()));
    const QDateTime programNow = m.addSecs(-6);
    const double ltUtc = double(programNow.secsTo(wallNaive)) / 3600.0;
    const QDateTime start = m.addSecs(-60);
    const QString entry = QStringLiteral("%1-%2;;;;9410;AM;2;Test Radio;E;0;0;")
                              .arg(start.toString("hhmm"), m.toString("hhmm"));
    {
        QFile f(data + "RECSCHED.TXT");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(entry.toLatin1() + "\r\n");
    }

    auto player = pulse.playTone(700, 30);
    ASSERT_TRUE(player);
    QProcess p;
    QProcessEnvironment env = pulse.environment();
    env.insert("HOME", home.path());
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(home.path());
    p.start(e2e::binProgram("lumivale-ctl"),
            {"--serial", sim.device(), "--utc-offset", QString::number(ltUtc, 'f', 7), "record-schedule", "--input",
             QString::fromLatin1(PrivatePulse::InputName)});
    ASSERT_TRUE(p.waitForStarted(10000));
    QString out;
    QDeadlineTimer deadline(kWaitMs);
    while (!out.contains("finished: ") && !deadline.hasExpired() && p.state() == QProcess::Running) {
        p.waitForReadyRead(200);
        out += QString::fromLocal8Bit(p.readAllStandardOutput());
    }
    ::kill(pid_t(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(kWaitMs));
    out += QString::fromLocal8Bit(p.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    player->kill();
    player->waitForFinished(5000);
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << err.toStdString();

    const QString run = QStringLiteral("9410 kHz, %1 %2-%3 UTC Test Radio")
                            .arg(start.toString("yyyy-MM-dd"), start.toString("hh:mm"), m.toString("hh:mm"));
    EXPECT_TRUE(out.contains("schedule running: 1 entries")) << out.toStdString();
    EXPECT_TRUE(out.contains("started: " + run)) << out.toStdString();
    EXPECT_TRUE(out.contains("finished: " + run)) << out.toStdString() << err.toStdString();
    EXPECT_TRUE(out.contains("schedule stopped: stopped")) << out.toStdString();

    // Through the gate, before the recording: the power flag read, mode AM,
    // filter 2 and 9410 kHz (word 0x361449).
    const QString bytes = e2e::byteLogWith(simLog, "> 21 > 2C");
    EXPECT_TRUE(bytes.startsWith("> 51 > 31 > 46 > 71")) << bytes.left(80).toStdString();
    EXPECT_TRUE(bytes.contains("> 50 > 31 > 4A > 33 > 66 > 31 > 64 > 34 > 69 > 21 > 2C")) << bytes.toStdString();

    // The file, named by the template, holds the tone.
    const QStringList files = QDir(data + "REC").entryList({"*.wav"}, QDir::Files);
    ASSERT_EQ(files.size(), 1) << QDir(data + "REC").entryList().join(' ').toStdString();
    EXPECT_TRUE(QRegularExpression("^\\d{8}_\\d{4}Z_9410kHz_AM_Test Radio\\.wav$").match(files[0]).hasMatch())
        << files[0].toStdString();
    SoundFileInfo info;
    const auto samples = readSoundFileSamples(data + "REC/" + files[0], &info);
    ASSERT_TRUE(samples);
    EXPECT_GE(info.lengthMs(), 3000);
    EXPECT_LE(info.lengthMs(), 8000);
    ASSERT_GE(samples->size(), size_t(24000));
    const std::vector<qint16> last(samples->end() - 24000, samples->end());
    EXPECT_NEAR(tone::dominant(last, 1, 48000), 700.0, 7.0);

    // The run log and the log record.
    const QString runLog = readAll(data + "RECSCHED.LOG");
    EXPECT_TRUE(runLog.contains(";finished;")) << runLog.toStdString();
    const QString logBook = readAll(data + "LOG/LOG_REC.TXT");
    EXPECT_TRUE(logBook.contains(start.toString("yyyyMMdd"))) << logBook.toStdString();
    EXPECT_TRUE(logBook.contains("09410")) << logBook.toStdString();
    EXPECT_TRUE(logBook.contains("Test Radio"));
    EXPECT_TRUE(logBook.contains("recorded: " + files[0].left(30))) << logBook.toStdString();
}
