// Command encoding, ReadByte, Delay, tuning and the VFO copy and swap,
// byte-exact against the simulated receiver.
#include "common/numtext.h"
#include "link/receiver.h"
#include "link/tables.h"
#include "sim/inprocess_channel.h"
#include "support/hex.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Compares, byte for byte, what ReceiverLink and Receiver put on the line with what is expected,
// while a simulated receiver in the same process keeps registers and answers reads. sent() returns
// the bytes logged so far and clears them, so an expected string covers just the traffic since the
// previous call. A read uses the page and address set before it and moves the address on by one,
// which is why tests set the address again before repeating a read. Faults come from the channel's
// silent and extra-byte switches, or from a raw 0x71 written past the link, whose answer the link
// never asked for.
const QString strayMessage = "a byte came from the receiver that nothing asked for: the line may be noisy";

// The order of the members matters: link uses channel, and rx uses link and panel, so each is
// built after what it depends on and destroyed before it.
struct LinkTest : ::testing::Test {
    InProcessChannel channel;
    ReceiverLink link{&channel};
    FrontPanel panel;
    Receiver rx{link, panel};
    LinkTest() { link.setTimeoutMs(200); }
    QString sent() {
        QString s = testhex::text(channel.sent());
        channel.clearSent();
        return s;
    }
};

TEST_F(LinkTest, WriteExamplesUseShortAndPairForms) {
    link.selectPage(0);
    link.setAddress(0x1D);
    link.write(5);
    // The upper digit of each byte is the command and the lower one its value: 5 selects the page,
    // 3 carries a high digit, 4 completes an address and 6 completes a data byte. Address 1D
    // becomes 31 4D, and the value 5 fits the single byte 65.
    EXPECT_EQ(sent(), "50 31 4D 65");
    link.selectPage(0);
    link.setAddress(0x36);
    link.write(0x8A);
    // 8A needs both digits, hence 38 for the high one and 6A for the low one.
    EXPECT_EQ(sent(), "50 33 46 38 6A");
    EXPECT_EQ(channel.receiver().reg(0, 0x1D), 5);
    EXPECT_EQ(channel.receiver().reg(0, 0x36), 0x8A);
    link.setAddress(0x2E);
    link.writePair(3);
    // writePair sends the high digit even when it is zero, so 3 takes two bytes here where
    // write(5) took one.
    EXPECT_EQ(sent(), "32 4E 30 63");
}

TEST_F(LinkTest, AddressTextsTurnIntoSetAddressBytes) {
    EXPECT_EQ(testhex::text(ReceiverLink::addressBytes("AF")), "3A 4F");
    // A zero low digit is still sent, as 40; the address is not complete without it.
    EXPECT_EQ(testhex::text(ReceiverLink::addressBytes("B0")), "3B 40");
    EXPECT_EQ(testhex::text(ReceiverLink::addressBytes("1A")), "31 4A");
}

TEST_F(LinkTest, ConsecutiveReadsAdvanceTheAddress) {
    channel.receiver().setReg(0, 0x1A, 0x12);
    channel.receiver().setReg(0, 0x1B, 0x34);
    link.send({0x50, 0x31, 0x4A});
    EXPECT_EQ(link.ReadByte(), 0x12);
    EXPECT_EQ(link.ReadByte(), 0x34);
    // One address serves both reads, because the receiver steps from 1A to 1B by itself.
    EXPECT_EQ(sent(), "50 31 4A 71 71");
}

TEST_F(LinkTest, AByteNothingAskedForEndsTheRead) {
    // Two bytes for one question: either may be the stray one.
    channel.receiver().setReg(0, 0x1A, 0x42);
    channel.setExtraBytes(true);
    link.send({0x50, 0x31, 0x4A});
    // Caught by hand rather than with EXPECT_THROW, since the message has to be examined as well.
    try {
        link.ReadByte();
        ADD_FAILURE() << "two answer bytes were taken as one";
    } catch (const ReceiverGarbled& e) {
        EXPECT_EQ(e.message(), "more than one byte answered the read at page 0 address 1A: the line may be noisy");
        EXPECT_EQ(link.faultMessage(), e.message());
    }
    // The failed read also empties the line; a byte left behind would be met by the next read.
    EXPECT_EQ(channel.bytesWaiting(), 0);

    // A byte waiting before the question, after a read that was answered:
    // nothing asked for it.
    channel.setExtraBytes(false);
    link.send({0x50, 0x31, 0x4A});
    EXPECT_EQ(link.ReadByte(), 0x42);
    // Written straight to the channel, so the receiver answers a question the link knows nothing
    // about.
    channel.write(QByteArray(1, char(0x71)));
    QCoreApplication::processEvents();
    EXPECT_THROW(link.ReadByte(), ReceiverGarbled);
    EXPECT_EQ(channel.bytesWaiting(), 0);
    // The line is clean again: the next read is the receiver's.
    link.send({0x50, 0x31, 0x4A});
    EXPECT_EQ(link.ReadByte(), 0x42);
}

