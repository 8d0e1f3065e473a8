// Spectrum files: the lines the saver writes, the replace question, the
// reader's tolerance of damaged files.
#include "common/text_file.h"
#include "spectrum/spectrum_file.h"
#include "support/app_fixture.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace spectrum;

namespace {

// Checks the text form of a sweep in both directions, using one stopped sweep of ten points as the
// sample. A file has five head lines (date, lower limit, upper limit, step, number of points N)
// and then N + 1 levels in tenths. Saving goes through the prompter, which reports the result and
// asks first when the name is taken. Reading gives the data with a problem text, and
// applySpectrumFile then moves that data into a sweep state.
SweepState stoppedSweep() {
    SweepState s;
    s.LowerLimit = 5900;
    s.UpperLimit = 6200;
    s.StepSize = 0.5;
    s.PointCount = 10;
    // The levels run 0.1, 1.2, 2.3 up to 10.0, all different, so a level written or read at the
    // wrong index shows up.
    for (int i = 0; i < 10; ++i) s.Levels[size_t(i)] = float(i + 1) / 10.0f + float(i);
    s.Levels[3] = 9.3f;
    s.Levels[4] = -1.7f;
    return s;
}

// Opened without text mode, so that the CR of each line end stays visible to the tests.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

}  // namespace

TEST(SpectrumFile, StoppedSweepWritesItsPointsAndOneMore) {
    const QStringList lines = spectrumFileLines("21 Dec 2026  11:00 UTC", stoppedSweep());
    ASSERT_EQ(lines.size(), 5 + 11);
    EXPECT_EQ(lines.mid(0, 5), (QStringList{"21 Dec 2026  11:00 UTC", " 5900 ", " 6200 ", " .5 ", " 10 "}));
    EXPECT_EQ(lines[5], "001");
    EXPECT_EQ(lines[6 + 2], "093");
    EXPECT_EQ(lines[6 + 3], "-017");
    // Levels[10] was never set by the sample, so the extra level is 0.
    EXPECT_EQ(lines.last(), "000");
}

TEST(SpectrumFile, SaveAsksBeforeReplacingAndWritesCrLf) {
    TestApp app;
    const QString folder = app.dataFolder + "SAN/";
    const SweepState s = stoppedSweep();

    ASSERT_TRUE(SaveSpectrumFile(folder, "san_a.txt", "", s, app.prompter));
    // A new name brings no question, just the report.
    ASSERT_EQ(app.prompter.prompts.size(), 1);
    EXPECT_EQ(app.prompter.last().title, "Spectrum");
    EXPECT_EQ(app.prompter.last().text, "The spectrum scan data \nis now saved to the file san_a.txt");
    EXPECT_EQ(app.prompter.last().icon, PromptIcon::Warning);
    const QByteArray written = fileBytes(folder + "san_a.txt");
    // An empty date still takes up its line; without it every later line would be read as the
    // wrong field.
    EXPECT_TRUE(written.startsWith("\r\n 5900 \r\n 6200 \r\n .5 \r\n 10 \r\n001\r\n"));
    EXPECT_TRUE(written.endsWith("\r\n000\r\n"));

    // Two points instead of ten make a shorter file, so an unwanted overwrite would change the
    // bytes.
    SweepState other = s;
    other.PointCount = 2;
    for (Answer a : {Answer::No, Answer::Cancel}) {
        app.prompter.clear();
        app.prompter.answer(a);
        // The name differs from the saved file in case only and must still count as existing.
        EXPECT_FALSE(SaveSpectrumFile(folder, "SAN_A.TXT", "x", other, app.prompter));
        ASSERT_EQ(app.prompter.prompts.size(), 2);
        EXPECT_EQ(app.prompter.prompts[0].title, "Save File");
        EXPECT_EQ(app.prompter.prompts[0].text, "This file already exist\nYou want to replace ?");
        EXPECT_EQ(app.prompter.prompts[0].buttons, PromptButtons::YesNoCancel);
        EXPECT_EQ(app.prompter.prompts[1].text, "File save action aborted");
        EXPECT_EQ(fileBytes(folder + "san_a.txt"), written);
    }

    app.prompter.clear();
    app.prompter.answer(Answer::Yes);
    EXPECT_TRUE(SaveSpectrumFile(folder, "SAN_A.TXT", "x", other, app.prompter));
    EXPECT_TRUE(fileBytes(folder + "san_a.txt").startsWith("x\r\n"));  // the same file, replaced
    // Where the file system ignores case, both names exist but lead to the same bytes; elsewhere
    // two different files would mean that the replacement went to a second one.
    EXPECT_FALSE(QFile::exists(folder + "SAN_A.TXT") && QFile::exists(folder + "san_a.txt") &&
                 fileBytes(folder + "SAN_A.TXT") != fileBytes(folder + "san_a.txt"));
}

