// The main window's actions against the receiver gate: whatever arrives
// while one action waits for the receiver (F5, a restore, a pick) runs
// after it, whole; the panel ends showing what the receiver holds; the
// frequency boxes never show a typed text as if it were tuned.
#include "app/panel_widgets.h"
#include "app/rxctrl_window.h"
#include "memory/memman_window.h"
#include "timers/rxtimer_window.h"
#include <QPushButton>
#include "app_window_fixture.h"
#include "common/numtext.h"
#include "support/event_script.h"
#include "widgets/spin_arrows.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString Refresh =
    "50 33 40 71 50 31 4A 71 71 71 50 3A 41 71 71 71 50 33 44 71 50 33 42 71 50 31 48 71 50 33 43 71 "
    "50 32 4D 71 50 33 45 71 50 33 46 71 50 31 4D 71 32 41 71 31 4E 71 32 42 71";

// The bytes an operation sends on a receiver of its own.
QString bytesOf(const std::function<void(Receiver&)>& op) {
    InProcessChannel channel;
    ReceiverLink link(&channel);
    link.setTimeoutMs(200);
    FrontPanel panel;
    Receiver rx(link, panel);
    op(rx);
    return testhex::text(channel.sent());
}

class RxCtrlGateTest : public ::testing::Test {
protected:
    ShellApp app;
    std::unique_ptr<RxCtrlWindow> w;
    std::unique_ptr<EventScript> script;

