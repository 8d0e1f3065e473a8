// The receiver gate: actions run whole one after another, whatever arrives
// while one waits for the receiver; repeats join, refusals are told, the
// asynchronous entry never runs inside its call.
#include "link/receiver.h"
#include "sim/inprocess_channel.h"
#include "support/event_script.h"
#include "support/hex.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString Refresh =
    "50 33 40 71 50 31 4A 71 71 71 50 3A 41 71 71 71 50 33 44 71 50 33 42 71 50 31 48 71 50 33 43 71 "
    "50 32 4D 71 50 33 45 71 50 33 46 71 50 31 4D 71 32 41 71 31 4E 71 32 42 71";
const QString Tune10 = "50 31 4A 30 60 30 6E 3B 66 21 2C";

struct GateTest : ::testing::Test {
    InProcessChannel channel;
    ReceiverLink link{&channel};
    FrontPanel panel;
    Receiver rx{link, panel};
    ReceiverGate& gate = link.gate();
    EventScript script{channel.receiver()};

    GateTest() {
        link.setTimeoutMs(200);
        link.setDelayWaiter([](int) { QCoreApplication::processEvents(); });
    }
    QString sent() {
        QString s = testhex::text(channel.sent());
        channel.clearSent();
        return s;
    }
    // Serves the event queue until nothing waits in the gate.
    void settle() {
        for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
    }
    GateOutcome refresh() {
        return guardReceiver(link, gate::deferred("Update", "refresh"), [this] { rx.RefreshStatus(); });
    }
    GateOutcome tune10() {
        return guardReceiver(link, gate::command("Tune", "tune"), [this] { rx.TuneTo(10); });
    }
};

// The second action arrives inside each kind of wait of the first; its
// bytes come after the first's, never among them.
TEST_F(GateTest, AnActionArrivingDuringAWaitRunsAfterTheHolder) {
    struct Case {
        const char* name;
        std::function<void(GateTest&)> first;  // asks for the tune from inside its wait
        QString expected;
    };
    const std::vector<Case> cases = {
        {"during ReadByte",
         [](GateTest& t) {
             t.script.atRead(2, [&t] { EXPECT_EQ(t.tune10().status, GateOutcome::Deferred); });
             EXPECT_TRUE(t.refresh());
         },
         Refresh + " " + Tune10},
        {"during Delay",
         [](GateTest& t) {
             guardReceiver(t.link, gate::deferred("Reset"), [&t] {
                 t.link.runRoutine(0);
                 EventScript::post([&t] { EXPECT_EQ(t.tune10().status, GateOutcome::Deferred); });
                 t.link.Delay(50);
                 t.link.runRoutine(0);
             });
         },
         "20 20 " + Tune10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sent();
        c.first(*this);
        settle();
        EXPECT_EQ(sent(), c.expected);
        EXPECT_EQ(gate.waitingCount(), 0);
        EXPECT_EQ(link.bytesOutsideGate(), 0);
    }
}

TEST_F(GateTest, ARepeatOfAWaitingActionJoinsIt) {
    // F5 pressed twice more while a refresh reads: one more refresh, not two.
    script.atRead(3, [this] { refresh(); });
    script.atRead(6, [this] { refresh(); });
    EXPECT_TRUE(refresh());
    settle();
    EXPECT_EQ(sent(), Refresh + " " + Refresh);
}

TEST_F(GateTest, AJoinedRequestRunsTheLatestChoice) {
    // Two picks of the same control while the receiver is busy: the later
    // one is what the listener wants.
    int ran = 0;
    script.atRead(1, [&] {
        guardReceiver(link, gate::command("Tune", "tune"), [&] { ++ran, rx.TuneTo(20); });
        guardReceiver(link, gate::command("Tune", "tune"), [&] { ++ran, rx.TuneTo(10); });
    });
    refresh();
    settle();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(sent(), Refresh + " " + Tune10);
}

TEST_F(GateTest, ALongOperationLetsWaitingActionsRunBetweenItsSteps) {
    QStringList told;
    GateAction pick = gate::command("Tune");
    pick.tell = [&](const QString& t) { told << t; };
    int steps = 0;
    const GateOutcome outcome = guardReceiver(link, gate::longOperation("Fetch All"), [&] {
        for (int n = 0; n < 3; ++n) {
            gate.step([&] {
                ++steps;
                link.selectPage(1);
                link.setAddress(0x10 + n);
                link.ReadByte();
                if (n == 0) {
                    // During the first step: a refresh waits, the pick is refused.
                    EXPECT_EQ(refresh().status, GateOutcome::Deferred);
                    EXPECT_EQ(guardReceiver(link, pick, [&] { rx.TuneTo(10); }).status, GateOutcome::Refused);
                }
            });
            if (n == 1) {
                // Between steps, with the gate free: another long operation
                // is refused, a refresh runs at once.
                EXPECT_FALSE(gate.held());
                EXPECT_EQ(guardReceiver(link, gate::longOperation("Sweep"), [] {}).status, GateOutcome::Refused);
                EXPECT_TRUE(refresh());
            }
        }
    });
    EXPECT_TRUE(outcome);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(sent(), "51 31 40 71 " + Refresh + " 51 31 41 71 " + Refresh + " 51 31 42 71");
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0], "Tune not done: the receiver is busy with Fetch All.");
    EXPECT_FALSE(gate.operationUnderWay());
}

