// Loading propagation files into the window: colours, legend, header texts
// and the drawing over the hour and day panels, checked on the image.
#include "window_fixture.h"

#include <QFile>

using B = PropagatWindow::Button;
using namespace propagation;

namespace {

void writeFile(const QString& path, const QStringList& lines) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(lines.join("\r\n").toLatin1() + "\r\n");
}

// 14:58 .. 15:03, every value 5.0 S-units (y 259 in the hour panel).
QStringList hourFile() {
    QStringList l{"21 Dec 2026  14:57 UTC", "09410.00", "Hour"};
    for (int m = 58; m <= 63; ++m)
        l << QString("%1:%2 050 050 050 050 050 050 050 050").arg(14 + m / 60).arg(m % 60, 2, 10, QChar('0'));
    return l;
}

}  // namespace

TEST_F(PropagatTest, LoadingAskedNoClearsTheHourPanelBefore1500) {
    writeFile(app.path("PAN", "pan_hour.txt"), hourFile());
    for (Answer a : {Answer::Yes, Answer::No}) {
        click(B::Cls);
        app.prompter.clear();
        app.prompter.answer(a);
        app.chooser.chooseOpen(QString("pan_hour.txt"));
        click(B::Load);
        ASSERT_EQ(app.prompter.prompts.size(), 1);
        EXPECT_EQ(app.prompter.last().title, "Next hour");
        const QRgb colour = pixel(82, 259);  // 15:00
        EXPECT_NE(colour, Blue);
        // 14:58 at x 544 .. 550: kept after Yes, cleared after No.
        EXPECT_EQ(pixel(546, 259) == colour, a == Answer::Yes);
        // 15:01 puts a day point at 80 + 300 + 1/3.
        EXPECT_EQ(pixel(380, 409 - 20), colour);
    }
    EXPECT_EQ(app.ctx.propagation.OverlayCount, 2);
    EXPECT_EQ(pixel(82, 259), 0x00FFFF);  // the second load's light cyan
}

TEST_F(PropagatTest, TheFifthLoadTakesYellowAndLegendZeroAgain) {
    QStringList lines = hourFile();
    lines.erase(lines.begin() + 3, lines.begin() + 5);  // 15:00 .. 15:03: no question
    writeFile(app.path("PAN", "pan_ab01.txt"), lines);
    const QRgb colours[5] = {0xFFFF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00};
    for (int i = 0; i < 5; ++i) {
        app.chooser.chooseOpen(QString("pan_ab01.txt"));
        click(B::Load);
        EXPECT_EQ(pixel(84, 259), colours[i]) << i;
        EXPECT_EQ(labelColour(QString("lbl_fn%1").arg(i % 4).toLatin1()).rgb() & 0xFFFFFF, colours[i]) << i;
        EXPECT_EQ(labelColour("lbl_date").rgb() & 0xFFFFFF, colours[i]);
    }
    EXPECT_EQ(app.ctx.propagation.OverlayCount, 1);
    EXPECT_TRUE(app.prompter.prompts.isEmpty());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(label(QString("lbl_fn%1").arg(i).toLatin1()), "ab01");
    EXPECT_EQ(label("lbl_date"), "21 Dec 2026  14:57 UTC");
    EXPECT_EQ(label("lbl_freq"), "09410.00");
    EXPECT_EQ(station()->text(), "Hour");
    // Cls empties the legend but OverlayCount runs on.
    click(B::Cls);
    EXPECT_EQ(label("lbl_fn0"), "");
    app.chooser.chooseOpen(QString("pan_ab01.txt"));
    click(B::Load);
    EXPECT_EQ(label("lbl_fn1"), "ab01");
    EXPECT_EQ(pixel(84, 259), 0x00FFFFu);
    // Nothing in the minute panel.
    EXPECT_EQ(extent(86, 49, 149, 0x00FFFF), std::make_pair(-1, -1));
}
