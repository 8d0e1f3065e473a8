// "Export" of the monitor window: the last run's levels as CSV (local
// time, UTC, level), the three panels as a PNG, and when it can be used.
#include "window_fixture.h"

#include <QAction>
#include <QFile>
#include <QImage>

using namespace propagation;

TEST_F(PropagatTest, ExportWritesTheLastRunsLevelsAndThePanels) {
    auto* exportButton = w->findChild<QPushButton*>("cmd_Export");
    ASSERT_NE(exportButton, nullptr);
    EXPECT_TRUE(exportButton->isEnabled());
    app.ctx.settings.Values[2] = 1;  // LtUtc: local time is UTC + 1
    signal.queueReading(5, 0);
    signal.queueReading(8, 3);
    signal.setDefaultReading(4, 0);
    bool disabledWhileRunning = false;
    setTime(12, 0, 20);
    onWait = [&] {
        disabledWhileRunning = disabledWhileRunning || !exportButton->isEnabled();
        if (app.clock.now().time() == QTime(12, 0, 22)) click(PropagatWindow::Button::Stop);
    };
    click(PropagatWindow::Button::Start);
    onWait = nullptr;
    EXPECT_TRUE(disabledWhileRunning);
    EXPECT_TRUE(exportButton->isEnabled());

    app.chooser.chooseSave("pan_a.csv");
    w->findChild<QAction*>("mnu_ExportCsv")->trigger();
    QFile csv(app.path("PAN", "pan_a.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(csv.readAll()),
              "Local time,UTC,S-units\r\n"
              "2026-12-21 12:00:20,2026-12-21 11:00:20,5.00\r\n"
              "2026-12-21 12:00:21,2026-12-21 11:00:21,8.60\r\n"
              "2026-12-21 12:00:22,2026-12-21 11:00:22,4.00\r\n");
    // The recording's own name stays as it was.
    EXPECT_EQ(app.ctx.files.fileName(FileKind::Propagation), "");

    app.chooser.chooseSave("pan_a.png");
    w->findChild<QAction*>("mnu_ExportPng")->trigger();
    QImage png(app.path("PAN", "pan_a.png"));
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.width(), w->width());
    // The panels as drawn: the base line of panel 0, the bar of 12:00:21.
    EXPECT_EQ(png.pixel(300, 150) & 0xFFFFFF, pixel(300, 150));
    EXPECT_EQ(png.pixel(80 + 8 * 21, 140) & 0xFFFFFF, pixel(80 + 8 * 21, 140));
    EXPECT_EQ(pixel(80 + 8 * 21, 140), LightCyan);
    // No button in the picture: where Export sits, the window's background.
    EXPECT_EQ(png.pixel(w->width() - 40, 20) & 0xFFFFFF, DarkBlue);

    // Cls empties the plot and what the export would write.
    click(PropagatWindow::Button::Cls);
    EXPECT_TRUE(w->samples().samples().empty());
}