TEST(SpectrumFile, UnwritableFolderIsReported) {
    TestApp app;
    EXPECT_FALSE(SaveSpectrumFile(app.dataFolder + "missing/", "san_a.txt", "", stoppedSweep(), app.prompter));
    // One prompt: the failure is reported, with no question and no success message.
    ASSERT_EQ(app.prompter.prompts.size(), 1);
    EXPECT_TRUE(app.prompter.last().text.startsWith("The spectrum scan data could not be saved to the file san_a.txt"));
}

TEST(SpectrumFile, SavedFileReadsBackAsTheSameSweep) {
    TestApp app;
    const QString folder = app.dataFolder + "SAN/";
    const SweepState s = stoppedSweep();
    ASSERT_TRUE(SaveSpectrumFile(folder, "san_rt.txt", "21 Dec 2026  11:00UTC", s, app.prompter));
    const SpectrumFileRead r = readSpectrumFile(folder + "san_rt.txt");
    // ok tells that the file could be read; complaints about its contents are in problem.
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.data.problem.isEmpty()) << r.data.problem.toStdString();
    EXPECT_EQ(r.data.dateText, "21 Dec 2026  11:00UTC");
    EXPECT_EQ(r.data.lower, 5900);
    EXPECT_EQ(r.data.upper, 6200);
    EXPECT_EQ(r.data.step, 0.5);
    EXPECT_EQ(r.data.pointCount, 10);
    EXPECT_EQ(r.data.levelsRead, 11);
    for (int i = 0; i <= 10; ++i) EXPECT_FLOAT_EQ(r.data.levels[size_t(i)], s.Levels[size_t(i)]) << i;

    SweepState loaded;
    // A leftover far beyond the eleven levels of the file, which applying the file must clear.
    loaded.Levels[200] = 3;
    applySpectrumFile(loaded, r.data);
    EXPECT_EQ(loaded.Levels[200], 0.0f);
    // 5900 + 10 * 0.5, one step past the last measured point at 5904.5.
    EXPECT_EQ(loaded.ScanFrequency, 5905);  // index N
    // The date line is left out, since the two calls need only agree on the sweep itself.
    EXPECT_EQ(spectrumFileLines("", loaded).mid(1), spectrumFileLines("", s).mid(1));
}

TEST(SpectrumFile, DamagedFilesGiveWhatFitsAndSayWhy) {
    QStringList head{"d", " 100 ", " 200 ", " 1 "};
    QStringList many = head;
    many << " 600 ";
    // More levels than the announced 600 need, so only the cap can end the reading: 505 points and
    // 506 levels.
    for (int i = 0; i < 700; ++i) many << "050";
    struct Case {
        QStringList lines;
        int pointCount, levelsRead;
        const char* problemStart;
    } cases[] = {
        {{}, 0, 0, "the file is empty"},
        {{"d", " 100 "}, 0, 0, "it ends before the upper limit"},
        {head, 0, 0, "it ends before the number of points"},
        {head + QStringList{" 3 ", "010", "020"}, 3, 2, "it ends after 2 of its 4 levels"},
        {head + QStringList{" 3 ", "010", "abc", "030", "040"}, 3, 1, "line 7 holds text where a level should be"},
        {head + QStringList{"ten"}, 0, 0, "line 5 holds text where the number of points should be"},
        {head + QStringList{" -4 ", "010"}, 0, 0, "it announces a negative number of points"},
        {many, 505, 506, "it announces 600 points; at most 505 are read"},
        {head + QStringList{" 1 ", "", "010", "020"}, 1, 2, ""},  // a blank line is skipped
        {QStringList{"d", "x", " 200 ", " 1 ", " 0 ", "010"}, 0, 1, "line 2 holds no number for the lower limit"},
    };
    for (const Case& c : cases) {
        const SpectrumFileData d = parseSpectrumLines(c.lines);
        EXPECT_EQ(d.pointCount, c.pointCount) << c.problemStart;
        EXPECT_EQ(d.levelsRead, c.levelsRead) << c.problemStart;
        // Every text starts with an empty string, so the case without a problem needs its own
        // check.
        if (*c.problemStart)
            EXPECT_TRUE(d.problem.startsWith(QLatin1String(c.problemStart))) << c.problemStart << " | " << d.problem.toStdString();
        else
            EXPECT_TRUE(d.problem.isEmpty()) << d.problem.toStdString();
    }
    // Index 505 is the last level kept under the cap, and "050" is 5.0.
    EXPECT_FLOAT_EQ(parseSpectrumLines(many).levels[505], 5.0f);
}

TEST(SpectrumFile, LegendTakesCharactersFiveToEight) {
    // From "san_ab.txt" that is "ab.t", extension included. A name of three characters leaves
    // nothing before the three blanks.
    EXPECT_EQ(legendText("san_ab.txt", "21 Dec 2026  11:00 UTC"), "ab.t   21 Dec 2026  11:00 UTC");
    EXPECT_EQ(legendText("SAN_BAND1.TXT", ""), "BAND   ");
    EXPECT_EQ(legendText("san", "d"), "   d");
}
