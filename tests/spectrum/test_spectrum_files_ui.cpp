// SaveAs and Load in the spectrum window: the saved sweep, overlay slots
// and their colours, the curve on the image, odd and damaged files.
#include "common/text_file.h"
#include "window_fixture.h"

#include <QFile>

using namespace spectrum;

static const char* const kStopped = "111111111";
static const char* const kAfterLoad = "110011111";

namespace {

QColor slotColour(int slot) {
    const quint32 v = overlayColour(slot);
    return QColor(int(v >> 16), int((v >> 8) & 0xFF), int(v & 0xFF));
}

}  // namespace

struct SpectrumFilesTest : SpectrumWindowTest {
    QString san(const QString& name) { return app.path("SAN", name); }
    // A file of a sweep from lo to hi with every level the same.
    void writeFile(const QString& name, QStringList head, int n, const QString& value) {
        QStringList lines = head;
        lines << " " + QString::number(n) + " ";
        for (int i = 0; i <= n; ++i) lines << value;
        ASSERT_TRUE(textfile::writeLines(san(name), lines));
    }
    void loadFile(const QString& name) {
        app.chooser.chooseOpen(name);
        click(Button::Load);
    }
};

TEST_F(SpectrumFilesTest, StoppedSweepSavesItsPointsAndTheDateLabel) {
    onDelay = [this](int n) {
        if (n == 10) click(Button::Stop);
    };
    sweep("100", "200", "1");
    app.chooser.chooseSave(QStringLiteral("san_stop.txt"));
    click(Button::SaveAs);
    EXPECT_EQ(app.ctx.files.current, FileKind::Spectrum);
    const auto read = textfile::readLines(san("san_stop.txt"));
    ASSERT_TRUE(read.ok);
    ASSERT_EQ(read.lines.size(), 5 + 11);
    EXPECT_EQ(read.lines.mid(0, 5), (QStringList{"", " 100 ", " 200 ", " 1 ", " 10 "}));  // Stop empties lbl_tida
    EXPECT_EQ(read.lines[5], "050");
    EXPECT_EQ(read.lines.last(), "000");
    EXPECT_EQ(app.prompter.last().text, "The spectrum scan data \nis now saved to the file san_stop.txt");

    // Continue, then save again over it: the date label now ends in "UTC".
    onDelay = nullptr;
    click(Button::Continue);
    app.prompter.answer(Answer::Yes);
    app.chooser.chooseSave(QStringLiteral("san_stop.txt"));
    click(Button::SaveAs);
    const auto again = textfile::readLines(san("san_stop.txt"));
    EXPECT_EQ(again.lines[0], "21 Dec 2026  11:00UTC");
    EXPECT_EQ(again.lines.size(), 5 + 102);
}

TEST_F(SpectrumFilesTest, LoadDrawsTheCurveNamesItAndTakesItsData) {
    // A complete sweep from 100 to 200 in 1 kHz steps, every level S10.
    writeFile("SAN_FULL.TXT", {"21 Dec 2026  10:00 UTC", " 100 ", " 200 ", " 1 "}, 101, "100");
    loadFile("SAN_FULL.TXT");
    EXPECT_TRUE(app.prompter.prompts.isEmpty());
    EXPECT_EQ(enabled(), kAfterLoad);
    EXPECT_EQ(w->legend(0)->text(), "FULL   21 Dec 2026  10:00 UTC");
    EXPECT_EQ(w->legend(0)->palette().color(QPalette::WindowText), slotColour(1));
    EXPECT_EQ(label("lbl_flo"), " 100");
    EXPECT_EQ(label("lbl_fhi"), " 200");
    EXPECT_EQ(label("lbl_fst"), "Step:  1 kHz");
    EXPECT_EQ(s.PointCount, 101);
    EXPECT_EQ(s.ScanFrequency, 201);  // index N, beyond the upper limit
    // The curve rises from (70, 400) to the first point at (70, 280), runs
    // flat at y 280, and the extra point at x 575 is not drawn.
    EXPECT_EQ(pixel(70, 340), slotColour(1));
    EXPECT_EQ(pixel(320, 280), slotColour(1));
    EXPECT_EQ(pixel(570, 280), slotColour(1));
    EXPECT_TRUE(isBg(572, 285));
    EXPECT_TRUE(isBg(320, 281));
}