// Two long operations never nest, whichever kinds they are: the second,
// asked inside a step of the first or between two of its steps, is refused
// and told, and the first goes on with its steps instead of freezing until
// the second ends. (Asked before the first began, it meets it at its turn:
// see the next test.)
TEST_F(GateTest, ALongOperationAskedDuringAnotherIsRefusedNeverNested) {
    struct Kind {
        const char* name;
        bool exclusive;
    };
    const Kind kinds[] = {{"Fetch All", true}, {"Dial", false}};
    for (const Kind& first : kinds) {
        for (const Kind& second : kinds) {
            for (const bool inStep : {false, true}) {
                SCOPED_TRACE(QString("%1 %2 %3").arg(second.name, inStep ? "in a step of" : "between steps of",
                                                     first.name).toStdString());
                QStringList told;
                GateAction later = gate::longOperation(second.name);
                later.exclusive = second.exclusive;
                later.tell = [&](const QString& t) { told << t; };
                bool secondRan = false;
                auto askSecond = [&] {
                    EXPECT_EQ(guardReceiver(link, later, [&] { secondRan = true; }).status, GateOutcome::Refused);
                };
                GateAction running = gate::longOperation(first.name);
                running.exclusive = first.exclusive;
                int steps = 0;
                sent();
                EXPECT_TRUE(guardReceiver(link, running, [&] {
                    for (int n = 0; n < 3; ++n) {
                        gate.step([&] {
                            ++steps;
                            link.selectPage(n);
                            if (n == 0 && inStep) askSecond();
                        });
                        if (n == 0 && !inStep) askSecond();
                    }
                }));
                settle();
                EXPECT_FALSE(secondRan);
                EXPECT_EQ(steps, 3);
                EXPECT_EQ(sent(), "50 51 52");
                EXPECT_EQ(told, QStringList{QString(second.name) + " not done: the receiver is busy with " +
                                            first.name + "."});
                EXPECT_FALSE(gate.anyOperationUnderWay());
            }
        }
    }
}

TEST_F(GateTest, AnActionAskedBeforeALongOperationBeganIsRefusedWhenItsTurnComes) {
    QSignalSpy notices(&gate, &ReceiverGate::busyNotice);
    bool swept = false;
    script.atRead(1, [&] {
        guardReceiver(link, gate::longOperation("Fetch All"), [&] {
            gate.step([&] { link.selectPage(1); });
            gate.step([&] { link.selectPage(2); });
        });
        guardReceiver(link, gate::longOperation("Sweep"), [&] { swept = true; });
    });
    refresh();
    settle();
    // The sweep waited behind the refresh; Fetch All ran first and the sweep
    // found it under way when it was let through between its steps.
    EXPECT_FALSE(swept);
    EXPECT_EQ(sent(), Refresh + " 51 52");
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices[0][0].toString(), "Sweep not done: the receiver is busy with Fetch All.");
}