    void SetUp() override {
        w = std::make_unique<RxCtrlWindow>(app.shell);
        w->show();
        QCoreApplication::processEvents();
        app.takeSent();
        script = std::make_unique<EventScript>(app.sim());
    }
    void TearDown() override { EXPECT_EQ(app.ctx.link.bytesOutsideGate(), 0); }
    template <typename T = QWidget>
    T* child(const char* name) {
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void pressF5() { child<QAction>("mnu_Update")->trigger(); }
    void minimiseAndRestore() {
        w->setWindowState(Qt::WindowMinimized);
        QCoreApplication::processEvents();
        w->setWindowState(Qt::WindowNoState);
        QCoreApplication::processEvents();
    }
    void settle() {
        for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
    }
    // Every text and look of the panel is what a fresh refresh of the
    // receiver gives.
    void expectPanelShowsTheReceiver() {
        InProcessChannel channel(app.sim());
        ReceiverLink link(&channel);
        FrontPanel fresh;
        Receiver rx(link, fresh);
        rx.RefreshStatus();
        for (int i = 0; i < PanelControlCount; ++i) {
            const auto c = PanelControl(i);
            if (c == PanelControl::ABC) continue;  // the last set-up recalled: no register
            EXPECT_EQ(app.ctx.panel.text(c), fresh.text(c)) << panelControlName(c).toStdString();
            EXPECT_EQ(app.ctx.panel.look(c), fresh.look(c)) << panelControlName(c).toStdString();
        }
        EXPECT_EQ(child<QLineEdit>("txt_freqa")->text(), fresh.text(PanelControl::FreqA));
        EXPECT_EQ(child<QLineEdit>("txt_freqb")->text(), fresh.text(PanelControl::FreqB));
    }
};

TEST_F(RxCtrlGateTest, F5DuringARefreshRunsOneMoreRefreshAfterIt) {
    // F5 twice more, inside the first refresh's reads (the case where the
    // second refresh used to select page 3 between the first one's reads).
    script->atRead(2, [this] { pressF5(); });
    script->atRead(5, [this] { pressF5(); });
    pressF5();
    settle();
    EXPECT_EQ(app.takeSent(), Refresh + " " + Refresh);
    expectPanelShowsTheReceiver();
}

TEST_F(RxCtrlGateTest, ARestoreDuringASetupRecallRefreshesAfterTheRecall) {
    const QString recall = bytesOf([](Receiver& rx) { rx.RecallSetup(1); });
    script->atRead(4, [this] { minimiseAndRestore(); });
    script->atRead(12, [this] { minimiseAndRestore(); });
    clickCell(child<PanelGrid>("grd_md"), 4, 1);
    settle();
    EXPECT_EQ(app.takeSent(), recall + " " + Refresh);
    EXPECT_EQ(child<QLabel>("lbl_ABC")->text(), "B");
    expectPanelShowsTheReceiver();
}

TEST_F(RxCtrlGateTest, APickDuringASpinIsSentAfterIt) {
    // The spin button leaves the grids enabled: a pick made while it reads
    // the frequency waits for the tune to be done.
    script->atRead(2, [this] { clickCell(child<PanelGrid>("grd_HF"), 2, 0); });
    QTest::mouseClick(child<SpinArrows>("spn_freq")->upButton(), Qt::LeftButton);
    settle();
    const QString sent = app.takeSent();
    // read, tune, read back, then the pick: 50 31 4A 71 71 71, the tune's
    // eleven bytes, 50 31 4A 71 71 71, then 50 33 40 62 24.
    const QStringList bytes = sent.split(' ');
    ASSERT_EQ(bytes.size(), 6 + 11 + 6 + 5) << sent.toStdString();
    EXPECT_EQ(bytes.mid(0, 6).join(' '), "50 31 4A 71 71 71");
    EXPECT_EQ(bytes.mid(15, 2).join(' '), "21 2C");
    EXPECT_EQ(bytes.mid(17, 6).join(' '), "50 31 4A 71 71 71");
    EXPECT_EQ(bytes.mid(23).join(' '), "50 33 40 62 24");
    EXPECT_EQ(app.sim().reg(0, 0x30), 2);
    EXPECT_EQ(app.ctx.panel.RfGainStep, 2);
}

TEST_F(RxCtrlGateTest, APickDuringALongOperationIsRefusedAndToldInTheStatusLine) {
    guardReceiver(app.ctx.link, gate::longOperation(QStringLiteral("Fetch All")), [this] {
        app.ctx.link.gate().step([this] {
            app.ctx.link.selectPage(1);
            clickCell(child<PanelGrid>("grd_HF"), 2, 0);
        });
        // Between steps the same: a long operation is under way.
        clickCell(child<PanelGrid>("grd_md"), 0, 0);
    });
    settle();
    EXPECT_EQ(app.takeSent(), "51");
    EXPECT_EQ(w->statusText(), "Mode not done: the receiver is busy with Fetch All.");
}

TEST_F(RxCtrlGateTest, ARefreshLeavesABoxBeingTypedIntoAndTheReceiverComesBackAfter) {
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    auto* boxA = child<QLineEdit>("txt_freqa");
    pressF5();
    const QString tuned = app.ctx.panel.text(PanelControl::FreqA);
    ASSERT_EQ(boxA->text(), tuned);

    // Typing, not yet Enter: a refresh does not take the text away.
    boxA->setFocus();
    QTest::keyClicks(boxA, "7000");
    app.sim().setReg(0, 0x1A, 0x10);  // the receiver moves meanwhile
    pressF5();
    settle();
    EXPECT_EQ(boxA->text(), tuned + "7000");
    // Leaving the box without Enter: it shows the receiver's frequency.
    child<QLineEdit>("txt_freqb")->setFocus();
    EXPECT_NE(app.ctx.panel.text(PanelControl::FreqA), tuned);
    EXPECT_EQ(boxA->text(), app.ctx.panel.text(PanelControl::FreqA));

    // Typed, then a click on the panel's background: the refresh it makes
    // shows the receiver, not the typed text, even when nothing changed.
    boxA->setFocus();
    QTest::keyClicks(boxA, "12");
    QTest::mouseClick(w->findChild<QWidget*>("panelBody"), Qt::LeftButton, {}, QPoint(3, 3));
    settle();
    EXPECT_EQ(boxA->text(), app.ctx.panel.text(PanelControl::FreqA));
    expectPanelShowsTheReceiver();
}

// Ending the program while another action holds the receiver (the close
// box during a refresh, Exit during a network client's request): the
// power-off waits for that action's end and the program ends only once
// the receiver has had it, instead of ending with it still waiting.
TEST(RxCtrlExit, ThePowerOffWaitsForTheActionUnderWayAndTheProgramEndsAfterIt) {
    const QString powerOff = "83 50 32 48 60 60 60 29 50 32 4E 60 51 31 46 60 20";
    struct Case {
        const char* name;
        bool fromMenu;
        QString before;  // the action under way
        bool powerOnAfter;  // Power On chosen while the power-off waits
    };
    const Case cases[] = {
        {"close box during a refresh", false, Refresh, false},
        {"Exit during a network request", true, "50 31 4A 71 71 71", false},
        // The main window stays open while the power-off waits: a Power On
        // chosen then does not take the waiting power-off's place.
        {"Exit, then Power On, during a network request", true, "50 31 4A 71 71 71", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellApp a;
        a.ctx.settings.value(Settings::NoRxIndex) = 0;
        a.ctx.settings.value(Settings::PowerOffAtExitIndex) = 1;
        QString sentAtQuit;
        a.shell.quit = [&a, &sentAtQuit] {
            sentAtQuit = a.takeSent();
            ++a.quits;
        };
        RxCtrlWindow win(a.shell);
        win.show();
        QCoreApplication::processEvents();
        a.takeSent();
        EventScript script(a.sim());
        script.atRead(2, [&win, &c] {
            if (c.fromMenu) win.findChild<QAction*>("mnu_Exit")->trigger();
            else win.close();
            if (c.powerOnAfter) win.findChild<QAction*>("mnu_PowerOn")->trigger();
        });
        if (c.fromMenu)
            a.ctx.link.gate().submit(gate::deferred(QStringLiteral("Network request")), [&a] { a.ctx.rx.ReadFrequency(); });
        else
            win.findChild<QAction*>("mnu_Update")->trigger();
        for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
        EXPECT_EQ(a.quits, 1);
        EXPECT_EQ(sentAtQuit, c.before + " " + powerOff);
    }
}

// A long operation asked for just before the close box, while the same
// short action holds the receiver (the Tune Rx pick, the propagation
// monitor: each clears the shared stop as it starts and runs until it is
// set), starts ahead of the waiting power-off. Once the power-off has gone
// out and the program ends, it stops at its next step instead of running
// on with the program unable to end.
TEST(RxCtrlExit, AnOperationStartedAheadOfThePowerOffStopsWhenTheProgramEnds) {
    ShellApp a;
    a.ctx.settings.value(Settings::NoRxIndex) = 0;
    a.ctx.settings.value(Settings::PowerOffAtExitIndex) = 1;
    RxCtrlWindow win(a.shell);
    win.show();
    QCoreApplication::processEvents();
    a.takeSent();
    int steps = 0;
    int quitsAtStep = -1;
    a.shell.quit = [&a, &steps, &quitsAtStep] {
        ++a.quits;
        quitsAtStep = steps;
    };
    EventScript script(a.sim());
    script.atRead(2, [&a, &win, &steps] {
        GateAction pick = gate::longOperation(QStringLiteral("Tune Rx"));
        pick.owner = &win;
        guardReceiver(a.ctx.link, pick, [&a, &steps] {
            a.ctx.spectrum.StopRequested = false;
            while (!a.ctx.spectrum.StopRequested && steps < 50) {
                ++steps;
                a.ctx.link.gate().step([&a] { a.ctx.rx.TuneTo(7000); });
                a.ctx.link.Delay(100);
            }
        });
        win.close();
    });
    win.findChild<QAction*>("mnu_Update")->trigger();
    for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(a.quits, 1);
    // The power-off ran before the operation's first step, and the
    // operation ended with that step.
    EXPECT_EQ(quitsAtStep, 1);
    EXPECT_EQ(steps, 1);
}

TEST_F(RxCtrlGateTest, ACopyCutShortKeepsBoxB) {
    pressF5();
    const QString boxB = child<QLineEdit>("txt_freqb")->text();
    app.channel.setSilent(true);
    QTest::mouseClick(child<SpinArrows>("spn_swap")->upButton(), Qt::LeftButton);
    app.channel.setSilent(false);
    EXPECT_EQ(child<QLineEdit>("txt_freqb")->text(), boxB);
    EXPECT_TRUE(child<SpinArrows>("spn_swap")->isEnabled());
    app.takeSent();
    expectPanelShowsTheReceiver();
}

}  // namespace

namespace {

// Memory Fetch All and a due timer event in one application: the event's
// programming, ticked in the middle of a channel's reads, goes out whole
// between two channels, and Fetch All's own bytes stay as they are alone.
struct TickDuringFetch {
    ShellApp app;
    std::unique_ptr<MemManWindow> memman;
    std::unique_ptr<RxTimer> timer;

