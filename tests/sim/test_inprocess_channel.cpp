// The in-process channel: answers come through the event queue, like a
// port's, and the fault switches change them.
#include "sim/inprocess_channel.h"
#include "support/hex.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

using testhex::bytes;
using testhex::text;

namespace {

// The tests write command bytes to the channel, run the event queue once and compare the answers
// with fixed text. Writes reach the simulated receiver and the sent record, while answers and the
// loss report wait for serveEvents(), so the order of write, serve and take matters. The usual
// command 50 31 4A selects page 0, address 0x1A, and each 71 then reads one byte and moves on. The
// time source stands still, so no result depends on when the test runs.
SimulatedReceiver::TimeSource noon() {
    return [] { return QDateTime(QDate(2026, 3, 14), QTime(12, 0, 0), Qt::UTC); };
}

// One pass of the event queue, as a waiting ReadByte gives it.
void serveEvents() { QCoreApplication::processEvents(); }

}  // namespace

TEST(InProcessChannel, AnswersArriveThroughTheEventQueue) {
    InProcessChannel ch(noon());
    QSignalSpy arrived(&ch, &ByteChannel::bytesArrived);
    ch.write(bytes("50 31 4A"));
    ch.write(bytes("71 71 71"));
    EXPECT_EQ(ch.bytesWaiting(), 0) << "nothing before the event queue runs";
    EXPECT_EQ(arrived.count(), 0);
    serveEvents();
    // Two writes made before one pass of the queue give one signal for all three answers.
    EXPECT_EQ(arrived.count(), 1);
    EXPECT_EQ(ch.bytesWaiting(), 3);
    EXPECT_EQ(text(ch.takeAll()), "36 14 49");
    EXPECT_EQ(ch.bytesWaiting(), 0);
    EXPECT_TRUE(ch.takeAll().isEmpty());
    // Bytes that get no answer raise no signal.
    ch.write(bytes("50 31 4D 65 22 2B 83 A1"));
    serveEvents();
    EXPECT_EQ(arrived.count(), 1);
    // 50 31 4D sets page 0, address 0x1D, and 65 writes the value 5 there.
    EXPECT_EQ(ch.receiver().reg(0, 0x1D), 5) << "the writes reached the receiver at once";
}

TEST(InProcessChannel, UntakenAnswersPileUpInOrder) {
    InProcessChannel ch(noon());
    ch.write(bytes("50 31 4A 71"));
    serveEvents();
    ch.write(bytes("71"));
    serveEvents();
    ch.write(bytes("71"));
    // The third answer is still in the queue; only the two already served count.
    EXPECT_EQ(ch.bytesWaiting(), 2);
    serveEvents();
    EXPECT_EQ(text(ch.takeAll()), "36 14 49");
}

TEST(InProcessChannel, RemembersWhatWasSent) {
    InProcessChannel ch(noon());
    ch.write(bytes("50 31 4A"));
    ch.write(bytes("71"));
    // The record joins separate writes and needs no pass of the event queue.
    EXPECT_EQ(text(ch.sent()), "50 31 4A 71");
    ch.clearSent();
    EXPECT_TRUE(ch.sent().isEmpty());
    ch.write(bytes("20"));
    EXPECT_EQ(text(ch.sent()), "20");
}

TEST(InProcessChannel, SharesAReceiverOwnedByTheTest) {
    // Declared before the channel, so it outlives the channel that refers to it.
    SimulatedReceiver rx(noon());
    rx.setReg(0, 0x34, 6);
    InProcessChannel ch(rx);
    ch.write(bytes("50 33 44 71"));
    serveEvents();
    EXPECT_EQ(text(ch.takeAll()), "06");
    // The same address shows that the channel works on the test's own object, not on a copy.
    EXPECT_EQ(&ch.receiver(), &rx);
}

TEST(InProcessChannel, FaultSwitchesChangeTheAnswers) {
    struct Case {
        const char* name;
        std::function<void(InProcessChannel&)> fault;
        const char* answers;  // to 50 31 4A 71 71 71 71 (four reads)
    };
    // Dropping counts the receiver's answers, before extra bytes are added. With every 2nd
    // dropped, 14 and 01 go; with extra bytes too, E5 follows only the survivors 36 and 49.
    const Case cases[] = {
        {"none", [](InProcessChannel&) {}, "36 14 49 01"},
        {"silent", [](InProcessChannel& c) { c.setSilent(true); }, ""},
        {"extra bytes", [](InProcessChannel& c) { c.setExtraBytes(true); }, "36 E5 14 E5 49 E5 01 E5"},
        {"drop every 2nd", [](InProcessChannel& c) { c.setDropEvery(2); }, "36 49"},
        {"drop every 3rd", [](InProcessChannel& c) { c.setDropEvery(3); }, "36 14 01"},
        {"drop every 1st", [](InProcessChannel& c) { c.setDropEvery(1); }, ""},
        {"drop and extra", [](InProcessChannel& c) { c.setDropEvery(2); c.setExtraBytes(true); }, "36 E5 49 E5"},
    };
    for (const Case& c : cases) {
        // A new channel for each case starts the address and the drop count afresh.
        InProcessChannel ch(noon());
        c.fault(ch);
        ch.write(bytes("50 31 4A 71 71 71 71"));
        serveEvents();
        EXPECT_EQ(text(ch.takeAll()), c.answers) << c.name;
        // The receiver took every byte all the same: the address moved on.
        EXPECT_EQ(ch.receiver().address(), 0x1E) << c.name;
    }
}

TEST(InProcessChannel, FaultsCanBeSwitchedOff) {
    InProcessChannel ch(noon());
    ch.setSilent(true);
    ch.write(bytes("50 31 4A 71"));
    serveEvents();
    EXPECT_EQ(ch.bytesWaiting(), 0);
    ch.setSilent(false);
    ch.write(bytes("71"));
    serveEvents();
    // The silent read used up 36 at 0x1A, so this one answers from 0x1B.
    EXPECT_EQ(text(ch.takeAll()), "14") << "the silent read still advanced the address";
}

TEST(InProcessChannel, HangUpIsReportedAndSilencesTheChannel) {
    InProcessChannel ch(noon());
    QSignalSpy lost(&ch, &ByteChannel::lost);
    ch.write(bytes("50 31 4A 71"));
    // The queue has not run since the write, so the answer to 71 is still on its way when the line
    // drops.
    ch.hangUp(QStringLiteral("cable pulled"));
    EXPECT_EQ(lost.count(), 0) << "reported through the event queue";
    serveEvents();
    // Stops the test if no signal came, as at(0) below needs one.
    ASSERT_EQ(lost.count(), 1);
    EXPECT_EQ(lost.at(0).at(0).toString(), "cable pulled");
    EXPECT_EQ(ch.bytesWaiting(), 0) << "the answer in flight is lost";
    // A write after the hang-up is accepted but brings no answer.
    ch.write(bytes("71"));
    serveEvents();
    EXPECT_EQ(ch.bytesWaiting(), 0);
}