TEST_F(GateTest, TheAsynchronousEntryRunsFromTheEventLoopAndReportsItsOutcome) {
    QSignalSpy silent(&link, &ReceiverLink::receiverSilent);
    std::vector<GateOutcome::Status> outcomes;
    GateAction request = gate::deferred("Network");
    request.reportSilence = false;
    auto done = [&](const GateOutcome& o) { outcomes.push_back(o.status); };

    gate.submit(request, [this] { rx.TuneTo(10); }, done);
    EXPECT_EQ(sent(), "");  // never inside the call
    settle();
    EXPECT_EQ(sent(), Tune10);

    channel.setSilent(true);
    gate.submit(request, [this] { rx.ReadFrequency(); }, done);
    settle();
    channel.setSilent(false);
    sent();

    // Two requests without a key both run, between the steps of a long
    // operation that was holding the gate when they came.
    guardReceiver(link, gate::longOperation("Sweep"), [&] {
        gate.step([&] {
            link.selectPage(1);
            gate.submit(request, [this] { link.runRoutine(4); }, done);
            gate.submit(request, [this] { link.runRoutine(4); }, done);
            link.Delay(10);
        });
        gate.step([&] { link.selectPage(2); });
    });
    EXPECT_EQ(sent(), "51 24 24 52");
    EXPECT_EQ(outcomes, (std::vector<GateOutcome::Status>{GateOutcome::Done, GateOutcome::Silent,
                                                          GateOutcome::Done, GateOutcome::Done}));
    EXPECT_EQ(silent.count(), 0);  // the client hears it, not the windows
}

TEST_F(GateTest, AWaitingActionOfAClosedWindowIsDropped) {
    auto window = std::make_unique<QObject>();
    GateAction pick = gate::command("Tune");
    pick.owner = window.get();
    bool ran = false;
    script.atRead(1, [&] {
        guardReceiver(link, pick, [&] { ran = true; });
        window.reset();
    });
    refresh();
    settle();
    EXPECT_FALSE(ran);
    EXPECT_EQ(sent(), Refresh);
}

TEST_F(GateTest, WorkThatCannotWaitIsRefusedInsideAnotherAction) {
    QSignalSpy notices(&gate, &ReceiverGate::busyNotice);
    GateOutcome nested;
    script.atRead(1, [&] { nested = guardReceiver(link, [&] { rx.TuneTo(10); }); });
    refresh();
    settle();
    EXPECT_EQ(nested.status, GateOutcome::Refused);
    EXPECT_EQ(sent(), Refresh);
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices[0][0].toString(), "Not done: the receiver is busy with Update.");
    // Not nested: it runs at once.
    EXPECT_TRUE(guardReceiver(link, [&] { rx.TuneTo(10); }));
    EXPECT_EQ(sent(), Tune10);
}

TEST_F(GateTest, ASilentReceiverEndsTheActionAndFreesTheGate) {
    QSignalSpy silent(&link, &ReceiverLink::receiverSilent);
    channel.setSilent(true);
    EXPECT_EQ(refresh().status, GateOutcome::Silent);
    EXPECT_EQ(silent.count(), 1);
    EXPECT_FALSE(gate.held());
    channel.setSilent(false);
    sent();
    EXPECT_TRUE(tune10());
    EXPECT_EQ(sent(), Tune10);
}

TEST_F(GateTest, BytesSentWithoutTheGateAreCounted) {
    rx.TuneTo(10);
    EXPECT_EQ(link.bytesOutsideGate(), 11);
    tune10();
    EXPECT_EQ(link.bytesOutsideGate(), 11);
    EXPECT_EQ(link.bytesBesideHolder(), 0);
}

// Bytes that bypass the gate while another action holds it and waits go
// out in the middle of the holder's: they are counted apart, in each kind
// of wait, and the holder's own bytes never are.
TEST_F(GateTest, BytesSentInsideAHoldersWaitAreCounted) {
    script.atRead(2, [this] { rx.TuneTo(10); });
    EXPECT_TRUE(refresh());
    EXPECT_EQ(link.bytesBesideHolder(), 11);

    guardReceiver(link, gate::deferred("Reset"), [this] {
        link.runRoutine(0);
        EventScript::post([this] { link.runRoutine(0); });
        link.Delay(50);
        link.runRoutine(0);
    });
    EXPECT_EQ(link.bytesBesideHolder(), 12);
    // Nothing held the gate while either went out.
    EXPECT_EQ(link.bytesOutsideGate(), 0);
}

}  // namespace
