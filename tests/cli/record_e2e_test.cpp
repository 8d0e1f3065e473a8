// lumivale-ctl record and audio-inputs as real processes against a private
// PulseAudio hearing a sox tone: the file and its length, the tags, the
// sidecar, Ctrl+C and SIGTERM leaving a valid file, an input that goes
// away, and the usage errors that send nothing.
#include "audio/sound_file.h"
#include "cli/cli_e2e.h"
#include "support/private_pulse.h"
#include "support/tone.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace {

using e2e::PrivatePulse;

constexpr int kWaitMs = 30000;  // bounds only

// Each test has its own folder, but the sound server is shared by all of them. A test that changes
// the server has to put it back before it ends.
struct RecordCli : ::testing::Test {
    QTemporaryDir dir;
    QString input = QString::fromLatin1(PrivatePulse::InputName);

    void SetUp() override {
        // A fatal failure in SetUp keeps the test's body from running, so no test starts without a
        // working server.
        ASSERT_TRUE(PrivatePulse::shared().ok()) << PrivatePulse::shared().error().toStdString();
    }
    // lumivale-ctl with the private sound server, started (not waited for).
    std::unique_ptr<QProcess> start(const QStringList& args) {
        // The environment has to be set before start(), as a running process no longer takes it.
        // The caller owns the process, and QProcess's destructor kills one that still runs, so a
        // test that leaves early through an ASSERT leaves no recorder behind.
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(PrivatePulse::shared().environment());
        p->start(e2e::binProgram(QStringLiteral("lumivale-ctl")), args);
        EXPECT_TRUE(p->waitForStarted(10000));
        return p;
    }
    e2e::Run run(const QStringList& args) {
        auto p = start(args);
        e2e::Run r;
        r.finished = p->waitForFinished(kWaitMs);
        // A process that hangs is killed and waited for, so its output can still be read for the
        // failure message; finished stays false.
        if (!r.finished) p->kill(), p->waitForFinished(5000);
        // exitCode() means nothing after a crash or a kill, so -1 stands for those and matches no
        // code the tests expect.
        r.exitCode = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
        r.out = QString::fromLocal8Bit(p->readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p->readAllStandardError());
        return r;
    }
    // Waits until the file holds at least `frames` frames.
    static bool waitForFrames(const QString& path, qint64 frames) {
        // The file is polled while another process writes it. One that is not there yet or cannot
        // be read yet counts as "not yet", and only the deadline gives false.
        QDeadlineTimer deadline(kWaitMs);
        while (!deadline.hasExpired()) {
            const auto info = readSoundFileInfo(path);
            if (info && info->frames >= frames) return true;
            QThread::msleep(50);
        }
        return false;
    }
};

