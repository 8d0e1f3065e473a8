// Windows on small screens: where a window opens beside the main window,
// how a window larger than the screen shrinks and scrolls, and Escape.
#include "app/window_placement.h"
#include "widgets/screen_fit.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

TEST(ScreenFit, AWindowOpensBesideOrBelowTheMainWindowNeverOverItsMenu) {
    const QRect area(0, 0, 1366, 768);
    const struct {
        const char* name;
        QRect main;
        QSize size;
        QPoint at;
    } cases[] = {
        {"room on the right", {100, 50, 900, 500}, {300, 400}, {1000, 50}},
        {"right, held inside", {100, 500, 900, 200}, {300, 400}, {1000, 368}},
        {"room below only", {200, 0, 1000, 400}, {800, 300}, {200, 400}},
        {"room on the left only", {500, 0, 866, 700}, {400, 300}, {100, 0}},
        {"no room: below the menu row", {0, 0, 1366, 700}, {600, 500}, {24, 31}},
        {"too tall: as low as the screen allows", {0, 0, 1366, 700}, {600, 760}, {24, 8}},
        {"larger than the screen: its corner", {0, 0, 1366, 700}, {1400, 900}, {0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(placementFor(c.size, c.main, 30, area), c.at) << c.name;
        const QRect placed(placementFor(c.size, c.main, 30, area), c.size);
        if (c.size.width() <= area.width() && c.size.height() <= area.height()) {
            EXPECT_TRUE(area.contains(placed)) << c.name;
        }
    }
    // No main window: centred.
    EXPECT_EQ(placementFor({366, 268}, QRect(), 0, area), QPoint(500, 250));
}

// A window designed larger than the screen (the offscreen screen is
// 800x600) shrinks to it and scrolls: its far corner can still be reached.
// Where the screen has room it keeps its designed size.
TEST(ScreenFit, AWindowLargerThanTheScreenShrinksAndScrolls) {
    const QRect area = usableArea(nullptr);
    ASSERT_TRUE(area.isValid());
    for (const QSize designed : {QSize(area.width() + 300, area.height() + 200), QSize(300, 200)}) {
        QWidget w(nullptr, Qt::Window);
        auto* body = new QVBoxLayout(scrollingBody(&w));
        auto* panel = new QLabel("panel");
        panel->setFixedSize(designed);
        body->addWidget(panel);
        auto* far = new QPushButton("far corner");
        body->addWidget(far);
        fitDesignedSize(&w);
        const QSize whole = w.size();
        EXPECT_GE(whole.width(), designed.width());
        const bool shrank = shrinkToScreen(&w);
        w.show();
        QCoreApplication::processEvents();
        auto* scroll = w.findChild<BodyScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        if (designed.width() > area.width()) {
            EXPECT_TRUE(shrank);
            EXPECT_LE(w.width(), area.width());
            EXPECT_LE(w.height(), area.height());
            EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
            scroll->ensureWidgetVisible(far);
            const QPoint seen = far->mapTo(scroll->viewport(), QPoint(far->width() / 2, far->height() / 2));
            EXPECT_TRUE(scroll->viewport()->rect().contains(seen));
        } else {
            EXPECT_FALSE(shrank);
            EXPECT_EQ(w.size(), whole);
            EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
            EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
        }
    }
}

// Installed on the application: a tool window opens clear of the main
// window's menu row, and Escape closes it unless a control took the key.
TEST(ScreenFit, ToolWindowsArePlacedAndCloseWithEscape) {
    WindowPlacement placement;
    placement.install();
    QMainWindow main;
    main.menuBar()->addMenu("&Direct");
    main.setCentralWidget(new QLabel("panel"));
    main.setFixedSize(500, 300);
    placement.setMainWindow(&main);
    main.show();
    QCoreApplication::processEvents();
    const int menuBottom = main.menuBar()->mapToGlobal(QPoint(0, main.menuBar()->height())).y();

    QWidget tool(nullptr, Qt::Window);
    auto* col = new QVBoxLayout(&tool);
    auto* box = new QLineEdit;
    col->addWidget(box);
    tool.setFixedSize(250, 150);
    tool.show();
    QCoreApplication::processEvents();
    const QRect menuRow(main.mapToGlobal(QPoint(0, 0)), QPoint(main.frameGeometry().right(), menuBottom));
    EXPECT_FALSE(tool.frameGeometry().intersects(menuRow));
    EXPECT_TRUE(usableArea(&tool).contains(tool.frameGeometry()));

    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_FALSE(tool.isVisible());
    EXPECT_TRUE(main.isVisible());
    // The main window itself does not close on Escape.
    QTest::keyClick(&main, Qt::Key_Escape);
    EXPECT_TRUE(main.isVisible());
    qApp->removeEventFilter(&placement);
}

}  // namespace
