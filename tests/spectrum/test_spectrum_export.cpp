// "Export" of the spectrum window: the measured points as CSV, the plot
// with its labels as a PNG, and when it can be used.
#include "common/numtext.h"
#include "spectrum/spectrum_export.h"
#include "window_fixture.h"

#include <QAction>
#include <QFile>
#include <QImage>

using namespace spectrum;

namespace {
QString fileText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}
}  // namespace

TEST_F(SpectrumWindowTest, ExportWritesTheMeasuredPointsAndThePlot) {
    auto* exportButton = w->findChild<QPushButton*>("cmd_Export");
    ASSERT_NE(exportButton, nullptr);
    EXPECT_FALSE(exportButton->isEnabled());  // nothing measured yet
    levels.queueReading(5, 0);
    levels.queueReading(9, 3);
    onDelay = [this](int n) {
        if (n == 3) click(Button::Stop);
    };
    sweep("5900", "5901", "0.3");
    EXPECT_TRUE(exportButton->isEnabled());

    app.chooser.chooseSave("san_a.csv");
    w->findChild<QAction*>("mnu_ExportCsv")->trigger();
    // Three points measured; the step's sum keeps no rounding error.
    EXPECT_EQ(fileText(app.path("SAN", "san_a.csv")), QString("kHz,S-units\r\n5900,5.0\r\n5900.3,9.6\r\n5900.6,") +
                                                          numtext::format(s.Levels[2], u"0.0") + "\r\n");
    EXPECT_EQ(app.prompter.last().text, "The spectrum points are exported to the file san_a.csv");
    EXPECT_EQ(app.ctx.files.fileName(FileKind::Spectrum), "");  // SaveAs keeps its own name

    app.chooser.chooseSave("san_a.png");
    w->findChild<QAction*>("mnu_ExportPng")->trigger();
    const QImage png(app.path("SAN", "san_a.png"));
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.width(), SpectrumWindow::Width);
    EXPECT_LT(png.height(), SpectrumWindow::Height);  // the plot and its labels, not the buttons
    // The frame and a bar as the canvas holds them.
    EXPECT_EQ(png.pixelColor(69, 300), SpectrumWindow::foregroundColour());
    EXPECT_EQ(png.pixelColor(70, 400 - 12 * 4), SpectrumWindow::foregroundColour());
    // No Export button over the plot's corner.
    EXPECT_EQ(png.pixelColor(SpectrumWindow::Width - 30, 16), SpectrumWindow::backgroundColour());

    // Replacing asks first; "No" keeps the old picture.
    const QString before = fileText(app.path("SAN", "san_a.png"));
    app.prompter.answer(Answer::No);
    app.chooser.chooseSave("SAN_A.PNG");
    w->findChild<QAction*>("mnu_ExportPng")->trigger();
    EXPECT_EQ(app.prompter.last().text, "File save action aborted");
    EXPECT_EQ(fileText(app.path("SAN", "san_a.png")), before);
}

TEST(SpectrumPointsCsv, AFilesPointsLeaveOutThePointAfterTheLast) {
    SpectrumFileData d;
    d.lower = 100;
    d.step = 0.5;
    d.pointCount = 2;
    d.levelsRead = 3;
    d.levels[0] = 1.5f;
    d.levels[1] = -1.7f;
    EXPECT_EQ(QString::fromLatin1(pointsCsv(d)), "kHz,S-units\r\n100,1.5\r\n100.5,-1.7\r\n");
    // A file that ended early gives only what it held.
    d.levelsRead = 1;
    EXPECT_EQ(QString::fromLatin1(pointsCsv(d)), "kHz,S-units\r\n100,1.5\r\n");
}
