// The windows' receiver actions against the receiver gate: asked for while
// another action holds the receiver, they send nothing inside it and run
// whole after it. Asked for during a long operation, a command (a pick, a
// recall, a clock set) is refused and told in its own window; a reading (a
// window's opening read, Get Rx clock) runs after the operation's step.
#include "logbook/log_editor_dialog.h"
#include "logbook/log_window.h"
#include "memory/memman_window.h"
#include "memory/memory_transfer.h"
#include "schedules/eibi_window.h"
#include "stations/bdxc_window.h"
#include "common/text_file.h"
#include "support/app_fixture.h"
#include "support/event_script.h"
#include "timers/rxclock_window.h"
#include "timers/rxtimer_window.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// The memory manager's current cell after a fetch.
constexpr int Channel = 0;

struct GateCase {
    const char* name;
    // Opens the window on the application; returns it.
    std::function<std::unique_ptr<QWidget>(TestApp&)> open;
    // The listener's action in that window.
    std::function<void(QWidget*)> ask;
    // What the action sends on its own; empty: what the action itself
    // sends when the receiver is free.
    std::function<void(TestApp&)> alone;
    // The label the refusal shows in, and the action's title.
    const char* toldIn;
    const char* title;
    // A command is refused during a long operation; a reading runs after
    // the operation's step.
    bool command = true;
    // Where a silent receiver is told, and what: by default the message of
    // a silent receiver, in the label a refusal shows in.
    const char* silentToldIn = nullptr;
    const char* silentText = nullptr;
};

void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }

std::unique_ptr<QWidget> openLog(TestApp& app) {
    auto w = std::make_unique<logbook::LogWindow>(app.ctx);
    w->open();
    w->show();
    return w;
}

void pickInLog(QWidget* w) {
    // The empty first row's frequency cell: tunes nothing, reads back.
    auto* grid = static_cast<logbook::LogWindow*>(w)->grid();
    emit grid->clicked(grid->model()->index(0, 3));
}

std::unique_ptr<QWidget> openMemMan(TestApp& app) {
    // Fetched from the simulated receiver: channel 0 (an AM channel) is the
    // current one.
    auto w = std::make_unique<MemManWindow>(app.ctx);
    w->show();
    QTest::mouseClick(w->findChild<QPushButton*>("cmd_Fetch"), Qt::LeftButton);
    EXPECT_TRUE(RecallableChannel(app.ctx.memoryTable, Channel));
    return w;
}

void setRxInMemMan(QWidget* w) { QTest::mouseClick(w->findChild<QPushButton*>("cmd_SetRx"), Qt::LeftButton); }

template <typename W>
std::unique_ptr<QWidget> openPlain(TestApp& app) {
    auto w = std::make_unique<W>(app.ctx);
    w->show();
    return w;
}

std::unique_ptr<QWidget> openEibi(TestApp& app) {
    EXPECT_TRUE(textfile::writeLines(app.path("EIBI", "sked-b26.csv"),
                                     {"kHz:75;Time(UTC):93;Days:59;ITU:49;Station:201;Lng:49;Target:62;Remarks:135;P:35;"
                                      "Start:60;Stop:60;",
                                      "9410;0000-2400;;G;BBC World Service;E;Af;;1;;"}));
    auto w = std::make_unique<EibiWindow>(app.ctx);
    w->show();
    app.chooser.chooseOpen("sked-b26.csv");
    QTest::mouseClick(w->findChild<QPushButton*>("cmd_Load"), Qt::LeftButton);
    return w;
}

std::unique_ptr<QWidget> openRxTimer(TestApp& app) {
    auto w = std::make_unique<RxTimer>(app.ctx);
    w->show();
    w->openWindow();
    return w;
}

std::function<void(QWidget*)> clickOn(const char* button) {
    return [button](QWidget* w) { QTest::mouseClick(w->findChild<QPushButton*>(button), Qt::LeftButton); };
}

