// The log window's pick and the memory manager's Set Rx against the
// receiver gate: asked for while another action holds the receiver, they
// send nothing inside it and run whole after it; asked for during a long
// operation, they are refused and told in their own window.
#include "logbook/log_window.h"
#include "memory/memman_window.h"
#include "memory/memory_transfer.h"
#include "support/app_fixture.h"
#include "support/event_script.h"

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
    // What the action sends on its own.
    std::function<void(TestApp&)> alone;
    // The label the refusal shows in, and the action's title.
    const char* toldIn;
    const char* title;
};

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

const GateCase Cases[] = {
    {"LogPick", openLog, pickInLog, [](TestApp& app) { app.ctx.rx.ReadFrequency(); }, "lbl_busy", "Pick"},
    {"MemManSetRx", openMemMan, setRxInMemMan,
     [](TestApp& app) { RecallMemoryChannel(app.ctx.rx, app.ctx.memoryTable, Channel); }, "lbl_notice", "Set Rx"},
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
        guardReceiver(app.ctx.link, gate::deferred(QStringLiteral("alone")), [this] { GetParam().alone(app); });
        return app.takeSent();
    }
    QString toldText() {
        auto* label = w->findChild<QLabel*>(QString::fromLatin1(GetParam().toldIn));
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

TEST_P(GateWindowCase, AskedDuringALongOperationItIsRefusedAndToldInItsWindow) {
    guardReceiver(app.ctx.link, gate::longOperation(QStringLiteral("Fetch All")), [this] {
        app.ctx.link.gate().step([this] {
            app.ctx.link.selectPage(1);
            GetParam().ask(w.get());
        });
    });
    settle();
    EXPECT_EQ(app.takeSent(), "51");
    EXPECT_EQ(toldText(), QStringLiteral("%1 not done: the receiver is busy with Fetch All.").arg(GetParam().title));
}

INSTANTIATE_TEST_SUITE_P(GateWindows, GateWindowCase, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<GateCase>& i) { return std::string(i.param.name); });

}  // namespace