TEST_F(RecordCli, RecordsTheToneTunedAndTaggedForTheAskedLength) {
    auto player = PrivatePulse::shared().playTone(700, 10);
    ASSERT_TRUE(player);
    const QString out = dir.filePath(QStringLiteral("evening"));
    const e2e::Run r = run({QStringLiteral("--simulate"), QStringLiteral("record"), QStringLiteral("--khz"),
                            QStringLiteral("6070"), QStringLiteral("--mode"), QStringLiteral("usb"), QStringLiteral("--for"),
                            QStringLiteral("2s"), QStringLiteral("--input"), input, QStringLiteral("--format"),
                            QStringLiteral("flac"), out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The name was given without an ending: the format adds .flac, and the sidecar below takes the
    // same name with .csv.
    const QString file = out + QStringLiteral(".flac");
    EXPECT_TRUE(r.out.startsWith(file + QStringLiteral("  0:00:02  "))) << r.out.toStdString();
    SoundFileInfo info;
    const auto samples = readSoundFileSamples(file, &info);
    ASSERT_TRUE(samples);
    EXPECT_EQ(info.formatName, QStringLiteral("FLAC"));
    EXPECT_NEAR(double(info.lengthMs()), 2000.0, 50.0);
    EXPECT_EQ(info.tags.title, QStringLiteral("6070 kHz USB"));
    EXPECT_TRUE(info.tags.comment.startsWith(QStringLiteral("Frequency 6070 kHz; mode USB; station unknown; start ")))
        << info.tags.comment.toStdString();
    // The last 24000 samples are half a second at 48000 a second. The tone may be off by 7 Hz,
    // which is one percent of 700.
    const std::vector<qint16> last(samples->end() - 24000, samples->end());
    EXPECT_NEAR(tone::dominant(last, 1, 48000), 700.0, 7.0);
    // The sidecar: the header and a reading a second, at the tuned frequency.
    QFile csv(dir.filePath(QStringLiteral("evening.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(csv.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The empty part after the last line end is dropped, so two lines mean the header and at least
    // one reading.
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("UTC,kHz,S-units"));
    EXPECT_TRUE(lines[1].contains(QStringLiteral(",6070.00,"))) << lines[1].toStdString();
    player->kill();
    player->waitForFinished(5000);
}

TEST_F(RecordCli, CtrlCAndSigtermLeaveAValidFileAndExitZero) {
    for (int sig : {SIGINT, SIGTERM}) {
        // The signal's number is part of the name, so the second round cannot find the first
        // round's file and take its frames for its own.
        const QString out = dir.filePath(QStringLiteral("cut%1.wav").arg(sig));
        // Without --for nothing but the signal ends this recording.
        auto p = start({QStringLiteral("--simulate"), QStringLiteral("record"), QStringLiteral("--input"), input,
                        QStringLiteral("--no-sidecar"), out});
        ASSERT_TRUE(waitForFrames(out, 9600)) << "signal " << sig;
        ::kill(pid_t(p->processId()), sig);
        ASSERT_TRUE(p->waitForFinished(kWaitMs));
        // Left to its default action, either signal would end the process as a crash in Qt's
        // terms. A normal exit shows that the program handled it.
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        const auto info = readSoundFileInfo(out);
        ASSERT_TRUE(info);
        // The frames seen before the signal must still be counted once the file is closed.
        EXPECT_GE(info->frames, 9600);
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("cut%1.csv").arg(sig))));
    }
}

TEST_F(RecordCli, AnInputThatGoesAwayKeepsTheFileAndExitsOne) {
    PrivatePulse& pulse = PrivatePulse::shared();
    const QString out = dir.filePath(QStringLiteral("gone.wav"));
    auto p = start({QStringLiteral("--simulate"), QStringLiteral("record"), QStringLiteral("--input"), input, out});
    ASSERT_TRUE(waitForFrames(out, 4800));
    ASSERT_TRUE(pulse.unloadSource());
    // The result is kept and judged only after the source is loaded again. An ASSERT here would
    // return at once and leave the later tests without an input.
    const bool ended = p->waitForFinished(kWaitMs);
    ASSERT_TRUE(pulse.loadSource());
    ASSERT_TRUE(ended);
    // The exit code tells that the recording was cut short, although the file is kept and its line
    // is still printed on stdout.
    EXPECT_EQ(p->exitCode(), 1);
    const QString err = QString::fromLocal8Bit(p->readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("Recording stopped: the sound input is gone."))) << err.toStdString();
    EXPECT_TRUE(QString::fromLocal8Bit(p->readAllStandardOutput()).startsWith(out));
    const auto info = readSoundFileInfo(out);
    ASSERT_TRUE(info);
    EXPECT_GE(info->frames, 4800);
}

TEST_F(RecordCli, RefusalsComeBeforeAnythingStarts) {
    struct Case {
        QStringList args;
        int exitCode;
        const char* told;
    };
    const QString out = dir.filePath(QStringLiteral("never.wav"));
    // Exit 2 is for an option's value that cannot be used, exit 1 for an input or a file that
    // fails. The last case names the real input, so that only its path can be at fault: no folder
    // can be made under /proc.
    const Case cases[] = {
        {{QStringLiteral("--for"), QStringLiteral("5x"), out}, 2, "record --for takes a length such as 90s"},
        {{QStringLiteral("--for"), QStringLiteral("0s"), out}, 2, "record --for takes"},
        {{QStringLiteral("--mode"), QStringLiteral("FM"), out}, 2, "record --mode takes AM, Syn, NFM, Data, CW, LSB or USB"},
        {{QStringLiteral("--khz"), QStringLiteral("40000"), out}, 2, "record --khz takes"},
        {{QStringLiteral("--format"), QStringLiteral("mp3"), out}, 2, "record --format takes wav or flac"},
        {{QStringLiteral("--input"), QStringLiteral("Nothing Here"), out}, 1,
         "There is no sound input \"Nothing Here\". Inputs: "},
        {{QStringLiteral("--input"), QString::fromLatin1(PrivatePulse::InputName),
          QStringLiteral("/proc/lumivale/x.wav")},
         1, "cannot be made"},
    };
    for (const Case& c : cases) {
        const e2e::Run r = run(QStringList{QStringLiteral("--simulate"), QStringLiteral("record")} + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(u' ').toStdString() << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.told))) << r.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out));
    }
}

TEST_F(RecordCli, AudioInputsListsTheServersInputs) {
    const e2e::Run text = run({QStringLiteral("audio-inputs")});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    // The split lines are compared whole, so the name must stand alone on its line with the
    // default mark behind it.
    EXPECT_TRUE(text.out.split(u'\n').contains(input + QStringLiteral("  (default)"))) << text.out.toStdString();
    const e2e::Run json = run({QStringLiteral("--json"), QStringLiteral("audio-inputs")});
    ASSERT_EQ(json.exitCode, 0);
    // Only the first line of the output is parsed. Text that is not JSON gives an empty object,
    // and the comparisons below then fail without a crash.
    const QJsonObject o = QJsonDocument::fromJson(json.out.split(u'\n').first().toUtf8()).object();
    EXPECT_EQ(o.value(QStringLiteral("input")).toString(), input);
    EXPECT_EQ(o.value(QStringLiteral("command")).toString(), QStringLiteral("audio-inputs"));
}

}  // namespace
