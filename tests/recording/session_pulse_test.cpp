// Recording sessions against a real sound server: a private PulseAudio
// whose remap source hears a sox tone played into its null sink. The
// files are read back: the tone's frequency, the asked length, the tags;
// an input that goes away, a missing input, too little disk, and the
// sidecar's readings through the receiver gate.
#include "audio/audio_input.h"
#include "link/receiver.h"
#include "recording/recording_session.h"
#include "sim/inprocess_channel.h"
#include "support/private_pulse.h"
#include "support/tone.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using e2e::PrivatePulse;

constexpr int kWaitMs = 20000;  // bounds only: every wait ends on its condition

// Each test gets its own folder and session, but the sound server is shared by them all, so a test
// that changes the server must put it back. The session is declared after the folder and so is
// destroyed before it, while the folder still exists.
struct PulseSession : ::testing::Test {
    QTemporaryDir dir;
    RecordingSession session;

    // A failed assertion here makes GoogleTest skip the test body, so the tests can take it that
    // the server is up and its input is listed.
    void SetUp() override {
        PrivatePulse& pulse = PrivatePulse::shared();
        ASSERT_TRUE(pulse.ok()) << "no private sound server: " << pulse.error().toStdString();
        // Qt 6.4 may list a new input a little later than the server.
        ASSERT_TRUE(QTest::qWaitFor([] { return audioinputs::find(QString::fromLatin1(PrivatePulse::InputName)).has_value(); },
                                    kWaitMs));
    }

    // The tests that pass 0 for the length end the recording some other way: by a lost input, a
    // full disk, a silent receiver or stop(). The sidecar is off by default because a plain
    // PulseSession has no receiver.
    RecordingRequest request(qint64 ms, SoundFormat f = SoundFormat::Wav) {
        RecordingRequest r;
        r.input = QString::fromLatin1(PrivatePulse::InputName);
        r.folder = dir.path();
        r.format = f;
        r.durationMs = ms;
        r.kHz = 9410;
        r.mode = QStringLiteral("AM");
        r.station = QStringLiteral("BBC World Service");
        r.sidecar = false;
        return r;
    }

    // Waits for the session to stop; its reason.
    std::optional<StopReason> waitStopped(QSignalSpy& spy) {
        // The spy is looked at before waiting, because QSignalSpy::wait only returns true for a
        // new emission; a stop that came earlier would otherwise run into the timeout. The empty
        // result after a timeout equals no StopReason, so the caller's ASSERT_EQ fails.
        if (spy.isEmpty() && !spy.wait(kWaitMs)) return std::nullopt;
        return spy.first().at(0).value<StopReason>();
    }
};

TEST_F(PulseSession, RecordsTheToneAtTheAskedLengthWithItsTags) {
    auto player = PrivatePulse::shared().playTone(1000, 8);
    ASSERT_TRUE(player);
    // Both spies are connected before start(), so that no early signal is lost. Three seconds at
    // ten readings a second give about 30, and the check for 25 leaves some slack.
    QSignalSpy stopped(&session, &RecordingSession::stopped);
    QSignalSpy levels(&session, &RecordingSession::levelChanged);
    QString error;
    ASSERT_TRUE(session.start(request(3000, SoundFormat::Flac), &error)) << error.toStdString();
    EXPECT_EQ(session.pcmFormat(), (PcmFormat{48000, 1}));
    ASSERT_EQ(waitStopped(stopped), StopReason::LengthReached);
    // Ten level readings a second while it recorded.
    EXPECT_GE(levels.count(), 25);

    ASSERT_EQ(session.files().size(), 1);
    const QString path = session.files()[0];
    EXPECT_TRUE(QFileInfo(path).fileName().endsWith(QStringLiteral("Z_9410kHz_AM_BBC World Service.flac")))
        << path.toStdString();
    SoundFileInfo info;
    const auto samples = readSoundFileSamples(path, &info);
    ASSERT_TRUE(samples);
    EXPECT_NEAR(double(info.lengthMs()), 3000.0, 50.0);
    // The expected tags are built from the session's own start time, not from the test's clock, so
    // the title and date cannot differ by a second.
    const SoundTags want = recname::tagsFor({session.startUtc(), 9410, QStringLiteral("AM"), QStringLiteral("BBC World Service")});
    EXPECT_EQ(info.tags.title, want.title);
    EXPECT_EQ(info.tags.comment, want.comment);
    EXPECT_EQ(info.tags.date, want.date);
    EXPECT_EQ(info.tags.artist, want.artist);
    // The null sink starts delivering about a second after the tone
    // begins: the last second holds the tone.
    const std::vector<qint16> last(samples->end() - 48000, samples->end());
    // At 48000 Hz and one channel, the last 48000 samples are one second. The peak check beside it
    // also makes sure that the tone arrived at a fair level.
    EXPECT_NEAR(tone::dominant(last, 1, 48000), 1000.0, 10.0);
    EXPECT_GT(LevelMeter::of(last.data(), qint64(last.size())).peakDb, -12.0);
    // The player would go on sounding into the sink that later tests share, so it is killed and
    // its exit awaited.
    player->kill();
    player->waitForFinished(5000);
}

