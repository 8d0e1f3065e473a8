// Each window's receiver operation over the serial port while ar7030-sim
// misbehaves: silent, late, dropping answers, adding stray bytes, hanging
// up. Whatever the fault, the program goes on, what the operation disabled
// comes back, the listener is told once, and no file is lost or half
// written.
#include "fault_fixture.h"
#include "widgets/busy_notice.h"

#include "app/app_shell.h"
#include "app/receiver_port.h"
#include "app/rxctrl_window.h"
#include "common/numtext.h"
#include "common/text_file.h"
#include "memory/memman_window.h"
#include "memory/memory_file.h"
#include "propagation/propagat_window.h"
#include "spectrum/limits_dialog.h"
#include "spectrum/spectrum_window.h"
#include "stations/bdxc_window.h"
#include "stations/station_grid_model.h"
#include "timers/rxtimer_window.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace faults;

namespace {

QPushButton* buttonOf(QWidget* w, const char* name) {
    auto* b = w->findChild<QPushButton*>(QString::fromLatin1(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
}

void click(QWidget* w, const char* name) {
    if (QPushButton* b = buttonOf(w, name)) QTest::mouseClick(b, Qt::LeftButton);
}

// Whether the widget is enabled at the first pass of the event queue, i.e.
// while the operation started next waits for its first answer.
struct EnabledWhileWaiting {
    explicit EnabledWhileWaiting(QWidget* w) {
        QPointer<QWidget> p(w);
        QTimer::singleShot(0, [this, p] { seen = p ? int(p->isEnabled()) : -2; });
    }
    int seen = -1;  // -1: the operation never waited
};

// A memory file of the 100 channels: channel n at 5900 + 5n kHz.
QStringList memoryFileLines() {
    QStringList lines;
    for (int n = 0; n < 100; ++n) lines << MemoryFileLine(n, MemoryChannel{5900.0 + 5 * n, 2, 3, 0, 0, 0});
    return lines;
}

}  // namespace

TEST_P(WindowsUnderFault, MainWindowRefresh) {
    ASSERT_NO_FATAL_FAILURE(connect());
    ReceiverPort port{app().ctx.link, nullptr};
    AppShell shell{app().ctx, port};
    int quits = 0;
    shell.quit = [&quits] { ++quits; };
    RxCtrlWindow w(shell);
    w.show();
    QList<bool> busy;
    QObject::connect(&app().ctx.panel, &FrontPanel::busyChanged, &w, [&busy](bool b) { busy << b; });
    QAction* update = w.findChild<QAction*>(QStringLiteral("mnu_Update"));
    ASSERT_NE(update, nullptr);
    const auto prompts = app().prompter.prompts.size();

    // The start-up (filter bandwidths and status), then two refreshes: each
    // is one action with one report.
    for (int round = 0; round <= 2; ++round) {
        const int before = int(app().silentReports.size());
        busy.clear();
        if (round == 0) w.load();
        else update->trigger();
        EXPECT_TRUE(busy.contains(true)) << "the panel is disabled while the receiver is read";
        EXPECT_FALSE(app().ctx.panel.busy());
        EXPECT_TRUE(w.centralWidget()->isEnabled());
        EXPECT_TRUE(w.menuBar()->isEnabled());
        expectToldOnce(before);
        if (GetParam().silences) {
            EXPECT_EQ(w.statusText(), receiverSilentMessage());
        }
    }
    EXPECT_EQ(promptsSince(prompts), QStringList());
    EXPECT_EQ(quits, 0);
}

TEST_P(WindowsUnderFault, StationListPick) {
    ASSERT_NO_FATAL_FAILURE(connect());
    const QString line = textfile::padTo("Radio A", 17) + textfile::padTo("English", 18) + "0000-2400    9400,11750";
    ASSERT_TRUE(textfile::writeLines(app().path("BDXC", "BDX1TOE.TXT"), {line}));
    app().chooser.chooseOpen(QStringLiteral("BDX1TOE.TXT"));
    app().prompter.answerInput(QStringLiteral("all"));
    QPointer<BdxcWindow> w = new BdxcWindow(app().ctx);
    w->show();
    w->load();
    ASSERT_EQ(w->model()->rowCount(), 2);
    const auto prompts = app().prompter.prompts.size();

    // A second pick after the fault finds the window as the first did.
    for (int round = 1; round <= 2; ++round) {
        const int before = int(app().silentReports.size());
        EnabledWhileWaiting grid(w->grid());
        w->pickCell(1, 4);
        ASSERT_FALSE(w.isNull());
        EXPECT_EQ(grid.seen, 0) << "the grid waits for the receiver";
        EXPECT_TRUE(w->grid()->isEnabled());
        EXPECT_TRUE(buttonOf(w, "cmd_load")->isEnabled());
        EXPECT_TRUE(buttonOf(w, "cmd_Exit")->isEnabled());
        expectToldOnce(before);
    }
    EXPECT_EQ(promptsSince(prompts), QStringList());
    // The list file was only read.
    EXPECT_EQ(textfile::readLines(app().path("BDXC", "BDX1TOE.TXT")).lines, QStringList{line});
    delete w.data();
}

TEST_P(WindowsUnderFault, MemoryFetchAll) {
    ASSERT_NO_FATAL_FAILURE(connect());
    QPointer<MemManWindow> w = new MemManWindow(app().ctx);
    w->show();
    const auto prompts = app().prompter.prompts.size();
    for (int round = 1; round <= 2; ++round) {
        const int before = int(app().silentReports.size());
        EnabledWhileWaiting fetch(buttonOf(w, "cmd_Fetch"));
        click(w, "cmd_Fetch");
        ASSERT_FALSE(w.isNull());
        EXPECT_EQ(fetch.seen, 0);
        for (const char* b : {"cmd_Fetch", "cmd_Load", "cmd_Change", "cmd_Save", "cmd_Cancel"})
            EXPECT_TRUE(buttonOf(w, b)->isEnabled()) << b;
        EXPECT_FALSE(w->findChild<QWidget*>(QStringLiteral("prg_mem"))->isVisible());
        expectToldOnce(before);
        // The window says how far the fetch got; unread channels are unknown.
        const QString notice = w->findChild<QLabel*>(QStringLiteral("lbl_notice"))->text();
        if (GetParam().silences) {
            EXPECT_TRUE(notice.startsWith("Fetched ") && notice.endsWith(" of 100 channels: the receiver stopped answering"))
                << qPrintable(notice);
            EXPECT_GT(app().ctx.memoryTable.unknownCount(), 0);
        } else if (GetParam().garbles) {
            // Nothing the line garbled is kept as a channel.
            EXPECT_TRUE(notice.startsWith("Fetched ") && notice.endsWith(": the line may be noisy")) << qPrintable(notice);
            EXPECT_GT(app().ctx.memoryTable.unknownCount(), 0);
        } else {
            EXPECT_EQ(notice, QString());
        }
    }
    EXPECT_EQ(promptsSince(prompts), QStringList());
    delete w.data();
}

TEST_P(WindowsUnderFault, MemoryFileLoad) {
    ASSERT_NO_FATAL_FAILURE(connect());
    const QString path = app().path("MEM", "MEM_1.TXT");
    ASSERT_TRUE(textfile::writeLines(path, memoryFileLines()));
    const QByteArray before = fileBytes(path);
    QPointer<MemManWindow> w = new MemManWindow(app().ctx);
    w->show();
    for (int round = 1; round <= 2; ++round) {
        app().chooser.chooseOpen(QStringLiteral("MEM_1.TXT"));
        const auto prompts = app().prompter.prompts.size();
        const int reports = int(app().silentReports.size());
        EnabledWhileWaiting load(buttonOf(w, "cmd_Load"));
        click(w, "cmd_Load");
        ASSERT_FALSE(w.isNull());
        EXPECT_EQ(app().chooser.opened, round);
        EXPECT_EQ(load.seen, 0);
        for (const char* b : {"cmd_Fetch", "cmd_Load", "cmd_Change", "cmd_Save", "cmd_Cancel"})
            EXPECT_TRUE(buttonOf(w, b)->isEnabled()) << b;
        expectToldOnce(reports);
        // A load cut short by the receiver says how far it got and claims
        // nothing more.
        if (GetParam().silences) {
            const QStringList told = promptsSince(prompts);
            ASSERT_EQ(told.size(), 1);
            EXPECT_TRUE(told[0].startsWith("Memory Management: Loaded ")) << qPrintable(told[0]);
            EXPECT_TRUE(told[0].contains(" of 100 channels: the receiver stopped answering\nChannel")) << qPrintable(told[0]);
            EXPECT_GT(app().ctx.memoryTable.unknownCount(), 0);
        } else {
            EXPECT_LE(promptsSince(prompts).size(), 1) << qPrintable(promptsSince(prompts).join('\n'));
        }
        EXPECT_EQ(fileBytes(path), before) << "the memory file is only read";
    }
    delete w.data();
}

TEST_P(WindowsUnderFault, SpectrumSweep) {
    ASSERT_NO_FATAL_FAILURE(connect());
    openSpectrumWindow(app().ctx, &mainWindow);
    QPointer<SpectrumWindow> w = qobject_cast<SpectrumWindow*>(app().ctx.spectrum.window.data());
    ASSERT_NE(w, nullptr);
    const auto prompts = app().prompter.prompts.size();
    QTimer::singleShot(0, [] {
        for (QWidget* t : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<LimitsDialog*>(t);
            if (!d || !d->isVisible()) continue;
            const char* texts[4] = {"9400", "9410", "1", "1"};
            for (int i = 0; i < 4; ++i) d->field(i)->setText(QString::fromLatin1(texts[i]));
            QTest::keyClick(d->field(2), Qt::Key_Return);
        }
    });
    QTest::mouseClick(w->button(spectrum::Button::Start), Qt::LeftButton);
    ASSERT_FALSE(w.isNull());
    for (spectrum::Button b : {spectrum::Button::Start, spectrum::Button::Cls, spectrum::Button::SaveAs,
                               spectrum::Button::RxCtrl, spectrum::Button::Exit})
        EXPECT_TRUE(w->button(b)->isEnabled()) << spectrum::buttonName(b);
    expectToldOnce();
    // The spectrum window says where the sweep stopped; the main window is
    // hidden while it runs.
    const QString notice = w->findChild<QLabel*>(QStringLiteral("lbl_notice"))->text();
    if (GetParam().silences) EXPECT_TRUE(notice.startsWith("The receiver stopped answering at 94")) << qPrintable(notice);
    else if (GetParam().garbles) EXPECT_TRUE(notice.startsWith("The sweep stopped at 94")) << qPrintable(notice);
    else EXPECT_EQ(notice, QString());
    if (GetParam().silences) {
        // Continue measures the point again, and is cut short the same way.
        ASSERT_TRUE(w->button(spectrum::Button::Continue)->isEnabled());
        const int before = int(app().silentReports.size());
        QTest::mouseClick(w->button(spectrum::Button::Continue), Qt::LeftButton);
        ASSERT_FALSE(w.isNull());
        expectToldOnce(before);
        EXPECT_TRUE(w->button(spectrum::Button::Continue)->isEnabled());
        EXPECT_TRUE(w->button(spectrum::Button::Start)->isEnabled());
    }
    EXPECT_EQ(promptsSince(prompts), QStringList());
    w->exitWindow();
    flushDeletes();
    EXPECT_TRUE(w.isNull());
}

TEST_P(WindowsUnderFault, PropagationMonitorWithRecording) {
    ASSERT_NO_FATAL_FAILURE(connect(600));
    openPropagatWindow(app().ctx, &mainWindow);
    QPointer<PropagatWindow> w = qobject_cast<PropagatWindow*>(app().ctx.propagation.window.data());
    ASSERT_NE(w, nullptr);
    app().clock.set(QDateTime(QDate(2026, 12, 21), QTime(12, 0, 50)));
    int seconds = 0;
    int stopAt = 130;
    QStringList notices;
    w->setIdleWaiter([&] {
        app().clock.advanceSeconds(1);
        // A working receiver is stopped by the listener after two minutes,
        // a silent one once the window says it does not answer (the monitor
        // would go on until it answers again).
        ++seconds;
        const QString notice = w ? w->findChild<QLabel*>(QStringLiteral("lbl_notice"))->text() : QString();
        if (!notice.isEmpty() && !notices.contains(notice)) notices << notice;
        if ((seconds >= stopAt || notice.startsWith("No level since ")) && w && w->button(PropagatWindow::Button::Stop))
            QTest::mouseClick(w->button(PropagatWindow::Button::Stop), Qt::LeftButton);
    });
    const QString path = app().path("PAN", "PAN_1.TXT");

    int before = int(app().silentReports.size());
    app().chooser.chooseSave(QStringLiteral("PAN_1.TXT"));
    QTest::mouseClick(w->button(PropagatWindow::Button::SaveAs), Qt::LeftButton);
    EXPECT_LE(int(app().silentReports.size()) - before, 1);
    EXPECT_TRUE(wholeLines(fileBytes(path)));

    // The monitor twice: a fault ends each run with one report.
    for (int round = 1; round <= 2; ++round) {
        stopAt = seconds + 130;
        before = int(app().silentReports.size());
        QTest::mouseClick(w->button(PropagatWindow::Button::Start), Qt::LeftButton);
        ASSERT_FALSE(w.isNull());
        expectToldOnce(before);
        EXPECT_LE(seconds, stopAt) << "the monitor ended";
        for (PropagatWindow::Button b : {PropagatWindow::Button::Start, PropagatWindow::Button::Cls,
                                         PropagatWindow::Button::Stop, PropagatWindow::Button::SaveAs,
                                         PropagatWindow::Button::Load, PropagatWindow::Button::RxCtrl,
                                         PropagatWindow::Button::Exit})
            EXPECT_TRUE(w->button(b)->isEnabled()) << int(b);
        EXPECT_TRUE(wholeLines(fileBytes(path))) << fileBytes(path).toStdString();
    }
    // Every notice the window showed was about the receiver not answering
    // (or where the front panel went while the monitor runs).
    for (const QString& n : notices)
        EXPECT_TRUE(n.startsWith("No level") || n == frontPanelHiddenText("monitor")) << qPrintable(n);
    if (!GetParam().silences) {
        EXPECT_TRUE(notices.isEmpty() || notices == QStringList{frontPanelHiddenText("monitor")}) << qPrintable(notices.join('|'));
    }
    // A line that went dead mid-run leaves the minutes recorded before it.
    if (QByteArray(GetParam().name) == "HangupAfter") {
        EXPECT_TRUE(fileBytes(path).contains("\r\n12:01 ")) << fileBytes(path).toStdString();
    }

    // Ending the recording leaves a complete file of whole lines.
    w->exitWindow();
    flushDeletes();
    EXPECT_TRUE(w.isNull());
    EXPECT_FALSE(app().ctx.propagation.recording.on());
    EXPECT_TRUE(wholeLines(fileBytes(path))) << fileBytes(path).toStdString();
}

TEST_P(WindowsUnderFault, TimerRun) {
    ASSERT_NO_FATAL_FAILURE(connect());
    app().clock.set(QDateTime(QDate(2026, 12, 21), QTime(6, 29, 10)));
    app().ctx.settings.Values[Settings::LtUtcIndex] = 0.0f;
    app().ctx.settings.Values[Settings::NoRxIndex] = 1.0f;  // opens without reading the receiver
    QPointer<RxTimer> w = new RxTimer(app().ctx);
    w->show();
    w->openWindow();
    app().ctx.settings.Values[Settings::NoRxIndex] = 0.0f;
    auto& sel = w->programming().Selection;
    sel.Day = 21;
    sel.Month = 12;
    sel.Year = 2026;
    sel.Hour = 6;
    sel.Minute = 30;
    sel.Duration = 45;
    click(w, "cmd_FxCr10");
    ASSERT_TRUE(w->programming().RowFixed[1]);
    click(w, "cmd_TimerOn");
    ASSERT_TRUE(w->programming().running());
    const auto prompts = app().prompter.prompts.size();

    const int before = int(app().silentReports.size());
    w->Clock1Tick();
    w->RunTick();  // the event is due: it is programmed now
    ASSERT_FALSE(w.isNull());
    expectToldOnce(before);
    EXPECT_FALSE(w->programming().programming()) << "the next tick may program again";
    // The run goes on, or has ended with its message; the buttons follow.
    if (w->programming().running()) {
        EXPECT_TRUE(buttonOf(w, "cmd_TimerOff")->isEnabled());
        EXPECT_EQ(promptsSince(prompts), QStringList());
        // The next tick tries the event again, with one report of its own.
        app().clock.advanceSeconds(5);
        w->Clock1Tick();
        const int again = int(app().silentReports.size());
        w->RunTick();
        ASSERT_FALSE(w.isNull());
        expectToldOnce(again);
        EXPECT_FALSE(w->programming().programming());
    } else {
        EXPECT_TRUE(buttonOf(w, "cmd_TimerOn")->isEnabled());
        EXPECT_LE(promptsSince(prompts).size(), 1);
    }
    delete w.data();
}

INSTANTIATE_TEST_SUITE_P(Faults, WindowsUnderFault, ::testing::ValuesIn(kFaults), faultName);