const GateCase Cases[] = {
    {"LogPick", openLog, pickInLog, [](TestApp& app) { app.ctx.rx.ReadFrequency(); }, "lbl_busy", "Pick"},
    {"MemManSetRx", openMemMan, setRxInMemMan,
     [](TestApp& app) { RecallMemoryChannel(app.ctx.rx, app.ctx.memoryTable, Channel); }, "lbl_notice", "Set Rx"},
    {"EibiPick", openEibi, [](QWidget* w) { static_cast<EibiWindow*>(w)->pickRow(0); },
     [](TestApp& app) {
         app.ctx.rx.TuneTo(9410);
         app.ctx.rx.ReadFrequency();
     },
     "lbl_note", "Pick"},
    // Setting the clock only writes: the receiver acknowledges no write, so
    // a silent one goes unnoticed.
    {"RxClockSet", openPlain<RxClock>, clickOn("cmd_SetRxUTC"), {}, "lbl_busy", "Set Rx clock", true, nullptr, ""},
    // A long operation waits behind a short action as a command does.
    {"MemManFetchAll", openPlain<MemManWindow>, clickOn("cmd_Fetch"), {}, "lbl_busy", "Fetch All", true, "lbl_notice",
     "Fetched 0 of 100 channels: the receiver stopped answering"},
    {"LogOpen", openLog, [](QWidget* w) { static_cast<logbook::LogWindow*>(w)->open(); },
     [](TestApp& app) { app.ctx.rx.ReadFrequency(); }, "lbl_busy", "", false},
    {"StationListOpen", openPlain<BdxcWindow>, [](QWidget* w) { static_cast<BdxcWindow*>(w)->showFrequencyAtOpen(); },
     [](TestApp& app) { app.ctx.rx.ReadFrequency(); }, "lbl_note", "", false},
    {"EibiOpen", openEibi, [](QWidget* w) { static_cast<EibiWindow*>(w)->showFrequencyAtOpen(); },
     [](TestApp& app) { app.ctx.rx.ReadFrequency(); }, "lbl_note", "", false},
    {"RxClockGet", openPlain<RxClock>, clickOn("cmd_GetRxCl"), {}, "lbl_busy", "", false},
    {"RxTimerRx", openRxTimer, clickOn("cmd_Rx"), {}, "lbl_busy", "", false},
    {"LogEditorGetCurrent", openPlain<logbook::LogEditorDialog>, clickOn("cmd_GetCurrent"),
     [](TestApp& app) { app.ctx.rx.RefreshStatus(); }, "lbl_busy", "", false},
};

class GateWindowCase : public ::testing::TestWithParam<GateCase> {
protected:
    TestApp app;
    std::unique_ptr<QWidget> w;

    void SetUp() override {
        app.sim().setFrequencyWord(0, 0x1A, 6185.0);
        w = GetParam().open(app);
        app.takeSent();
    }
    void TearDown() override { EXPECT_EQ(app.ctx.link.bytesOutsideGate(), 0); }
    void settle() {
        for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
    }
    QString sentAlone() {
        app.takeSent();
        if (GetParam().alone)
            guardReceiver(app.ctx.link, gate::deferred(QStringLiteral("alone")), [this] { GetParam().alone(app); });
        else GetParam().ask(w.get());
        settle();
        return app.takeSent();
    }
    QString toldText(const char* in = nullptr) {
        auto* label = w->findChild<QLabel*>(QString::fromLatin1(in ? in : GetParam().toldIn));
        return label ? label->text() : QString();
    }
};

TEST_P(GateWindowCase, AskedDuringAnotherActionItRunsWholeAfterIt) {
    const QString alone = sentAlone();
    ASSERT_FALSE(alone.isEmpty());
    EventScript script(app.sim());
    QString insideHolder;
    // A refresh-like action reads the frequency; the listener acts during
    // its first read.
    script.atRead(1, [this] { GetParam().ask(w.get()); });
    guardReceiver(app.ctx.link, gate::deferred(QStringLiteral("Update"), QStringLiteral("refresh")), [&] {
        app.ctx.rx.ReadFrequency();
        insideHolder = app.takeSent();
    });
    EXPECT_EQ(insideHolder, "50 31 4A 71 71 71");
    EXPECT_EQ(app.takeSent(), "") << "nothing of the action inside the holder";
    settle();
    EXPECT_EQ(app.takeSent(), alone);
    EXPECT_EQ(toldText(), "");
}

TEST_P(GateWindowCase, AskedDuringALongOperationACommandIsRefusedAndToldInItsWindow) {
    const QString alone = sentAlone();
    guardReceiver(app.ctx.link, gate::longOperation(QStringLiteral("Fetch All")), [this] {
        app.ctx.link.gate().step([this] {
            app.ctx.link.selectPage(1);
            GetParam().ask(w.get());
        });
    });
    settle();
    if (GetParam().command) {
        EXPECT_EQ(app.takeSent(), "51");
        EXPECT_EQ(toldText(),
                  QStringLiteral("%1 not done: the receiver is busy with Fetch All.").arg(GetParam().title));
    } else {
        // A reading runs whole after the step it was asked in.
        EXPECT_EQ(app.takeSent(), "51 " + alone);
        EXPECT_EQ(toldText(), "");
    }
}

TEST_P(GateWindowCase, ASilentReceiverIsToldInItsWindow) {
    app.channel.setSilent(true);
    GetParam().ask(w.get());
    settle();
    const char* text = GetParam().silentText;
    EXPECT_EQ(toldText(GetParam().silentToldIn), text ? QString::fromLatin1(text) : receiverSilentMessage());
}

TEST_P(GateWindowCase, TheWindowClosedBeforeItsTurnSendsNothing) {
    EventScript script(app.sim());
    script.atRead(1, [this] {
        GetParam().ask(w.get());
        w.reset();
    });
    guardReceiver(app.ctx.link, gate::deferred(QStringLiteral("Update"), QStringLiteral("refresh")),
                  [&] { app.ctx.rx.ReadFrequency(); });
    EXPECT_EQ(app.takeSent(), "50 31 4A 71 71 71");
    settle();
    EXPECT_EQ(app.takeSent(), "");
}

INSTANTIATE_TEST_SUITE_P(GateWindows, GateWindowCase, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<GateCase>& i) { return std::string(i.param.name); });

}  // namespace
