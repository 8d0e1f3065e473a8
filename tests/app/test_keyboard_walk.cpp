// A listener without a mouse: the main window and the windows behind its
// menus driven by key events only (Tab, arrows, Enter, Space, Alt and
// typing), against the simulated receiver. Each key goes where the
// program sends a keyboard's keys: an open menu, else the focus of the
// window that has the keyboard (a modal dialog first).
#include "app/app_style.h"
#include "app/panel_widgets.h"
#include "app/rxctrl_window.h"
#include "app_window_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

QWidget* keyTarget() {
    if (QWidget* popup = QApplication::activePopupWidget()) return popup;
    if (QWidget* modal = QApplication::activeModalWidget()) return modal->focusWidget() ? modal->focusWidget() : modal;
    if (QWidget* focus = QApplication::focusWidget()) return focus;
    return QApplication::activeWindow();
}

void key(int k, Qt::KeyboardModifiers m = {}) {
    QWidget* t = keyTarget();
    ASSERT_NE(t, nullptr);
    QTest::keyClick(t, Qt::Key(k), m);
}

void type(const QString& text) { QTest::keyClicks(keyTarget(), text); }

QString focusName() {
    QWidget* t = keyTarget();
    return t ? t->objectName() : QString();
}

// Tabs until the keyboard is on name; the names passed on the way.
QStringList tabTo(const QString& name) {
    QStringList passed;
    for (int i = 0; i < 60 && focusName() != name; ++i) {
        key(Qt::Key_Tab);
        passed << focusName();
    }
    EXPECT_EQ(focusName(), name) << passed.join(u' ').toStdString();
    return passed;
}

// Opens a window from the menu bar: Alt, Right to the menu, Down into it,
// Down to the entry, Enter.
void menuEntry(int menuIndex, int entryIndex) {
    key(Qt::Key_Alt);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    for (int i = 0; i < menuIndex; ++i) key(Qt::Key_Right);
    key(Qt::Key_Down);
    ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "no menu opened";
    for (int i = 0; i < entryIndex; ++i) key(Qt::Key_Down);
    key(Qt::Key_Return);
}

// Runs keys inside the modal dialog the next key opens.
void inNextDialog(std::function<void()> keys) {
    QTimer::singleShot(0, [keys] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr) << "no dialog opened";
        // The window system gives it the keyboard as it opens.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        keys();
        // A dialog the keys did not close fails the walk instead of
        // waiting for ever.
        if (auto* left = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "the keys left " << left->objectName().toStdString() << " open";
            left->reject();
        }
    });
}

QWidget* windowNamed(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible()) return w;
    return nullptr;
}

class KeyboardWalk : public ::testing::Test {
protected:
    ShellApp app;
    std::unique_ptr<RxCtrlWindow> w;

    void SetUp() override {
        // The program's own style: it keeps Tab for leaving grids.
        QApplication::setStyle(createAppStyle());
        w = std::make_unique<RxCtrlWindow>(app.shell);
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        app.takeSent();
    }
    void TearDown() override {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t != w.get() && t->isWindow() && t->isVisible()) t->close();
        QApplication::setStyle(QStringLiteral("Fusion"));
    }
};

TEST_F(KeyboardWalk, TabGoesThroughThePanelInReadingOrder) {
    // From the frequency box: the boxes, A=>B and A<>B, the step keys,
    // the tune arrows, then the frames left to right, Record in the status
    // line, and round again.
    w->findChild<QWidget*>(QStringLiteral("txt_freqa"))->setFocus();
    QStringList order;
    for (int i = 0; i < 13; ++i) {
        key(Qt::Key_Tab);
        order << focusName();
    }
    EXPECT_EQ(order, (QStringList{"txt_freqb", "up", "down", "grd_CS", "up", "down", "grd_HF", "lbl_mf3", "grd_MF",
                                  "grd_md", "grd_LF", "cmd_Record", "txt_freqa"}));
}

TEST_F(KeyboardWalk, ArrowsMoveOverTheKeysAndEnterOrSpacePicks) {
    auto* grid = w->findChild<PanelGrid*>(QStringLiteral("grd_MF"));
    tabTo(QStringLiteral("grd_MF"));
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_EQ(grid->currentColumn(), 0);
    EXPECT_TRUE(app.takeSent().isEmpty());  // moving is not picking

    // Filter 2 by Down and Space.
    key(Qt::Key_Down);
    EXPECT_EQ(grid->cellName(1, 0), QStringLiteral("Filter 2, 5.0 kHz"));
    key(Qt::Key_Space);
    EXPECT_EQ(app.takeSent(), QStringLiteral("50 33 44 62 23 2B"));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lbl_mf0"))->text(), QStringLiteral("F5.0"));

    // The AGC column ends in two blank slots: Down stops on "Off", the last key.
    key(Qt::Key_Right);
    for (int i = 0; i < 5; ++i) key(Qt::Key_Down);
    EXPECT_EQ(grid->currentRow(), 3);
    EXPECT_EQ(grid->currentColumn(), 1);

    // A mode from the mode grid by Enter.
    tabTo(QStringLiteral("grd_md"));
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_TRUE(app.takeSent().startsWith(QStringLiteral("50 31 4D 65")));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lbl_md"))->text(), QStringLiteral("CW"));

    // The squelch switch from its label.
    tabTo(QStringLiteral("lbl_mf3"));
    key(Qt::Key_Space);
    EXPECT_FALSE(app.takeSent().isEmpty());
}

