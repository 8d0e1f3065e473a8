// Closing each receiver window in the middle of its operation, over the
// serial port: the close comes from the event queue while the operation
// waits for an answer. Nothing crashes, the operation leaves the closed
// window alone and ends, and the window goes (or hides, where it lives for
// the run). Run under the sanitizer build too.
#include "fault_fixture.h"

#include "app/app_shell.h"
#include "app/receiver_port.h"
#include "app/rxctrl_window.h"
#include "common/text_file.h"
#include "memory/memman_window.h"
#include "memory/memory_file.h"
#include "propagation/propagat_window.h"
#include "spectrum/limits_dialog.h"
#include "widgets/spectrum_canvas.h"
#include "spectrum/spectrum_window.h"
#include "stations/bdxc_window.h"
#include "stations/station_grid_model.h"
#include "timers/rxtimer_window.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace faults;

namespace {

// A working receiver with a generous time-out, so only the close ends the
// operations early; and a silent one, closed while a read times out.
struct Receiving {
    const char* name;
    QStringList args;
    int timeoutMs;
};
void PrintTo(const Receiving& r, std::ostream* os) { *os << r.name; }
const Receiving kReceiving[] = {{"Working", {}, 2000}, {"Silent", {"--silent"}, TimeoutMs}};

struct ClosingMidway : ::testing::TestWithParam<Receiving> {
    SerialApp app{GetParam().args, GetParam().timeoutMs};
    QWidget mainWindow;
    bool silent() const { return GetParam().args.contains(QStringLiteral("--silent")); }
    // A working receiver is never reported; a silent one at most once for
    // the operation the close cut short.
    void expectReports() const {
        EXPECT_LE(app.silentReports.size() - reportsFrom, silent() ? 1 : 0) << qPrintable(app.silentReports.join('\n'));
    }