    TickDuringFetch() {
        app.clock.set(QDateTime(QDate(2026, 12, 21), QTime(7, 0, 3)));
        app.ctx.settings.Values[Settings::NoRxIndex] = 1.0f;
        app.ctx.settings.Values[Settings::LtUtcIndex] = 1.0f;
        timer = std::make_unique<RxTimer>(app.ctx);
        timer->show();
        timer->openWindow();
        auto& s = timer->programming().Selection;
        s.Day = 21, s.Month = 12, s.Year = 2026, s.Hour = 6, s.Minute = 30, s.Duration = 45;
        press("cmd_FxCr10");
        press("cmd_TimerOn");
        app.clock.set(QDateTime(QDate(2026, 12, 21), QTime(7, 29, 3)));  // 06:29:03 UTC: due
        timer->Clock1Tick();
        memman = std::make_unique<MemManWindow>(app.ctx);
        memman->show();
        app.takeSent();
    }
    void press(const char* name) {
        QTest::mouseClick(timer->findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
    }
    void fetch() { QTest::mouseClick(memman->findChild<QPushButton*>("cmd_Fetch"), Qt::LeftButton); }
};

TEST(GateWindows, ATimerTickDuringFetchAllProgramsTheEventBetweenTwoChannels) {
    TickDuringFetch fetchOnly;
    fetchOnly.fetch();
    const QString fetchBytes = fetchOnly.app.takeSent();
    TickDuringFetch tickOnly;
    tickOnly.timer->RunTick();
    const QString tickBytes = tickOnly.app.takeSent();
    ASSERT_FALSE(tickBytes.isEmpty());

    TickDuringFetch both;
    EventScript script(both.app.sim());
    script.atRead(40, [&] { both.timer->RunTick(); });
    both.fetch();
    for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
    const QString sent = both.app.takeSent();
    const qsizetype at = sent.indexOf(tickBytes);
    ASSERT_GE(at, 0) << "the event's programming is not in one piece";
    // In the middle of the fetch, not before or after it.
    EXPECT_GT(at, 0);
    EXPECT_LT(at + tickBytes.size(), sent.size());
    QString rest = sent;
    rest.remove(at, tickBytes.size() + 1);
    EXPECT_EQ(rest, fetchBytes);
    EXPECT_EQ(both.app.ctx.link.bytesOutsideGate(), 0);
}

}  // namespace