TEST_F(PulseSession, AnInputThatGoesAwayStopsWithAValidFile) {
    PrivatePulse& pulse = PrivatePulse::shared();
    QSignalSpy stopped(&session, &RecordingSession::stopped);
    session.setInputWatchMs(100);
    QString error;
    ASSERT_TRUE(session.start(request(0), &error)) << error.toStdString();
    // 4800 frames are 100 ms at 48 kHz, so there is sound to keep in the file before the source is
    // taken away.
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.frames() > 4800; }, kWaitMs));
    ASSERT_TRUE(pulse.unloadSource());
    const auto reason = waitStopped(stopped);
    // The source comes back before the reason is asserted: a failing ASSERT returns at once and
    // would leave the shared server without its input.
    ASSERT_TRUE(pulse.loadSource());  // for the tests after this one
    ASSERT_EQ(reason, StopReason::InputLost);
    EXPECT_TRUE(session.lastMessage().contains(QStringLiteral("the sound input is gone"))) << session.lastMessage().toStdString();
    EXPECT_TRUE(session.lastMessage().contains(QString::fromLatin1(PrivatePulse::InputName)));
    const auto info = readSoundFileInfo(session.files()[0]);
    ASSERT_TRUE(info);
    // The count read back from the file must equal the session's own, which shows that the file
    // was closed with all its frames accounted for.
    EXPECT_EQ(info->frames, session.frames());
    EXPECT_GT(info->frames, 4800);
}

TEST_F(PulseSession, NothingStartsWithoutAnInputAFolderOrSpace) {
    QString error;
    RecordingRequest r = request(1000);
    r.input = QStringLiteral("Nonexistent Input");
    EXPECT_FALSE(session.start(r, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("There is no sound input \"Nonexistent Input\""))) << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromLatin1(PrivatePulse::InputName))) << error.toStdString();

    r = request(1000);
    // Folders cannot be created under /proc, even by root, so this fails whatever rights the tests
    // run with.
    r.folder = QStringLiteral("/proc/lumivale-cannot-be");
    EXPECT_FALSE(session.start(r, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("cannot be made"))) << error.toStdString();

    // 150 MB is too little to start, while the 300 MB of the disk test below is enough.
    session.setFreeSpaceProbe([](const QString&) { return qint64(150) * 1024 * 1024; });
    EXPECT_FALSE(session.start(request(1000), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Only 150 MB are free"))) << error.toStdString();
    // After three refusals the session is idle, and the folder holds no leftover file from any of
    // them.
    EXPECT_FALSE(session.recording());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(PulseSession, StopsCleanlyWhenTheDiskRunsLow) {
    qint64 free = qint64(300) * 1024 * 1024;
    // The probe captures the variable by reference, so lowering it later changes what the running
    // session is told.
    session.setFreeSpaceProbe([&](const QString&) { return free; });
    QSignalSpy stopped(&session, &RecordingSession::stopped);
    ASSERT_TRUE(session.start(request(0), nullptr));
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.frames() > 4800; }, kWaitMs));
    free = qint64(40) * 1024 * 1024;
    // Ticks by hand, at most ten times, instead of letting real time pass; the loop ends as soon
    // as the stop is signalled.
    for (int i = 0; i < 10 && stopped.isEmpty(); ++i) session.tick();
    ASSERT_EQ(waitStopped(stopped), StopReason::DiskFull);
    EXPECT_TRUE(session.lastMessage().contains(QStringLiteral("only 40 MB are free"))) << session.lastMessage().toStdString();
    const auto info = readSoundFileInfo(session.files()[0]);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->frames, session.frames());
}