TEST_F(LinkTest, AStrayByteBehindTheLastAnswerIsCaughtBeforeTheValueIsUsed) {
    link.send({0x50, 0x31, 0x4A});
    link.ReadByte();
    // Passes without an exception, and the read after it gives the next call something to confirm
    // again.
    link.confirmQuiet();  // nothing followed
    link.ReadByte();
    // The stray comes after the answer was taken.
    channel.write(QByteArray(1, char(0x71)));
    EXPECT_THROW(link.confirmQuiet(), ReceiverGarbled);
    // Nothing read since: nothing to confirm.
    channel.write(QByteArray(1, char(0x71)));
    EXPECT_NO_THROW(link.confirmQuiet());
}

TEST_F(LinkTest, TheGateEndsAnActionWhoseLastAnswerHadAStrayBehindIt) {
    QStringList told;
    GateAction action = gate::deferred("Update");
    action.tell = [&](const QString& t) { told << t; };
    double kHz = -1;
    // The body itself finishes normally, as all three bytes of the frequency arrive. The gate
    // finds the stray byte when it checks the line after the body has returned, so an action need
    // not call confirmQuiet() for its last read.
    const GateOutcome o = link.gate().run(action, [&] {
        kHz = rx.ReadFrequency();
        channel.write(QByteArray(1, char(0x71)));  // follows the third byte
    });
    // A garbled line has the same status as a silent one; only the notice tells them apart.
    EXPECT_EQ(o.status, GateOutcome::Silent);
    EXPECT_EQ(o.notice, strayMessage);
    EXPECT_EQ(told, QStringList{strayMessage});
}

TEST_F(LinkTest, ALateAnswerIsNotTakenForTheNextRead) {
    // The first read times out; its answer arrives afterwards and waits.
    // The next read must return its own byte, not the late one.
    auto& sim = channel.receiver();
    // Different values in neighbouring registers reveal which read a returned byte belongs to.
    sim.setReg(0, 0x1A, 0x11);
    sim.setReg(0, 0x1B, 0x22);
    link.setTimeoutMs(20);
    channel.setSilent(true);
    link.send({0x50, 0x31, 0x4A});
    EXPECT_THROW(link.ReadByte(), ReceiverSilent);  // the receiver is at 0x1B now
    channel.setSilent(false);
    link.send({0x50, 0x31, 0x4A});
    // The raw read takes 0x11 from 1A and moves the address to 1B, leaving its answer waiting as a
    // late one would.
    channel.write(QByteArray(1, char(0x71)));  // a read whose answer comes late
    QCoreApplication::processEvents();
    ASSERT_EQ(channel.bytesWaiting(), 1);  // 0x11, from 0x1A
    // The waiting byte is dropped without an error because the link's previous read timed out, so
    // a late answer is to be expected. After an answered read the same situation throws
    // ReceiverGarbled.
    EXPECT_EQ(link.ReadByte(), 0x22);      // this read's own byte, from 0x1B
}

TEST_F(LinkTest, SilentReceiverThrowsAfterTheTimeout) {
    channel.setSilent(true);
    link.setTimeoutMs(30);
    EXPECT_THROW(link.ReadByte(), ReceiverSilent);
}

TEST_F(LinkTest, NestedDelaysEachEndOnTheirOwnTimer) {
    // A handler that runs during the outer wait starts its own shorter
    // Delay; both return, the inner first.
    QStringList order;
    // Fires from inside the outer Delay, which works only because Delay serves events while it
    // waits. The inner wait ends after about 15 ms, well before the outer one at 40.
    QTimer::singleShot(5, [&] {
        link.Delay(10);
        order << "inner";
    });
    link.Delay(40);
    order << "outer";
    EXPECT_EQ(order, (QStringList{"inner", "outer"}));
    EXPECT_FALSE(link.DelayRunning());
}