    void SetUp() override {
        ASSERT_TRUE(app.connected()) << qPrintable(app.openError);
        app.ctx.mainWindow = &mainWindow;
        app.ctx.UtcText = QStringLiteral("21 Dec 2026  12:00");
        mainWindow.show();
    }
    void TearDown() override {
        flushDeletes();
        EXPECT_FALSE(app.ctx.panel.busy());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    // Runs `close` at the first pass of the event queue, i.e. while the
    // operation started next waits for the receiver; counts the calls.
    int closes = 0;
    void closeWhileWaiting(std::function<void()> close) {
        QTimer::singleShot(0, [this, close] {
            ++closes;
            close();
        });
    }
    // Bytes the link sent and reports made from now on.
    qint64 sentFrom = 0;
    qsizetype reportsFrom = 0;
    void markSent() {
        sentFrom = app.ctx.link.bytesSent();
        reportsFrom = app.silentReports.size();
    }
    qint64 sentSince() const { return app.ctx.link.bytesSent() - sentFrom; }
};

QPushButton* buttonOf(QWidget* w, const char* name) { return w->findChild<QPushButton*>(QString::fromLatin1(name)); }

}  // namespace

TEST_P(ClosingMidway, MainWindowDuringRefreshEndsTheProgramOnce) {
    ReceiverPort port{app.ctx.link, nullptr};
    AppShell shell{app.ctx, port};
    int quits = 0;
    shell.quit = [&quits] { ++quits; };
    auto* w = new RxCtrlWindow(shell);
    w->show();
    closeWhileWaiting([w] { w->close(); });
    markSent();
    w->findChild<QAction*>(QStringLiteral("mnu_Update"))->trigger();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(app.ctx.panel.busy());
    expectReports();
    delete w;
}

// The program itself ends (its main window closed) while a read waits:
// the wait gives up at once and the program can leave its event loop.
TEST_P(ClosingMidway, ProgramEndDuringARead) {
    ReceiverPort port{app.ctx.link, nullptr};
    AppShell shell{app.ctx, port};
    auto* w = new RxCtrlWindow(shell);  // its quit ends the event loop for real
    w->show();
    closeWhileWaiting([w] { w->close(); });
    markSent();
    w->findChild<QAction*>(QStringLiteral("mnu_Update"))->trigger();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(app.ctx.panel.busy());
    EXPECT_LE(app.silentReports.size() - reportsFrom, 1);
    delete w;
    // Back to a running application for the tests that follow: a new
    // event loop starts (and ends) afresh.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

// The program ends (its main window closed) while the monitor or the
// spectrum pick loops: the loops end and the handlers return to the event
// loop that ends the program.
TEST_P(ClosingMidway, ProgramEndStopsTheMonitorAndThePick) {
    ReceiverPort port{app.ctx.link, nullptr};
    AppShell shell{app.ctx, port};
    int quits = 0;
    shell.quit = [&quits] { ++quits; };
    QPointer<RxCtrlWindow> rx = new RxCtrlWindow(shell);
    rx->show();
    openPropagatWindow(app.ctx, &mainWindow);
    QPointer<PropagatWindow> w = qobject_cast<PropagatWindow*>(app.ctx.propagation.window.data());
    ASSERT_NE(w, nullptr);
    app.clock.set(QDateTime(QDate(2026, 12, 21), QTime(12, 0, 50)));
    int seconds = 0;
    bool stuck = false;
    w->setIdleWaiter([&] {
        app.clock.advanceSeconds(1);
        ++seconds;
        if (seconds == 5 && rx) rx->close();
        if (seconds == 300 && w) {
            stuck = true;
            QTest::mouseClick(w->button(PropagatWindow::Button::Stop), Qt::LeftButton);
        }
    });
    if (!silent()) {
        app.chooser.chooseSave(QStringLiteral("PAN_3.TXT"));
        QTest::mouseClick(w->button(PropagatWindow::Button::SaveAs), Qt::LeftButton);
        ASSERT_TRUE(app.ctx.propagation.recording.on());
    }
    QTest::mouseClick(w->button(PropagatWindow::Button::Start), Qt::LeftButton);
    EXPECT_FALSE(stuck) << "the monitor ran on after the program ended";
    EXPECT_EQ(quits, silent() ? 0 : 1);
    // What was recorded is on disk in whole lines (the file itself is
    // closed when the program's state goes).
    EXPECT_TRUE(wholeLines(fileBytes(app.path("PAN", "PAN_3.TXT"))));

    // The spectrum's pick loop, in a program started afresh (nothing new
    // starts in one that is ending).
    if (!silent()) {
        app.ctx.ProgramEnding = false;
        openSpectrumWindow(app.ctx, &mainWindow);
        QPointer<SpectrumWindow> sw = qobject_cast<SpectrumWindow*>(app.ctx.spectrum.window.data());
        ASSERT_NE(sw, nullptr);
        QStringList lines{"21 Dec 2026  11:00 UTC", " 9400 ", " 9410 ", " 1 ", " 10 "};
        for (int i = 0; i <= 10; ++i) lines << QStringLiteral("020");
        ASSERT_TRUE(textfile::writeLines(app.path("SAN", "SAN_1.TXT"), lines));
        app.chooser.chooseOpen(QStringLiteral("SAN_1.TXT"));
        QTest::mouseClick(sw->button(spectrum::Button::Load), Qt::LeftButton);
        QPointer<RxCtrlWindow> rx2 = new RxCtrlWindow(shell);
        rx2->show();
        int turns = 0;
        app.ctx.link.setDelayWaiter([&](int) {
            ++turns;
            if (turns == 3 && rx2) rx2->close();
            if (turns == 300 && sw) {
                stuck = true;
                QTest::mouseClick(sw->button(spectrum::Button::Stop), Qt::LeftButton);
            }
            QCoreApplication::processEvents();
        });
        QTest::mouseClick(sw->button(spectrum::Button::TuneRx), Qt::LeftButton);
        EXPECT_FALSE(stuck) << "the pick ran on after the program ended";
        EXPECT_EQ(quits, 2);
        delete rx2.data();
        if (sw) sw->exitWindow();
    }
    if (w) w->exitWindow();
    delete rx.data();
}

// The memory manager's fetch stops when the program ends, instead of going
// on for all 100 channels (some 1700 bytes, 15 s of wire time at 1200 baud).
TEST_P(ClosingMidway, ProgramEndStopsAMemoryFetch) {
    ReceiverPort port{app.ctx.link, nullptr};
    AppShell shell{app.ctx, port};
    int quits = 0;
    shell.quit = [&quits] { ++quits; };
    QPointer<RxCtrlWindow> rx = new RxCtrlWindow(shell);
    rx->show();
    auto* w = new MemManWindow(app.ctx);
    w->show();
    qint64 sentAtEnd = -1;
    closeWhileWaiting([&] {
        rx->close();
        sentAtEnd = app.ctx.link.bytesSent();
    });
    QTest::mouseClick(buttonOf(w, "cmd_Fetch"), Qt::LeftButton);
    EXPECT_EQ(closes, 1);
    EXPECT_LT(app.ctx.link.bytesSent() - sentAtEnd, 100) << "the fetch ran on after the program ended";
    delete w;
    delete rx.data();
}

TEST_P(ClosingMidway, StationListDuringAPick) {
    const QString line = textfile::padTo("Radio A", 17) + textfile::padTo("English", 18) + "0000-2400    9400,11750";
    ASSERT_TRUE(textfile::writeLines(app.path("BDXC", "BDX1TOE.TXT"), {line}));
    app.chooser.chooseOpen(QStringLiteral("BDX1TOE.TXT"));
    app.prompter.answerInput(QStringLiteral("all"));
    QPointer<BdxcWindow> w = new BdxcWindow(app.ctx);
    w->show();
    w->load();
    ASSERT_EQ(w->model()->rowCount(), 2);
    // The program ends the window for good while the pick waits.
    closeWhileWaiting([w] {
        if (w) w->exitWindow();
    });
    markSent();
    w->pickCell(1, 4);
    EXPECT_EQ(closes, 1);
    flushDeletes();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(app.ctx.stations.BdxcTable.count(), 0);
}

TEST_P(ClosingMidway, MemoryManagerCancelledDuringFetchAndLoad) {
    auto* w = new MemManWindow(app.ctx);
    w->show();
    auto* list = w->findChild<QListWidget*>(QStringLiteral("lst_mem"));
    int listedAtCancel = -1;
    auto cancel = [&] {
        app.prompter.answer(Answer::Yes);
        QTest::mouseClick(buttonOf(w, "cmd_Cancel"), Qt::LeftButton);
        listedAtCancel = list->count();
    };

    closeWhileWaiting(cancel);
    markSent();
    QTest::mouseClick(buttonOf(w, "cmd_Fetch"), Qt::LeftButton);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->MemManActive());
    EXPECT_EQ(list->count(), listedAtCancel) << "nothing listed after Cancel";
    EXPECT_LT(sentSince(), 100) << "the fetch stopped after its channel";

    // Opened again, then cancelled while a memory file loads.
    w->show();
    QStringList lines;
    for (int n = 0; n < 100; ++n) lines << MemoryFileLine(n, MemoryChannel{6000.0 + n, 2, 3, 0, 0, 0});
    const QString path = app.path("MEM", "MEM_1.TXT");
    ASSERT_TRUE(textfile::writeLines(path, lines));
    const QByteArray file = fileBytes(path);
    app.chooser.chooseOpen(QStringLiteral("MEM_1.TXT"));
    const auto prompts = app.prompter.prompts.size();
    closeWhileWaiting(cancel);
    markSent();
    QTest::mouseClick(buttonOf(w, "cmd_Load"), Qt::LeftButton);
    EXPECT_EQ(closes, 2);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(list->count(), listedAtCancel);
    EXPECT_LT(sentSince(), 200) << "the load stopped after its channel";
    // Only the Cancel question: no "loaded" message for a load left midway.
    EXPECT_EQ(app.prompter.prompts.size(), prompts + 1);
    EXPECT_EQ(fileBytes(path), file);
    expectReports();
    delete w;
}

TEST_P(ClosingMidway, SpectrumExitDuringASweep) {
    openSpectrumWindow(app.ctx, &mainWindow);
    QPointer<SpectrumWindow> w = qobject_cast<SpectrumWindow*>(app.ctx.spectrum.window.data());
    ASSERT_NE(w, nullptr);
    QImage atExit;
    QTimer::singleShot(0, [&] {
        for (QWidget* t : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<LimitsDialog*>(t);
            if (!d || !d->isVisible()) continue;
            const char* texts[4] = {"9400", "9600", "1", "1"};
            for (int i = 0; i < 4; ++i) d->field(i)->setText(QString::fromLatin1(texts[i]));
            // Exit comes while the sweep's first point waits for its level.
            closeWhileWaiting([&] {
                atExit = w->canvas()->image();
                QTest::mouseClick(w->button(spectrum::Button::Exit), Qt::LeftButton);
            });
            QTest::keyClick(d->field(2), Qt::Key_Return);
        }
    });
    markSent();
    QTest::mouseClick(w->button(spectrum::Button::Start), Qt::LeftButton);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_LT(sentSince(), 60) << "the sweep of 201 points ended at Exit";
    if (w) {
        EXPECT_EQ(w->canvas()->image(), atExit) << "nothing drawn after Exit";
    }
    flushDeletes();
    EXPECT_TRUE(w.isNull());
    expectReports();
}

TEST_P(ClosingMidway, PropagationExitDuringTheMonitorEndsTheRecording) {
    openPropagatWindow(app.ctx, &mainWindow);
    QPointer<PropagatWindow> w = qobject_cast<PropagatWindow*>(app.ctx.propagation.window.data());
    ASSERT_NE(w, nullptr);
    app.clock.set(QDateTime(QDate(2026, 12, 21), QTime(12, 0, 50)));
    int seconds = 0;
    QImage atExit;
    w->setIdleWaiter([&] {
        app.clock.advanceSeconds(1);
        // Past the first minute's record, Exit comes during the next read.
        if (++seconds == 70)
            closeWhileWaiting([&] {
                atExit = w->canvas()->image();
                QTest::mouseClick(w->button(PropagatWindow::Button::Exit), Qt::LeftButton);
            });
    });
    markSent();
    if (silent()) {
        // Exit while the monitor's first read waits in vain.
        closeWhileWaiting([&] {
            atExit = w->canvas()->image();
            QTest::mouseClick(w->button(PropagatWindow::Button::Exit), Qt::LeftButton);
        });
        QTest::mouseClick(w->button(PropagatWindow::Button::Start), Qt::LeftButton);
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(seconds, 0);
    } else {
        app.chooser.chooseSave(QStringLiteral("PAN_1.TXT"));
        QTest::mouseClick(w->button(PropagatWindow::Button::SaveAs), Qt::LeftButton);
        ASSERT_TRUE(app.ctx.propagation.recording.on());
        const auto prompts = app.prompter.prompts.size();
        QTest::mouseClick(w->button(PropagatWindow::Button::Start), Qt::LeftButton);
        EXPECT_EQ(closes, 1);
        EXPECT_LT(seconds, 75) << "the monitor ended at Exit";
        EXPECT_FALSE(app.ctx.propagation.recording.on());
        EXPECT_EQ(app.prompter.prompts.size(), prompts + 1) << "the recording's closing message";
        const QByteArray file = fileBytes(app.path("PAN", "PAN_1.TXT"));
        EXPECT_TRUE(wholeLines(file));
        EXPECT_TRUE(file.contains("\r\n12:01 ")) << file.toStdString();
    }
    if (w) {
        EXPECT_EQ(w->canvas()->image(), atExit) << "nothing drawn after Exit";
    }
    EXPECT_TRUE(mainWindow.isVisible());
    flushDeletes();
    EXPECT_TRUE(w.isNull());
    expectReports();
}

TEST_P(ClosingMidway, SpectrumExitWhileThePickFollowsTheMouse) {
    openSpectrumWindow(app.ctx, &mainWindow);
    QPointer<SpectrumWindow> w = qobject_cast<SpectrumWindow*>(app.ctx.spectrum.window.data());
    ASSERT_NE(w, nullptr);
    // Limits for the pick without a sweep: a loaded spectrum file.
    QStringList lines{"21 Dec 2026  11:00 UTC", " 9400 ", " 9410 ", " 1 ", " 10 "};
    for (int i = 0; i <= 10; ++i) lines << QStringLiteral("020");
    ASSERT_TRUE(textfile::writeLines(app.path("SAN", "SAN_1.TXT"), lines));
    app.chooser.chooseOpen(QStringLiteral("SAN_1.TXT"));
    QTest::mouseClick(w->button(spectrum::Button::Load), Qt::LeftButton);
    ASSERT_TRUE(w->button(spectrum::Button::TuneRx)->isEnabled()) << qPrintable(app.prompter.prompts.isEmpty() ? QString() : app.prompter.last().text);
    app.ctx.spectrum.PickedX = 0;
    int turns = 0;
    app.ctx.link.setDelayWaiter([&](int) {
        // The mouse picks a point; Exit comes while it is tuned.
        if (++turns == 2 && w) {
            app.ctx.spectrum.PickedX = 300;
            closeWhileWaiting([&] { QTest::mouseClick(w->button(spectrum::Button::Exit), Qt::LeftButton); });
        }
        QCoreApplication::processEvents();
    });
    markSent();
    QTest::mouseClick(w->button(spectrum::Button::TuneRx), Qt::LeftButton);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(app.ctx.spectrum.PickMode);
    EXPECT_TRUE(mainWindow.isVisible());
    flushDeletes();
    EXPECT_TRUE(w.isNull());
    expectReports();
}

TEST_P(ClosingMidway, PropagationExitWhileARecordingStarts) {
    openPropagatWindow(app.ctx, &mainWindow);
    QPointer<PropagatWindow> w = qobject_cast<PropagatWindow*>(app.ctx.propagation.window.data());
    ASSERT_NE(w, nullptr);
    app.chooser.chooseSave(QStringLiteral("PAN_2.TXT"));
    // Exit while the recording reads the receiver's frequency for its header.
    closeWhileWaiting([&] { QTest::mouseClick(w->button(PropagatWindow::Button::Exit), Qt::LeftButton); });
    markSent();
    QTest::mouseClick(w->button(PropagatWindow::Button::SaveAs), Qt::LeftButton);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(app.ctx.propagation.recording.on()) << "no recording is left open without its window";
    EXPECT_TRUE(wholeLines(fileBytes(app.path("PAN", "PAN_2.TXT"))));
    flushDeletes();
    EXPECT_TRUE(w.isNull());
    expectReports();
}

TEST_P(ClosingMidway, TimerWindowClosedWhileItProgramsAnEvent) {
    app.clock.set(QDateTime(QDate(2026, 12, 21), QTime(6, 29, 10)));
    app.ctx.settings.Values[Settings::LtUtcIndex] = 0.0f;
    QPointer<RxTimer> w = new RxTimer(app.ctx);
    w->show();
    closeWhileWaiting([w] {
        if (w) w->close();  // closed while it reads the receiver's settings at opening
    });
    w->openWindow();
    EXPECT_EQ(closes, 1);
    flushDeletes();
    EXPECT_TRUE(w.isNull());

    // A second window, closed while its run programs the due event.
    w = new RxTimer(app.ctx);
    w->show();
    w->openWindow();
    auto& sel = w->programming().Selection;
    sel.Day = 21;
    sel.Month = 12;
    sel.Year = 2026;
    sel.Hour = 6;
    sel.Minute = 30;
    sel.Duration = 45;
    QTest::mouseClick(buttonOf(w, "cmd_FxCr10"), Qt::LeftButton);
    QTest::mouseClick(buttonOf(w, "cmd_TimerOn"), Qt::LeftButton);
    ASSERT_TRUE(w->programming().running());
    const auto prompts = app.prompter.prompts.size();
    closeWhileWaiting([w] {
        if (w) w->close();
    });
    markSent();
    w->Clock1Tick();
    w->RunTick();
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(app.prompter.prompts.size(), prompts) << "closed without a word";
    flushDeletes();
    EXPECT_TRUE(w.isNull());
    // Nothing more went to the receiver after the step under way.
    const qint64 sent = app.ctx.link.bytesSent();
    QCoreApplication::processEvents();
    EXPECT_EQ(app.ctx.link.bytesSent(), sent);
    expectReports();
}

INSTANTIATE_TEST_SUITE_P(Receivers, ClosingMidway, ::testing::ValuesIn(kReceiving),
                         [](const ::testing::TestParamInfo<Receiving>& i) { return std::string(i.param.name); });