TEST_F(SpectrumFilesTest, FileOfAStoppedSweepDropsToTheBaseLine) {
    writeFile("SAN_STOP.TXT", {"", " 100 ", " 200 ", " 1 "}, 10, "100");  // level 10 at 0..10 ...
    QStringList lines = textfile::readLines(san("SAN_STOP.TXT")).lines;
    lines.last() = "000";  // ... but index N, the point after the last measured, is 0
    ASSERT_TRUE(textfile::writeLines(san("SAN_STOP.TXT"), lines));
    loadFile("SAN_STOP.TXT");
    // Point 9 at x 115, y 280; point 10 at x 120 on the base line.
    EXPECT_EQ(pixel(115, 280), slotColour(1));
    EXPECT_EQ(pixel(120, 400), slotColour(1));
    int onDrop = 0;  // the falling line crosses y 350 near x 118
    for (int x = 116; x <= 120; ++x) onDrop += pixel(x, 350) == slotColour(1);
    EXPECT_EQ(onDrop, 1);
    EXPECT_TRUE(isBg(200, 280));
}

TEST_F(SpectrumFilesTest, FiveLoadsCycleTheFourSlots) {
    const char* names[5] = {"SAN_ONE1.TXT", "SAN_TWO2.TXT", "SAN_TRE3.TXT", "SAN_FOR4.TXT", "SAN_FIV5.TXT"};
    for (int i = 0; i < 5; ++i) {
        writeFile(names[i], {QStringLiteral("date %1").arg(i), " 100 ", " 200 ", " 1 "}, 100,
                  QStringLiteral("%1").arg(20 * (i + 1), 3, 10, QLatin1Char('0')));
        loadFile(names[i]);
    }
    EXPECT_EQ(w->legend(0)->text(), "FIV5   date 4");
    EXPECT_EQ(w->legend(1)->text(), "TWO2   date 1");
    EXPECT_EQ(w->legend(3)->text(), "FOR4   date 3");
    for (int slot = 1; slot <= 4; ++slot)
        EXPECT_EQ(w->legend(slot - 1)->palette().color(QPalette::WindowText), slotColour(slot));
    // Each curve lies at its own level, in its slot's colour; the fifth in yellow.
    EXPECT_EQ(pixel(320, 400 - 12 * 2), slotColour(1));  // the first file's curve stays under the fifth
    EXPECT_EQ(pixel(320, 400 - 12 * 4), slotColour(2));
    EXPECT_EQ(pixel(320, 400 - 12 * 6), slotColour(3));
    EXPECT_EQ(pixel(320, 400 - 12 * 8), slotColour(4));
    EXPECT_EQ(pixel(320, 400 - 12 * 10), slotColour(1));
    // Cls empties the legends but does not reset the slot number.
    click(Button::Cls);
    EXPECT_TRUE(w->legend(0)->text().isEmpty());
    loadFile(names[0]);
    EXPECT_EQ(w->legend(1)->text(), "ONE1   date 0");
}

TEST_F(SpectrumFilesTest, LoadThenSaveWritesTheLoadedSweepWithTheWindowsDateLabel) {
    writeFile("san_ab.txt", {"1 Jan 2026  09:00 UTC", " 5900 ", " 6200 ", " 5 "}, 60, "093");
    loadFile("san_ab.txt");
    EXPECT_EQ(w->legend(0)->text(), "ab.t   1 Jan 2026  09:00 UTC");
    app.chooser.chooseSave(QStringLiteral("san_copy.txt"));
    click(Button::SaveAs);
    const auto copy = textfile::readLines(san("san_copy.txt"));
    const auto original = textfile::readLines(san("san_ab.txt"));
    ASSERT_TRUE(copy.ok);
    EXPECT_EQ(copy.lines[0], "");  // the window's lbl_tida, empty since it opened
    EXPECT_EQ(copy.lines.mid(1), original.lines.mid(1));
}