TEST_F(KeyboardWalk, TuneLogARecordAndSweepWithKeysAlone) {
    // Tune by typing into VFO A.
    tabTo(QStringLiteral("txt_freqa"));
    key(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("9410"));
    key(Qt::Key_Return);
    EXPECT_FALSE(app.takeSent().isEmpty());
    EXPECT_EQ(app.ctx.panel.text(PanelControl::FreqA).trimmed(), QStringLiteral("9410.00"));

    // The tuning step from its keys: 9 kHz, then one step up.
    tabTo(QStringLiteral("grd_CS"));
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    key(Qt::Key_Space);
    EXPECT_DOUBLE_EQ(w->FrequencyStep(), 9.0);
    key(Qt::Key_Tab);
    EXPECT_EQ(focusName(), QStringLiteral("up"));
    key(Qt::Key_Space);
    EXPECT_EQ(app.ctx.panel.text(PanelControl::FreqA).trimmed(), QStringLiteral("9419.00"));

    // The log book from the menus (Zu2Da, Logging), a record added.
    menuEntry(2, 0);
    QWidget* log = windowNamed("log");
    ASSERT_NE(log, nullptr);
    log->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(log));
    // A new, empty log book, loaded through the chooser.
    {
        QFile empty(app.dataFolder + QStringLiteral("LOG/LOG_WALK.TXT"));
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    app.chooser.chooseOpen(QStringLiteral("LOG_WALK.TXT"));
    tabTo(QStringLiteral("cmd_Load"));
    key(Qt::Key_Space);
    ASSERT_EQ(app.chooser.opened, 1);
    tabTo(QStringLiteral("cmd_add"));
    inNextDialog([] {
        type(QStringLiteral("20261221"));
        key(Qt::Key_Tab);
        type(QStringLiteral("1200"));
        key(Qt::Key_Tab);
        type(QStringLiteral("1230"));
        key(Qt::Key_Tab);
        type(QStringLiteral("9419"));
        tabTo(QStringLiteral("cmd_OK"));
        key(Qt::Key_Space);
    });
    key(Qt::Key_Space);
    ASSERT_EQ(app.ctx.log.records.size(), 1);
    EXPECT_EQ(app.ctx.log.records[0][0], QStringLiteral("20261221"));
    EXPECT_EQ(app.ctx.log.records[0][1], QStringLiteral("1200"));
    EXPECT_TRUE(app.ctx.log.records[0][3].contains(QStringLiteral("9419")));

    // A sweep from the spectrum window (SignalAn, Spectrum), stopped
    // while it runs.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    menuEntry(4, 0);
    QWidget* spectrum = windowNamed("spectrum");
    ASSERT_NE(spectrum, nullptr);
    spectrum->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(spectrum));
    tabTo(QStringLiteral("cmd_start"));
    bool stopped = false;
    const auto& sweep = app.ctx.spectrum;
    // Stop as soon as the sweep has measured its first points.
    std::function<void()> stopOnceRunning = [&] {
        if (QApplication::activeModalWidget() || sweep.PointCount < 3) {
            QTimer::singleShot(0, stopOnceRunning);
            return;
        }
        // The window system gives the keyboard back to the window once
        // the dialog has gone.
        QApplication::setActiveWindow(spectrum);
        tabTo(QStringLiteral("cmd_stop"));
        key(Qt::Key_Space);
        stopped = true;
    };
    inNextDialog([&] {
        type(QStringLiteral("9400"));
        key(Qt::Key_Tab);
        type(QStringLiteral("9600"));
        key(Qt::Key_Tab);
        type(QStringLiteral("5"));
        QTimer::singleShot(0, stopOnceRunning);
        key(Qt::Key_Return);
    });
    key(Qt::Key_Space);
    EXPECT_TRUE(stopped);
    EXPECT_GT(sweep.PointCount, 0);
    EXPECT_LT(sweep.PointCount, 41);  // 9400 to 9600 by 5 is 41 points
    EXPECT_TRUE(spectrum->findChild<QPushButton*>(QStringLiteral("cmd_cont"))->isEnabled());
}

}  // namespace
