// Settings operations, byte-exact against the simulated receiver, with
// the labels they leave on the front panel.
#include "link/conversions.h"
#include "link/receiver.h"
#include "link/tables.h"
#include "sim/inprocess_channel.h"
#include "support/hex.h"

#include <QSignalSpy>
#include <array>
#include <gtest/gtest.h>

namespace {

// The stream of one status refresh (16 reads).
const char* const kRefreshStream =
    "50 33 40 71 50 31 4A 71 71 71 50 3A 41 71 71 71 50 33 44 71 50 33 42 71 50 31 48 71 "
    "50 33 43 71 50 32 4D 71 50 33 45 71 50 33 46 71 50 31 4D 71 32 41 71 31 4E 71 32 42 71";

// Runs the receiver's setting operations against a simulated receiver held in the same process and
// checks three things: the bytes sent, the registers left behind and the labels on the panel. An
// operation goes from rx through link into channel, which records the bytes and hands them to the
// simulator, while the captions land in panel. Tests take the recorded bytes after an operation so
// that the next comparison starts from nothing. Many bytes can be read directly: 50 and 51 select
// page 0 and 1, 3x and 4x give an address, 71 reads and 6x writes.
struct SettingsTest : ::testing::Test {
    InProcessChannel channel;
    // Declaration order matters: link takes the channel's address and rx takes references to link
    // and panel, so each must be built before its user and destroyed after it.
    ReceiverLink link{&channel};
    FrontPanel panel;
    Receiver rx{link, panel};
    SettingsTest() { link.setTimeoutMs(200); }
    SimulatedReceiver& sim() { return channel.receiver(); }
    // Taking the bytes also empties the record. A bare call therefore discards setup traffic, and
    // a second call without an operation in between gives an empty string.
    QString sent() {
        QString s = testhex::text(channel.sent());
        channel.clearSent();
        return s;
    }
};

struct OpCase {
    const char* what;
    std::function<void(Receiver&)> op;
    const char* bytes;
    PanelControl label;
    // Compared with its padding. The operations show the picked caption as it stands, so bass
    // reads "B  +8" here, while a refresh that reads the same register value 23 shows "B  8".
    const char* text;
};

// A value above 15 takes two bytes: for IF gain caption 0, 31 48 addresses register 0x18, 38
// supplies the high digit and 62 writes the low one, giving 0x82 = 130. Small values may go out as
// one 6x byte, as filter 1 does with 61.
TEST_F(SettingsTest, EachOperationSendsItsBytesAndShowsThePickedCaption) {
    const OpCase cases[] = {
        {"filter 1", [](Receiver& r) { r.SetFilter(1); }, "50 33 44 61 23 2B", mfLabel(0), "F2.0"},
        {"filter 4", [](Receiver& r) { r.SetFilter(4); }, "50 33 44 64 23 2B", mfLabel(0), "F9.0"},
        {"rf gain 0", [](Receiver& r) { r.SetRfGain(0); }, "50 33 40 60 24", PanelControl::HF, "+10"},
        {"rf gain 5", [](Receiver& r) { r.SetRfGain(5); }, "50 33 40 65 24", PanelControl::HF, " -40"},
        {"agc 2", [](Receiver& r) { r.SetAgcSpeed(2); }, "50 33 42 62 24", mfLabel(1), "Slw"},
        {"if gain caption 0", [](Receiver& r) { r.SetIfGain(5); }, "50 31 48 38 62 24", mfLabel(2), "I 0"},
        {"if gain caption 99", [](Receiver& r) { r.SetIfGain(0); }, "50 31 48 30 60 24", mfLabel(2), "I 99"},
        {"squelch caption 99", [](Receiver& r) { r.SetSquelch(0); }, "50 33 43 39 66 31 47 39 66 24", mfLabel(3),
         "S 99"},
        {"squelch caption 0", [](Receiver& r) { r.SetSquelch(5); }, "50 33 43 30 60 31 47 30 60 24", mfLabel(3),
         "S 0"},
        {"pbs -0.5", [](Receiver& r) { r.SetPbs(-0.5f); }, "50 33 45 3F 61 23 2B", mfLabel(4), "P -0.5"},
        {"pbs 0", [](Receiver& r) { r.SetPbs(0.0f); }, "50 33 45 30 60 23 2B", mfLabel(4), "P +0.0"},
        {"pbs -4.2", [](Receiver& r) { r.SetPbs(-4.2f); }, "50 33 45 38 61 23 2B", mfLabel(4), "P -4.2"},
        {"bfo 4.2", [](Receiver& r) { r.SetBfo(4.2f); }, "50 33 46 37 6F 23 2B", mfLabel(5), "B +4.2"},
        {"bfo -0.1", [](Receiver& r) { r.SetBfo(-0.1f); }, "50 33 46 3F 6D 23 2B", mfLabel(5), "B -0.1"},
        {"bass +8", [](Receiver& r) { r.SetBass(0); }, "50 32 41 31 67 24", lfLabel(0), "B  +8"},
        {"volume 99", [](Receiver& r) { r.SetVolume(0); }, "50 31 4E 33 6E 24", lfLabel(1), "V  99"},
        {"volume 0", [](Receiver& r) { r.SetVolume(5); }, "50 31 4E 30 6F 24", lfLabel(1), "V   0"},
        {"treble -4", [](Receiver& r) { r.SetTreble(4); }, "50 32 42 30 64 24", lfLabel(2), "T  -4"},
    };
    for (const auto& c : cases) {
        c.op(rx);
        EXPECT_EQ(sent(), c.bytes) << c.what;
        EXPECT_EQ(panel.text(c.label), c.text) << c.what;
    }
}

// Row 0 is the top of each grid, so values fall as the row rises, except for IF gain, whose
// register counts the other way. Bass is 15 plus the decibels (+8 gives 23, -8 gives 7); treble
// moves one step per 2 dB around 6 (-4 gives 4). Squelch is listed twice because one call must
// write both 0x33 and 0x17 with the same value.
TEST_F(SettingsTest, GridRowsWriteTheConvertedRegisterValues) {
    // Register, operation, and the value each of the six grid rows writes.
    struct Row {
        const char* what;
        int page, addr;
        void (Receiver::*op)(int);
        std::array<int, 6> values;
    };
    const Row rows[] = {
        {"if gain", 0, 0x18, &Receiver::SetIfGain, {0, 26, 53, 80, 107, 130}},
        {"squelch", 0, 0x33, &Receiver::SetSquelch, {150, 121, 91, 61, 30, 0}},
        {"squelch copy", 0, 0x17, &Receiver::SetSquelch, {150, 121, 91, 61, 30, 0}},
        {"bass", 0, 0x21, &Receiver::SetBass, {23, 19, 17, 15, 11, 7}},
        {"volume", 0, 0x1E, &Receiver::SetVolume, {62, 53, 43, 34, 24, 15}},
        {"treble", 0, 0x22, &Receiver::SetTreble, {10, 8, 7, 6, 4, 2}},
    };
    for (const auto& r : rows)
        for (int row = 0; row < 6; ++row) {
            (rx.*r.op)(row);
            EXPECT_EQ(sim().reg(r.page, r.addr), r.values[row]) << r.what << " row " << row;
        }
}

// The three 60 bytes after 50 32 48 fill 0x28 to 0x2A, since the address advances after each
// write. The order of calls matters: the 1 in page 1 register 0x16 proves something only because
// PowerOff has just left 0 there.
TEST_F(SettingsTest, PowerAndResetBytes) {
    rx.PowerOff();
    EXPECT_EQ(sent(), "83 50 32 48 60 60 60 29 50 32 4E 60 51 31 46 60 20");
    EXPECT_EQ(sim().reg(1, 0x16), 0);
    EXPECT_EQ(sim().reg(0, 0x28), 0);
    EXPECT_EQ(sim().reg(0, 0x2E), 0);
    rx.PowerOn();
    EXPECT_EQ(sent(), "51 31 46 61 20");
    EXPECT_EQ(sim().reg(1, 0x16), 1);
    rx.ResetReceiver();
    EXPECT_EQ(sent(), "20");
}

// The mode goes into register 0x1D as its number, so CW sends 65. A full refresh follows in the
// same call, which means the other registers must hold values the refresh accepts, or SetMode ends
// in an exception.
TEST_F(SettingsTest, SetModeShowsTheModeSetsTheShiftLooksAndRefreshes) {
    // Passband shift greyed only in NFM, BFO normal only in Data and CW.
    const struct {
        int mode;
        const char* name;
        LabelLook pbs, bfo;
    } cases[] = {
        {1, "AM", LabelLook::Normal, LabelLook::Greyed},  {2, "Syn", LabelLook::Normal, LabelLook::Greyed},
        {3, "NFM", LabelLook::Greyed, LabelLook::Greyed}, {4, "Data", LabelLook::Normal, LabelLook::Normal},
        {5, "CW", LabelLook::Normal, LabelLook::Normal},  {6, "LSB", LabelLook::Normal, LabelLook::Greyed},
        {7, "USB", LabelLook::Normal, LabelLook::Greyed},
    };
    for (const auto& c : cases) {
        rx.SetMode(c.mode);
        EXPECT_EQ(sent(), QString("50 31 4D %1 22 2B ").arg(0x60 + c.mode, 2, 16).toUpper() + kRefreshStream)
            << c.mode;
        EXPECT_EQ(sim().reg(0, 0x1D), c.mode);
        EXPECT_EQ(panel.ModeNumber, c.mode);
        EXPECT_EQ(panel.text(PanelControl::Md), c.name);
        EXPECT_EQ(panel.look(mfLabel(4)), c.pbs) << c.mode;
        EXPECT_EQ(panel.look(mfLabel(5)), c.bfo) << c.mode;
        EXPECT_FALSE(panel.busy());
    }
}

// The register and the panel's step are separate: the write reaches 0x30 while RfGainStep keeps 3.
// Since the signal level is corrected with the panel's step, a caller that changes the gain has to
// update it or refresh.
TEST_F(SettingsTest, SetRfGainLeavesRfGainStepToTheCaller) {
    panel.RfGainStep = 3;
    rx.SetRfGain(0);
    EXPECT_EQ(panel.RfGainStep, 3);
    EXPECT_EQ(sim().reg(0, 0x30), 0);
}

TEST_F(SettingsTest, RecallSetupCopiesTheStoredBlockAndKeepsThePanelBusy) {
    // Bytes of their own in every place, but a frequency, mode, filter, AGC
    // speed and RF gain step the refresh after the recall can read back.
    std::array<int, 26> block{};
    // Places 7 to 25 keep 0x87 to 0x99, each different, so a byte copied to the wrong address
    // shows up. The first seven are replaced because the closing refresh rejects a mode, filter,
    // AGC speed or gain step outside its table.
    for (int i = 0; i < 26; ++i) block[size_t(i)] = 0x80 + i;
    const int held[] = {0x0D, 0xD8, 0xA0, 2, 4, 2, 3};  // 9410 kHz, Syn, filter 4, Slw, step 3
    for (int i = 0; i < 7; ++i) block[size_t(i)] = held[i];
    for (int i = 0; i < 26; ++i) sim().setReg(1, 0x6A + i, quint8(block[size_t(i)]));
    // The recalled block's frequency, mode and filter, as the receiver
    // keeps them, must reach the working registers with the routine.
    QList<bool> busyChanges;
    // Both listeners must be connected before the recall starts. The flag at the arrival of bytes
    // only proves that the panel was busy during at least one of them.
    QObject::connect(&panel, &FrontPanel::busyChanged, [&](bool b) { busyChanges << b; });
    bool busyDuringReads = false;
    QObject::connect(&channel, &ByteChannel::bytesArrived, [&] { busyDuringReads |= panel.busy(); });

    rx.RecallSetup(2);

    for (int i = 0; i < 26; ++i) EXPECT_EQ(sim().reg(1, 0x1C + i), block[size_t(i)]) << i;
    EXPECT_EQ(panel.text(PanelControl::ABC), "C");
    // The whole block is read before anything is written. Page 1 is selected once, then each byte
    // gets its own address: the first read is 36 4A 71 for 0x6A, and the first write is 31 4C 30
    // 6D, putting 0x0D into 0x1C.
    QString expected = "51";
    for (int i = 0; i < 26; ++i) expected += QString(" 3%1 4%2 71").arg((0x6A + i) / 16, 0, 16).arg((0x6A + i) % 16, 0, 16);
    for (int i = 0; i < 26; ++i)
        expected += QString(" 3%1 4%2 3%3 6%4")
                        .arg((0x1C + i) / 16, 0, 16)
                        .arg((0x1C + i) % 16, 0, 16)
                        .arg(block[size_t(i)] / 16, 0, 16)
                        .arg(block[size_t(i)] % 16, 0, 16);
    expected += QString(" 22 2B ") + kRefreshStream;
    EXPECT_EQ(sent(), expected.toUpper());
    EXPECT_TRUE(busyDuringReads);
    // The refresh inside the recall also marks the panel busy, yet only one pair of changes may
    // appear; a second pair would mean the panel was released between the copy and the refresh.
    EXPECT_EQ(busyChanges, (QList<bool>{true, false}));
}

// With no answer at all the label still reads "A", so RecallSetup sets it before waiting for the
// first byte. The busy mark has to be released on the way out of the failure too.
TEST_F(SettingsTest, RecallSetupThatTimesOutLeavesThePanelUsable) {
    channel.setSilent(true);
    link.setTimeoutMs(20);
    EXPECT_FALSE(guardReceiver(link, [&] { rx.RecallSetup(0); }));
    EXPECT_FALSE(panel.busy());
    EXPECT_EQ(panel.text(PanelControl::ABC), "A");
}

// Each flag byte is read, changed and written back, with the address sent again because the read
// moved it on. Switching on sets bit 1 of 0x2D and bit 0 of 0x2F; only the low digit is written,
// so 0xF4 becomes 4 | 2 = 0x06 and 0x38 becomes 8 | 1 = 0x09.
TEST_F(SettingsTest, SquelchSwitchSetsAndClearsItsBitsAndInvertsTheLabel) {
    sim().setReg(0, 0x2D, 0xF4);
    sim().setReg(0, 0x2F, 0x38);
    rx.SetSquelchSwitch(true);
    EXPECT_EQ(sent(), "50 32 4D 71 32 4D 66 32 4F 71 32 4F 69 24");
    EXPECT_EQ(sim().reg(0, 0x2D), 0x06);  // high nibble cleared
    EXPECT_EQ(sim().reg(0, 0x2F), 0x09);
    EXPECT_EQ(panel.look(mfLabel(3)), LabelLook::Inverted);

    // All four low bits start set, so clearing a wrong bit would show: 0x0F loses bit 1 and
    // becomes 0x0D, or loses bit 0 and becomes 0x0E.
    sim().setReg(0, 0x2D, 0x0F);
    sim().setReg(0, 0x2F, 0x0F);
    rx.SetSquelchSwitch(false);
    EXPECT_EQ(sent(), "50 32 4D 71 32 4D 6D 32 4F 71 32 4F 6E 24");
    EXPECT_EQ(sim().reg(0, 0x2D), 0x0D);
    EXPECT_EQ(sim().reg(0, 0x2F), 0x0E);
    EXPECT_EQ(panel.look(mfLabel(3)), LabelLook::Normal);
}

TEST_F(SettingsTest, ArgumentsOutOfRangeSendNothingAndChangeNoLabel) {
    // The refresh inside SetMode fills the labels first, so an operation that wrongly blanks one
    // is noticed. Its bytes are then dropped.
    rx.SetMode(1);
    sent();
    std::array<QString, PanelControlCount> before;
    for (int i = 0; i < PanelControlCount; ++i) before[i] = panel.text(PanelControl(i));
    // Values sit just outside the ranges: modes 1 to 7, filters 1 to 6, grid rows 0 to 5, setups 0
    // to 2. NaN needs its own case because it compares false with both limits, so a plain "too low
    // or too high" test would let it pass.
    const std::function<void()> ops[] = {
        [&] { rx.SetMode(0); },       [&] { rx.SetMode(8); },       [&] { rx.SetMode(9); },
        [&] { rx.SetFilter(0); },     [&] { rx.SetFilter(7); },     [&] { rx.SetRfGain(-1); },
        [&] { rx.SetRfGain(6); },     [&] { rx.SetAgcSpeed(4); },   [&] { rx.SetAgcSpeed(9); },
        [&] { rx.SetIfGain(6); },     [&] { rx.SetSquelch(-1); },   [&] { rx.SetBass(6); },
        [&] { rx.SetVolume(7); },     [&] { rx.SetTreble(-2); },    [&] { rx.RecallSetup(3); },
        [&] { rx.SetPbs(4.3f); },     [&] { rx.SetBfo(-5.0f); },    [&] { rx.SetPbs(std::nanf("")); },
    };
    for (size_t k = 0; k < std::size(ops); ++k) {
        ops[k]();
        EXPECT_EQ(sent(), "") << k;
    }
    for (int i = 0; i < PanelControlCount; ++i) EXPECT_EQ(panel.text(PanelControl(i)), before[i]) << i;
    EXPECT_EQ(panel.ModeNumber, 1);
}

// The four places mean RF gain, filter, mode and AGC, and each is judged alone: "8073" skips 8 and
// 0 but still applies mode 7 and AGC 3. In "04" the two missing digits count as 0, which is an AGC
// speed but no mode.
TEST_F(SettingsTest, SettingsCodeAppliesEachDigitInRangeInOrder) {
    struct Case {
        const char* code;
        int rf, filter, mode, agc;  // expected registers (-1: untouched)
    };
    const Case cases[] = {
        {"1210", 1, 2, 1, 0},   {"5637", 5, 6, 3, -1},  {"8073", -1, -1, 7, 3},
        {"0000", 0, -1, -1, 0},  // 0 is an RF gain step and an AGC speed, not a filter or mode
        {"9999", -1, -1, -1, -1},
        // A blank inside a filled code reads as 0, like a missing digit.
        {" 1 2", 0, 1, -1, 2},  {" 2x9", 0, 2, -1, -1},  {"04", 0, 4, -1, 0},
        // A code with nothing in it is left alone.
        {"    ", -1, -1, -1, -1}, {"", -1, -1, -1, -1},
    };
    for (const auto& c : cases) {
        // Sentinels the case does not write, yet values the receiver holds
        // (the mode's refresh reads them back).
        struct Reg {
            int addr, want, lo;
        };
        const Reg regs[] = {{0x30, c.rf, 0}, {0x34, c.filter, 1}, {0x1D, c.mode, 1}, {0x32, c.agc, 0}};
        // Picks the lowest legal value, or the next one if the case writes the lowest. For an
        // expected gain of 0 the register starts at 1, so a skipped write cannot look like a
        // successful one.
        auto sentinel = [](const Reg& r) { return r.want == r.lo ? r.lo + 1 : r.lo; };
        for (const Reg& r : regs) sim().setReg(0, r.addr, quint8(sentinel(r)));
        rx.ApplySettingsCode(c.code);
        for (const Reg& r : regs)
            EXPECT_EQ(sim().reg(0, r.addr), r.want < 0 ? sentinel(r) : r.want) << c.code << " register " << r.addr;
    }
    // The order: RF gain, filter, mode (with its refresh), AGC.
    sent();
    rx.ApplySettingsCode("1210");
    EXPECT_EQ(sent(), QString("50 33 40 61 24 50 33 44 62 23 2B 50 31 4D 61 22 2B ") + kRefreshStream +
                          " 50 33 42 60 24");
}

// Shifts are stored as signed bytes of about 30 steps per caption unit: -0.5 is -15 steps, and 256
// - 15 = 0xF1. A signed byte reaches -128 but only +127, hence the uneven limits of shiftStepsFit.
TEST(Conversions, CaptionsAndShiftSteps) {
    EXPECT_EQ(conv::ifGainValue(u"0"), 130);  // 134 is capped
    EXPECT_EQ(conv::ifGainValue(u"80"), 26);
    EXPECT_EQ(conv::squelchValue(u"99"), 150);
    EXPECT_EQ(conv::bassValue(u" -8"), 7);
    EXPECT_EQ(conv::trebleValue(u" +2"), 7);
    EXPECT_EQ(conv::shiftByte(-0.5f), 0xF1);
    EXPECT_EQ(conv::shiftByte(4.2f), 0x7F);
    EXPECT_EQ(conv::shiftByte(-4.2f), 0x81);
    EXPECT_TRUE(conv::shiftStepsFit(-4.248f));   // -128 steps still fits a byte
    EXPECT_FALSE(conv::shiftStepsFit(4.25f));    // 128 steps does not
}

}  // namespace