TEST_F(LinkTest, DelayWaiterReplacesRealTime) {
    int asked = 0;
    link.setDelayWaiter([&](int ms) { asked = ms; });
    link.Delay(500);
    EXPECT_EQ(asked, 500);
}

// wordBytes holds the three bytes of the frequency word, highest first, each sent as a pair. The
// word is about 376.635 per kHz: 10 kHz gives 3766, or 00 0E B6 in hex, which goes out as 30 60,
// 30 6E, 3B 66.
struct TuneCase {
    double kHz;
    const char* wordBytes;
    const char* shown;
};

TEST_F(LinkTest, TuneToSendsTheWordAndReadsItBack) {
    const TuneCase cases[] = {
        {10, "30 60 30 6E 3B 66", "10.00"},
        {32016, "3B 67 3F 6E 3F 61", "32016.00"},
        {12345.67, "34 66 3F 63 35 66", "12345.67"},
    };
    for (const auto& c : cases) {
        rx.TuneTo(c.kHz);
        EXPECT_EQ(sent(), QString("50 31 4A %1 21 2C").arg(c.wordBytes)) << c.kHz;
        // The word is a whole number, so the way back is not exact: 3766 stands for about 9.999
        // kHz and shows as 10.00 only after rounding to two decimals.
        EXPECT_EQ(numtext::frequencyText(rx.ReadFrequency()), c.shown) << c.kHz;
        EXPECT_EQ(sent(), "50 31 4A 71 71 71");
    }
}

TEST_F(LinkTest, ReadFrequencyBelowTheRangeIsZeroAndAboveItIsNoAnswer) {
    // An unset VFO (a word below 9.95 kHz) reads as 0; so does a word just
    // above 32016.05 kHz the receiver may hold.
    for (double kHz : {0.0, 1.0, 32016.08}) {
        channel.receiver().setFrequencyWord(0, 0x1A, kHz);
        EXPECT_EQ(rx.ReadFrequency(), 0.0) << kHz;
    }
    // Just over the 9.95 kHz limit, so the value itself comes back instead of zero.
    channel.receiver().setFrequencyWord(0, 0x1A, 9.96);
    EXPECT_GT(rx.ReadFrequency(), 9.9);
    // A word beyond the receiver's range is no frequency it holds, in
    // either VFO.
    for (quint32 word : {0xBCE000u, 0xFFFFFFu}) {
        for (int i = 0; i < 3; ++i) {
            // The highest byte goes to the lowest address: for BCE000 the shifts of 16, 8 and 0
            // put BC in 1A, E0 in 1B and 00 in 1C.
            channel.receiver().setReg(0, 0x1A + i, quint8(word >> (16 - 8 * i)));
            channel.receiver().setReg(0, 0xA1 + i, quint8(word >> (16 - 8 * i)));
        }
        try {
            rx.ReadFrequency();
            ADD_FAILURE() << word;
        } catch (const ReceiverGarbled& e) {
            EXPECT_EQ(e.message(),
                      "the receiver's answer at page 0 address 1A is not a frequency it can hold: the line may be noisy");
        }
        EXPECT_THROW(rx.ReadVfoBFrequency(), ReceiverGarbled) << word;
    }
}

TEST_F(LinkTest, VfoBIsSetAndRead) {
    rx.SetVfoBFrequency(9410);
    // Eight characters are the first three bytes: page 0, address A1, where VFO B's word begins.
    EXPECT_EQ(sent().left(8), "50 3A 41");
    EXPECT_EQ(numtext::frequencyText(rx.ReadVfoBFrequency()), "9410.00");
}

