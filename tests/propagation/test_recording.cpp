// Starting and ending a recording: the header, the replace question, a
// file that cannot be created, and the two closing messages (this window's
// and the spectrum window's).
#include "common/text_file.h"
#include "propagation/recording.h"
#include "spectrum/sweep_state.h"
#include "support/app_fixture.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace propagation;

namespace {

// Drives the start and end of a recording against the simulated receiver, with a prompter whose
// answers the test queues beforehand. The label callbacks write into fixture strings, so a test
// can see what the window would show. A test prepares files, answers or the receiver first, then
// calls start and looks at the recording state, the labels, the prompts and the folder. That state
// lives in app.ctx.propagation, which the starting code and both ways of ending work on.
struct RecordingFixture : ::testing::Test {
    CoreTestApp app;
    PropagationState& st = app.ctx.propagation;
    // The "-" marks a label that was never set: a refused replacement leaves it, while a failed
    // creation changes it to an empty string.
    QString savez = "-", freq, date, station = "Radio Test";
    QString folder() const { return app.dataFolder + "PAN/"; }

    // The callbacks capture this, so the result must not outlive the fixture. UtcText and station
    // are read when called, so a test may change them up to the start.
    RecordingLabels labels() {
        RecordingLabels l;
        l.savez = [this](const QString& t) { savez = t; };
        l.freq = [this](const QString& t) { freq = t; };
        l.date = [this](const QString& t) { date = t; };
        l.utcText = [this] { return app.ctx.UtcText; };
        l.station = [this] { return station; };
        return l;
    }
    bool start(const QString& name) {
        return StartPropagationRecording(st, folder(), name, app.prompter, app.ctx.rx, labels());
    }
    // A failed ASSERT_TRUE returns from this helper only, not from the calling test. The file is
    // closed when f goes out of scope, so its bytes can be read back afterwards.
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

}  // namespace

TEST_F(RecordingFixture, StartWritesTheHeaderAndLeavesTheFileOpen) {
    app.ctx.UtcText = "21 Dec 2026  11:00";
    app.sim().setFrequencyWord(0, 0x1A, 6070.0);
    // Drops the bytes sent so far, so that the later comparison holds only what the start itself
    // sends.
    app.takeSent();
    ASSERT_TRUE(start("pan_ab12.txt"));
    EXPECT_TRUE(st.recording.on());
    // The label shows the name without its "pan_" prefix and ".txt" suffix.
    EXPECT_EQ(savez, "ab12");
    EXPECT_EQ(freq, "06070.00");
    EXPECT_EQ(date, "21 Dec 2026  11:00 UTC");
    // The frequency is read for the labels and again for the header.
    EXPECT_EQ(app.takeSent().toStdString(), "50 31 4A 71 71 71 50 31 4A 71 71 71");
    EXPECT_TRUE(app.prompter.prompts.isEmpty());
    // The recording is still on here, so the header has to reach the disk during the start and not
    // only at the end.
    const auto lines = textfile::readLines(folder() + "pan_ab12.txt").lines;
    EXPECT_EQ(lines, (QStringList{"21 Dec 2026  11:00 UTC", "06070.00", "Radio Test"}));

    // Ending it: the monitor window's message.
    EXPECT_TRUE(EndRecordingWithMessage(st, app.prompter));
    EXPECT_FALSE(st.recording.on());
    ASSERT_EQ(app.prompter.prompts.size(), 1);
    EXPECT_EQ(app.prompter.last().title, "Propagation");
    EXPECT_EQ(app.prompter.last().text, "The Propagation data is now\nsaved to the file pan_ab12.txt");
    EXPECT_EQ(app.prompter.last().icon, PromptIcon::Warning);
    EXPECT_EQ(app.prompter.last().buttons, PromptButtons::Ok);
    // Ending when none is on shows nothing.
    EXPECT_FALSE(EndRecordingWithMessage(st, app.prompter));
    EXPECT_EQ(app.prompter.prompts.size(), 1);
}

TEST_F(RecordingFixture, AnExistingFileIsReplacedOnlyAfterYes) {
    // The case differs from the name asked for below: the question must come up even where the
    // file system tells the two names apart.
    const QString old = folder() + "PAN_AB12.TXT";
    writeFile(old, "old\r\n");
    // No: aborted, the old file stays, no recording.
    app.prompter.answer(Answer::No);
    EXPECT_FALSE(start("pan_ab12.txt"));
    ASSERT_EQ(app.prompter.prompts.size(), 2);
    EXPECT_EQ(app.prompter.prompts[0].title, "Save File");
    EXPECT_EQ(app.prompter.prompts[0].text, "This file already exist\nYou want to replace ?");
    EXPECT_EQ(app.prompter.prompts[0].icon, PromptIcon::Question);
    EXPECT_EQ(app.prompter.prompts[0].buttons, PromptButtons::YesNoCancel);
    EXPECT_EQ(app.prompter.prompts[1].text, "File save action aborted");
    EXPECT_EQ(app.prompter.prompts[1].icon, PromptIcon::Information);
    EXPECT_FALSE(st.recording.on());
    // The labels are touched only once the replacement is agreed to.
    EXPECT_EQ(savez, "-");
    EXPECT_EQ(textfile::readLines(old).lines, QStringList{"old"});

    // Yes: the old file goes, the recording starts.
    app.prompter.clear();
    app.prompter.answer(Answer::Yes);
    EXPECT_TRUE(start("pan_ab12.txt"));
    EXPECT_EQ(app.prompter.prompts.size(), 1);
    EXPECT_TRUE(st.recording.on());
    // Lists the whole folder, since an old PAN_AB12.TXT left beside the new file would show up as
    // a second entry.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{"pan_ab12.txt"});
}

TEST_F(RecordingFixture, AFileThatCannotBeCreatedIsToldAndNoRecordingStarts) {
    // rmdir removes only an empty folder, so nothing may be written to PAN before this.
    QDir(app.dataFolder).rmdir("PAN");
    EXPECT_FALSE(start("pan_x.txt"));
    EXPECT_FALSE(st.recording.on());
    EXPECT_EQ(savez, "");
    ASSERT_EQ(app.prompter.prompts.size(), 1);
    EXPECT_TRUE(app.prompter.last().text.startsWith("The file pan_x.txt cannot be created:\n"));
}

TEST_F(RecordingFixture, ASilentReceiverStartsNoRecording) {
    app.channel.setSilent(true);
    // The exception passes through the start to the caller, and no half-made file may stay behind.
    EXPECT_THROW(start("pan_x.txt"), ReceiverSilent);
    EXPECT_FALSE(st.recording.on());
    EXPECT_FALSE(QFile::exists(folder() + "pan_x.txt"));
}

TEST_F(RecordingFixture, TheSpectrumWindowEndsARecordingWithItsOwnMessage) {
    // Needed before the end call below, which gets only the spectrum state and has to reach the
    // recording through this connection.
    connectSpectrum(st, app.ctx.spectrum);
    int ended = 0;
    st.recordingEnded = [&] { ++ended; };
    ASSERT_TRUE(start("pan_sp01.txt"));
    spectrum::endPropagationRecording(app.ctx.spectrum, app.prompter);
    EXPECT_FALSE(st.recording.on());
    EXPECT_EQ(ended, 1);
    ASSERT_EQ(app.prompter.prompts.size(), 1);
    EXPECT_EQ(app.prompter.last().title, "Propagation");
    EXPECT_EQ(app.prompter.last().text, "The Propagation data \nis saved to the file pan_sp01.txt");
    // Nothing more when none is on.
    spectrum::endPropagationRecording(app.ctx.spectrum, app.prompter);
    EXPECT_EQ(app.prompter.prompts.size(), 1);
}

TEST_F(RecordingFixture, TheClosingMessageSaysWhenLevelsWereHeldToTheFilesRange) {
    ASSERT_TRUE(start("pan_cl01.txt"));
    // Four calls fill one line with two levels each, written in tenths: 2.0 becomes 020 and 3.0
    // becomes 030. The first level, -0.4, is held to 000 and the last, 120, to 999, which makes
    // the 2 in the message.
    for (int ss : {1, 16, 31, 46}) st.recording.handOver(3, 1, ss, ss == 1 ? -0.4f : 2.0f, ss == 46 ? 120.0f : 3.0f);
    EXPECT_TRUE(EndRecordingWithMessage(st, app.prompter));
    EXPECT_EQ(app.prompter.last().text.toStdString(),
              "The Propagation data is now\nsaved to the file pan_cl01.txt\n2 level(s) outside the file's range were "
              "written as 000 (below S 0) or 999 (100 S-units or more).");
    // Index 3 is the first line after the three header lines.
    EXPECT_EQ(textfile::readLines(folder() + "pan_cl01.txt").lines.value(3), "03:01 000 030 020 030 020 030 020 999");
}

TEST_F(RecordingFixture, ARecordingAbandonedWhileTheReceiverIsReadKeepsTheOldFile) {
    const QString old = folder() + "pan_ab12.txt";
    writeFile(old, "old\r\n");
    app.prompter.answer(Answer::Yes);
    RecordingLabels l = labels();
    // Reports the recording as abandoned from the first time it is asked.
    l.abandoned = [] { return true; };
    // Called directly because start() builds its own labels, without abandoned.
    EXPECT_FALSE(StartPropagationRecording(st, folder(), "pan_ab12.txt", app.prompter, app.ctx.rx, l));
    EXPECT_FALSE(st.recording.on());
    // Yes was answered, yet the old file is intact: it may be removed only after the receiver has
    // been read and the abandoned check passed.
    EXPECT_EQ(textfile::readLines(old).lines, QStringList{"old"});
}