TEST_F(SpectrumFilesTest, ReplaceRefusedLeavesTheOldFile) {
    writeFile("san_old.txt", {"old", " 100 ", " 200 ", " 1 "}, 3, "010");
    const QByteArray before = [&] {
        QFile f(san("san_old.txt"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    sweep("100", "200", "10");
    app.prompter.clear();
    app.prompter.answer(Answer::No);
    app.chooser.chooseSave(QStringLiteral("san_old.txt"));
    click(Button::SaveAs);
    ASSERT_EQ(app.prompter.prompts.size(), 2);
    EXPECT_EQ(app.prompter.last().text, "File save action aborted");
    QFile f(san("san_old.txt"));
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(SpectrumFilesTest, LimitsOutsideTheRulesAreReportedAndDrawnAllTheSame) {
    sweep("100", "200", "10");
    writeFile("SAN_LOW.TXT", {"d", " 5 ", " 105 ", " 1 "}, 100, "050");
    loadFile("SAN_LOW.TXT");
    ASSERT_EQ(app.prompter.prompts.size(), 1);
    EXPECT_EQ(app.prompter.last().title, "Error");
    EXPECT_EQ(app.prompter.last().text, "Input ERROR");
    EXPECT_EQ(label("lbl_flo"), "100");  // the labels keep their captions
    EXPECT_EQ(label("lbl_fst"), "Step: 10 kHz");
    EXPECT_EQ(pixel(320, 340), slotColour(1));
    EXPECT_EQ(enabled(), kAfterLoad);
    EXPECT_EQ(s.LowerLimit, 5);
}

TEST_F(SpectrumFilesTest, DamagedFileIsReadAsFarAsItGoesAndTheUserIsTold) {
    ASSERT_TRUE(textfile::writeLines(san("SAN_BAD.TXT"), {"d", " 100 ", " 1000 ", " 1 ", " 900 ", "050", "060"}));
    loadFile("SAN_BAD.TXT");
    ASSERT_EQ(app.prompter.prompts.size(), 2);
    EXPECT_EQ(app.prompter.prompts[0].text, "Input ERROR");  // 900 steps
    EXPECT_EQ(app.prompter.last().title, "Spectrum");
    EXPECT_EQ(app.prompter.last().text,
              "The file SAN_BAD.TXT is not a complete spectrum file:\nit announces 900 points; at most 505 are "
              "read.\nWhat could be read from it is shown.");
    EXPECT_EQ(s.PointCount, 505);
    EXPECT_FLOAT_EQ(s.Levels[1], 6.0f);
    EXPECT_EQ(s.Levels[2], 0.0f);
    EXPECT_EQ(enabled(), kAfterLoad);

    // A pick and a Continue on a file with a span beyond the Levels array
    // stays inside it.
    onDelay = [this](int n) {
        if (n == 2) click(Button::Stop);
    };
    click(Button::TuneRx);
    EXPECT_EQ(enabled(), kStopped);
    onDelay = nullptr;
    click(Button::Continue);
    EXPECT_EQ(s.PointCount, 506);
}

TEST_F(SpectrumFilesTest, FileThatCannotBeReadChangesNothing) {
    sweep("100", "200", "10");
    QDir().mkpath(san("SAN_DIR.TXT"));  // a folder where a file is expected
    loadFile("SAN_DIR.TXT");
    ASSERT_EQ(app.prompter.prompts.size(), 1);
    EXPECT_TRUE(app.prompter.last().text.startsWith("The file SAN_DIR.TXT cannot be read:"));
    EXPECT_EQ(s.OverlaySlot, 0);
    EXPECT_EQ(s.PointCount, 11);
}

// After a load, lbl_fre shows the loaded sweep's last measured point, not
// the frequency an earlier sweep or pick left there.
TEST_F(SpectrumFilesTest, LoadShowsTheLoadedSweepsLastPointInLblFre) {
    sweep("9400", "9410", "1");
    EXPECT_EQ(label("lbl_fre"), " 9410");
    const struct {
        const char* file;
        int points;
        const char* shown;
    } cases[] = {{"SAN_FULL.TXT", 61, " 6200"}, {"SAN_TEN.TXT", 10, " 5945"}, {"SAN_NONE.TXT", 0, ""}};
    for (const auto& c : cases) {
        writeFile(QLatin1String(c.file), {"21 Dec 2026  10:00 UTC", " 5900 ", " 6200 ", " 5 "}, c.points, "050");
        loadFile(QLatin1String(c.file));
        EXPECT_EQ(label("lbl_fre"), QLatin1String(c.shown)) << c.file;
        EXPECT_EQ(label("lbl_flo"), " 5900");
    }
}

// The frequency axis is labelled under its ticks for the band on screen,
// and labelled afresh when a file brings another band.
TEST_F(SpectrumFilesTest, TheAxisLabelsFollowTheBandOnScreen) {
    auto strip = [this] { return w->canvas()->image().copy(0, 425, SpectrumWindow::Width, 16); };
    auto inkNear = [this](int x) {
        for (int y = 425; y <= 440; ++y)
            for (int dx = -12; dx <= 12; ++dx)
                if (isFg(x + dx, y)) return true;
        return false;
    };
    const QImage before = strip();
    sweep("5900", "6200", "30");
    const QImage swept = strip();
    EXPECT_NE(swept, before);
    for (int i = 0; i <= 10; ++i) EXPECT_TRUE(inkNear(70 + 50 * i)) << i;
    EXPECT_FALSE(inkNear(20)) << "nothing left of the band";

    writeFile("SAN_WIDE.TXT", {"21 Dec 2026  10:00 UTC", " 10 ", " 30010 ", " 100 "}, 300, "050");
    loadFile("SAN_WIDE.TXT");
    EXPECT_NE(strip(), swept);
    for (int i = 0; i <= 10; ++i) EXPECT_TRUE(inkNear(70 + 50 * i)) << i;
}