TEST_F(LinkTest, CopyAToBReadsFifteenAndWritesThemInPairs) {
    auto& sim = channel.receiver();
    // Each register gets its own value from 1 to 15, so a swapped or skipped one shows in the
    // copy.
    for (int i = 0; i < 15; ++i) sim.setReg(0, QString(tables::VfoARegisters[i]).toInt(nullptr, 16), quint8(i + 1));
    panel.setText(PanelControl::FreqA, " 9410.00");
    bool busySeen = false;
    // Collects with |= because the panel is free again by the time the copy returns; the last
    // signal alone would say false.
    QObject::connect(&panel, &FrontPanel::busyChanged, [&](bool b) { busySeen |= b; });
    rx.CopyVfoAToB();
    QStringList expect{"50"};
    // Every register is addressed separately before its read, and all fifteen reads come before
    // the first write. A receiver that falls silent while being read therefore leaves VFO B
    // untouched.
    for (int i = 0; i < 15; ++i) expect << testhex::text(ReceiverLink::addressBytes(tables::VfoARegisters[i])) << "71";
    for (int i = 0; i < 15; ++i)
        expect << testhex::text(ReceiverLink::addressBytes(tables::VfoBRegisters[i]))
               << testhex::text(ReceiverLink::writePairBytes(i + 1));
    expect << "24";
    EXPECT_EQ(sent(), expect.join(' '));
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(sim.reg(0, QString(tables::VfoBRegisters[i]).toInt(nullptr, 16)), i + 1);
    EXPECT_TRUE(busySeen);
    EXPECT_FALSE(panel.busy());
    EXPECT_EQ(panel.text(PanelControl::FreqB), " 9410.00");
}

TEST_F(LinkTest, SwapShowsOngoingAndExchangesBoxTexts) {
    panel.setText(PanelControl::FreqA, "A-text");
    panel.setText(PanelControl::FreqB, "B-text");
    QStringList seen;
    QObject::connect(&panel, &FrontPanel::changed, [&](PanelControl c) {
        if (c == PanelControl::FreqA) seen << "A=" + panel.text(c);
        if (c == PanelControl::FreqB) seen << "B=" + panel.text(c);
    });
    auto& sim = channel.receiver();
    sim.setFrequencyWord(0, 0x1A, 7000);
    sim.setFrequencyWord(0, 0xA1, 9000);
    rx.SwapVfos();
    // Guards the two index accesses below, which need at least two recorded changes.
    ASSERT_GE(seen.size(), 2);
    EXPECT_EQ(seen[0], "B=Swapping");
    EXPECT_EQ(seen[1], "A=ongoing");
    // Joins the three registers into one word, highest byte first; VFO A now holds the 9000 that
    // was set at A1.
    EXPECT_EQ(numtext::frequencyText(Receiver::WordToKHz((sim.reg(0, 0x1A) << 16) | (sim.reg(0, 0x1B) << 8) | sim.reg(0, 0x1C))),
              "9000.00");
    EXPECT_FALSE(panel.busy());
}

TEST_F(LinkTest, SilenceDuringCopyLeavesThePanelEnabledAndTheBoxesAsTheyWere) {
    channel.setSilent(true);
    link.setTimeoutMs(20);
    panel.setText(PanelControl::FreqA, "A-text");
    panel.setText(PanelControl::FreqB, "B-text");
    // The guard turns the silence into an outcome that counts as false, so the exception does not
    // reach the test.
    EXPECT_FALSE(guardReceiver(link, [&] { rx.CopyVfoAToB(); }));
    EXPECT_FALSE(panel.busy());
    // Nothing was copied: box B keeps what VFO B holds.
    EXPECT_EQ(panel.text(PanelControl::FreqB), "B-text");
    // The swap writes Swapping and ongoing into the boxes while it works, so after a failure the
    // earlier texts have to be put back.
    EXPECT_FALSE(guardReceiver(link, [&] { rx.SwapVfos(); }));
    EXPECT_FALSE(panel.busy());
    EXPECT_EQ(panel.text(PanelControl::FreqA), "A-text");
    EXPECT_EQ(panel.text(PanelControl::FreqB), "B-text");
}

TEST(TablesTest, SetupAddressesAndShiftSteps) {
    // The setup addresses are hexadecimal text without a prefix, the form addressBytes() accepts.
    EXPECT_EQ(tables::SetupBlockAddress(25, 2), "83");
    EXPECT_EQ(tables::CurrentSetupAddress(25), "35");
    EXPECT_EQ(tables::SetupBlockAddress(0, 1), "50");
    EXPECT_EQ(tables::ShiftStep(3, 1), "-.5");
    EXPECT_EQ(tables::ShiftStep(0, 3), "- 4");
    EXPECT_EQ(QString(tables::StepCaption(3, 0)), "12.5");
    EXPECT_EQ(QString(tables::StepCaption(0, 3)), "0.1");
    IfCaptions ifc;
    EXPECT_EQ(ifc.at(0, 0), "2.0k");
    // A place without a caption gives an empty text rather than an error.
    EXPECT_EQ(ifc.at(4, 1), "");
    EXPECT_EQ(ifc.at(9, 1), "");
}

}  // namespace