// Adds a receiver on an in-process channel. The order of the members matters: the link takes the
// channel's address, and the receiver takes references to the link and the panel, so each must be
// built before its user.
struct SidecarSession : PulseSession {
    InProcessChannel channel;
    ReceiverLink link{&channel};
    FrontPanel panel;
    Receiver rx{link, panel};
    void SetUp() override {
        PulseSession::SetUp();
        link.setTimeoutMs(300);
        session.setReceiver(&rx);
    }
    // Empty parts are dropped, so the line end after the last reading does not count as a line:
    // the size is the header plus the readings. A file that cannot be opened gives an empty list.
    QStringList sidecarLines() {
        QFile f(Sidecar::pathFor(session.files()[0]));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
};

TEST_F(SidecarSession, ReadingsJoinWhileTheReceiverIsBusyAndNeverNest) {
    RecordingRequest r = request(0);
    r.sidecar = true;
    ASSERT_TRUE(session.start(r, nullptr));
    session.readSidecar();
    EXPECT_EQ(sidecarLines().size(), 2);  // the header and one reading
    {
        // Another action holds the receiver: readings wait, and a second
        // one joins the first instead of piling up.
        ReceiverGate::Hold busy(link.gate(), QStringLiteral("Fetch"));
        // What the first reading sent is cleared, so anything in sent() afterwards would have been
        // sent while the gate was held.
        channel.clearSent();
        session.readSidecar();
        session.readSidecar();
        EXPECT_EQ(link.gate().waitingCount(), 1);
        EXPECT_TRUE(channel.sent().isEmpty());
    }
    // The hold ends with the block above, and the waiting reading runs while the event loop turns.
    // Two requests give one line: the header, the first reading and the joined one make three.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sidecarLines().size() == 3; }, kWaitMs));
    const QStringList lines = sidecarLines();
    EXPECT_EQ(lines[0], QStringLiteral("UTC,kHz,S-units"));
    // The joined reading has the shape 2026-12-21 19:00:00,9410.00,5.0: time to the second, kHz
    // with two decimals, S-units with one.
    EXPECT_TRUE(lines[2].contains(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d,\\d+\\.\\d\\d,\\d+\\.\\d$"))))
        << lines[2].toStdString();
    EXPECT_EQ(link.bytesOutsideGate(), 0);
    session.stop();
}

TEST_F(SidecarSession, ASilentReceiverStopsTheRecordingWithAValidFile) {
    RecordingRequest r = request(0);
    r.sidecar = true;
    QSignalSpy stopped(&session, &RecordingSession::stopped);
    ASSERT_TRUE(session.start(r, nullptr));
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.frames() > 2400; }, kWaitMs));
    // The receiver falls silent only after 2400 frames, 50 ms of sound, so the stopped recording
    // has something in its file. The reading then gets no answer within the link's 300 ms.
    channel.setSilent(true);
    session.readSidecar();
    ASSERT_EQ(waitStopped(stopped), StopReason::ReceiverSilent);
    EXPECT_TRUE(session.lastMessage().contains(QStringLiteral("the receiver does not answer")));
    const auto info = readSoundFileInfo(session.files()[0]);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->frames, session.frames());
}

}  // namespace
