// Status refresh, single-register readers, filter bandwidths and the
// signal level against the simulated receiver.
#include "link/conversions.h"
#include "link/receiver.h"
#include "sim/inprocess_channel.h"
#include "support/hex.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// Checks the way back from the receiver: registers are set in the simulator, read through rx, and
// compared with the panel's labels, its raw numbers or the returned values. A full refresh is the
// main path, and single readers, filter bandwidths and the signal level use the same link.
// Failures count as well: a lost answer or an impossible table index must end the read without
// leaving the panel busy. Some tests put a short-lived channel into link and have to restore the
// fixture's own one afterwards.
struct StatusTest : ::testing::Test {
    InProcessChannel channel;
    ReceiverLink link{&channel};
    FrontPanel panel;
    Receiver rx{link, panel};
    StatusTest() { link.setTimeoutMs(200); }
    SimulatedReceiver& sim() { return channel.receiver(); }
    QString sent() {
        QString s = testhex::text(channel.sent());
        channel.clearSent();
        return s;
    }
};

// The stream has fourteen addressed groups. The two frequency groups, from 0x1A and 0xA1, read
// three bytes each by letting the address advance, so 18 answers come back in all. The last three
// groups omit 50 because page 0 is still selected.
TEST_F(StatusTest, RefreshSendsItsSixteenReadsInOrder) {
    rx.RefreshStatus();
    EXPECT_EQ(sent(),
              "50 33 40 71 50 31 4A 71 71 71 50 3A 41 71 71 71 50 33 44 71 50 33 42 71 50 31 48 71 "
              "50 33 43 71 50 32 4D 71 50 33 45 71 50 33 46 71 50 31 4D 71 32 41 71 31 4E 71 32 42 71");
    EXPECT_FALSE(panel.busy());
}

// RF gain step 1 is the 0 dB position: step 0 shows "+10" and step 5 " -40". The numbers below the
// labels are the raw register values, not captions.
TEST_F(StatusTest, RefreshShowsTheSimulatorsStartState) {
    rx.RefreshStatus();
    const std::pair<PanelControl, const char*> want[] = {
        {PanelControl::HF, "  0"},  {PanelControl::FreqA, "9410.00"}, {PanelControl::FreqB, "6070.00"},
        {mfLabel(0), "F6.0"},       {mfLabel(1), "Med"},              {mfLabel(2), "I 80"},
        {mfLabel(3), "S 00"},       {mfLabel(4), "P +0.0"},           {mfLabel(5), "B +0.0"},
        {PanelControl::Md, "AM"},   {lfLabel(0), "B  0"},             {lfLabel(1), "V  58"},
        {lfLabel(2), "T  0"},
    };
    for (auto [c, text] : want) EXPECT_EQ(panel.text(c), text) << panelControlName(c).toStdString();
    EXPECT_EQ(panel.RfGainStep, 1);
    EXPECT_EQ(panel.FilterNumber, 3);
    EXPECT_EQ(panel.AgcSpeed, 1);
    EXPECT_EQ(panel.ModeNumber, 1);
}

TEST_F(StatusTest, RefreshLabelRulesForEveryRegisterValue) {
    struct Case {
        int addr, value;
        PanelControl label;
        const char* text;
    };
    // Reading back does not always return the picked caption. IF gain caption 0 is stored as 130,
    // the cap, and comes back as "I 03"; volume 99 is stored as 62 and comes back as 97, because
    // 63 counts as 100. Volume, bass and treble outside their ranges show "?" and the refresh goes
    // on.
    const Case cases[] = {
        {0x30, 0, PanelControl::HF, "+10"},
        {0x30, 5, PanelControl::HF, " -40"},  {0x34, 1, mfLabel(0), "F2.0"},
        {0x34, 6, mfLabel(0), "F"},           {0x32, 3, mfLabel(1), "Off"},
        {0x32, 4, mfLabel(1), ""},            {0x18, 130, mfLabel(2), "I 03"},
        {0x18, 0, mfLabel(2), "I 99"},        {0x18, 200, mfLabel(2), "I -49"},
        {0x33, 150, mfLabel(3), "S 99"},      {0x33, 1, mfLabel(3), "S 01"},
        {0x35, 0xF1, mfLabel(4), "P -0.5"},   {0x35, 0x7F, mfLabel(4), "P +4.2"},
        {0x35, 0x80, mfLabel(4), "P -4.2"},   {0x35, 0x00, mfLabel(4), "P +0.0"},
        {0x36, 0xF1, mfLabel(5), "B -0.5"},   {0x36, 0x7F, mfLabel(5), "B +4.2"},
        {0x1D, 4, PanelControl::Md, "Data"},  {0x1E, 62, lfLabel(1), "V  97"},
        {0x1E, 63, lfLabel(1), "V  100"},     {0x1E, 64, lfLabel(1), "V ?"},
        {0x1E, 15, lfLabel(1), "V  0"},       {0x1E, 14, lfLabel(1), "V ?"},
        {0x21, 23, lfLabel(0), "B  8"},       {0x21, 7, lfLabel(0), "B -8"},
        {0x21, 5, lfLabel(0), "B ?"},         {0x21, 26, lfLabel(0), "B ?"},
        {0x22, 4, lfLabel(2), "T -4"},        {0x22, 10, lfLabel(2), "T  8"},
        {0x22, 1, lfLabel(2), "T ?"},         {0x22, 11, lfLabel(2), "T ?"},
    };
    for (const auto& c : cases) {
        SimulatedReceiver fresh;  // every case starts from the same contents
        InProcessChannel ch(fresh);
        // The link now points at a channel that dies at the end of this pass, so it must be given
        // another one before its next use.
        link.setChannel(&ch);
        fresh.setReg(0, c.addr, quint8(c.value));
        rx.RefreshStatus();
        EXPECT_EQ(panel.text(c.label), c.text) << "register " << c.addr << " = " << c.value;
    }
    link.setChannel(&channel);
}

// Each register is tried just past its table and, where 0 is legal, at 255 too. AGC differs from
// its setter: a stored 4 is accepted by the refresh with an empty label, although SetAgcSpeed
// refuses 4.
TEST_F(StatusTest, RefreshEndsAtAnIndexOutsideItsTable) {
    // RF gain step, filter, AGC speed and mode index the receiver's tables:
    // a byte outside them is no answer it gives, so the refresh ends there
    // with the register named instead of showing "?" as if read.
    const std::pair<int, int> cases[] = {{0x30, 6}, {0x30, 255}, {0x34, 0}, {0x34, 7},
                                         {0x32, 6}, {0x32, 255}, {0x1D, 0}, {0x1D, 8}};
    for (auto [addr, value] : cases) {
        SimulatedReceiver fresh;
        InProcessChannel ch(fresh);
        link.setChannel(&ch);
        fresh.setReg(0, addr, quint8(value));
        // The closing space makes the address match in full, as in "at page 0 address 30 ".
        const QString where = "at page 0 address " + QString::number(addr, 16).toUpper() + " ";
        try {
            rx.RefreshStatus();
            // Reached only if the refresh returned normally. It is called without guardReceiver so
            // that the exception arrives here with its message.
            ADD_FAILURE() << "register " << addr << " = " << value << " was taken";
        } catch (const ReceiverGarbled& e) {
            EXPECT_TRUE(e.message().contains(where)) << e.message().toStdString();
            EXPECT_TRUE(e.message().endsWith("it can hold: the line may be noisy")) << e.message().toStdString();
        }
        EXPECT_FALSE(panel.busy());
    }
    link.setChannel(&channel);
}

// Mode 3 comes first to grey both labels; the second refresh then has to turn them back to normal,
// not merely leave them alone.
TEST_F(StatusTest, RefreshKeepsTheRawSharedStateAndTheModeLooks) {
    sim().setReg(0, 0x1D, 3);
    rx.RefreshStatus();
    EXPECT_EQ(panel.look(mfLabel(4)), LabelLook::Greyed);
    EXPECT_EQ(panel.look(mfLabel(5)), LabelLook::Greyed);
    sim().setReg(0, 0x1D, 5);
    sim().setReg(0, 0x30, 4);
    sim().setReg(0, 0x34, 2);
    sim().setReg(0, 0x32, 3);
    rx.RefreshStatus();
    EXPECT_EQ(panel.look(mfLabel(4)), LabelLook::Normal);
    EXPECT_EQ(panel.look(mfLabel(5)), LabelLook::Normal);
    EXPECT_EQ(panel.ModeNumber, 5);
    EXPECT_EQ(panel.RfGainStep, 4);
    EXPECT_EQ(panel.FilterNumber, 2);
    EXPECT_EQ(panel.AgcSpeed, 3);
}

// 0xFF and 0xFD differ in bit 1 alone, so the pair shows that the other flags have no influence.
// It is the bit SetSquelchSwitch sets and clears.
TEST_F(StatusTest, SquelchLabelInvertedFromBitOneOfTheFlagByte) {
    const std::pair<int, LabelLook> cases[] = {
        {0x02, LabelLook::Inverted}, {0x00, LabelLook::Normal}, {0xFF, LabelLook::Inverted}, {0xFD, LabelLook::Normal}};
    for (auto [flags, look] : cases) {
        sim().setReg(0, 0x2D, quint8(flags));
        rx.RefreshStatus();
        EXPECT_EQ(panel.look(mfLabel(3)), look) << flags;
    }
}

TEST_F(StatusTest, RefreshThatTimesOutHalfWayLeavesThePanelEnabled) {
    QList<bool> busyChanges;
    QObject::connect(&panel, &FrontPanel::busyChanged, [&](bool b) { busyChanges << b; });
    sim().setReg(0, 0x30, 5);
    // The fourth answer (the low byte of the frequency word) is lost.
    channel.setDropEvery(4);
    link.setTimeoutMs(20);
    EXPECT_FALSE(guardReceiver(link, [&] { rx.RefreshStatus(); }));
    EXPECT_FALSE(panel.busy());
    EXPECT_EQ(busyChanges, (QList<bool>{true, false}));
    // Labels are filled in while the refresh runs, so a failure leaves a mixture: the gain is new
    // because its register is the first one read, and later labels keep their old text.
    EXPECT_EQ(panel.text(PanelControl::HF), " -40");  // read before the silence
    // A refresh through SetMode that times out ends the same way.
    channel.setDropEvery(0);
    channel.setSilent(true);
    EXPECT_FALSE(guardReceiver(link, [&] { rx.SetMode(2); }));
    EXPECT_FALSE(panel.busy());
}

// Only the two shift readers treat the byte as signed: 0xF1 is 241 - 256 = -15, while squelch 150
// stays 150. Each reader selects its page itself and depends on no earlier call.
TEST_F(StatusTest, SingleRegisterReaders) {
    struct Case {
        int (Receiver::*read)();
        int addr, value, result;
        const char* bytes;
    };
    const Case cases[] = {
        {&Receiver::ReadRfGain, 0x30, 2, 2, "50 33 40 71"},    {&Receiver::ReadAgcSpeed, 0x32, 3, 3, "50 33 42 71"},
        {&Receiver::ReadSquelch, 0x33, 150, 150, "50 33 43 71"}, {&Receiver::ReadMode, 0x1D, 7, 7, "50 31 4D 71"},
        {&Receiver::ReadIfGain, 0x18, 130, 130, "50 31 48 71"}, {&Receiver::ReadFilter, 0x34, 6, 6, "50 33 44 71"},
        {&Receiver::ReadPbs, 0x35, 0xF1, -15, "50 33 45 71"},   {&Receiver::ReadPbs, 0x35, 0x7F, 127, "50 33 45 71"},
        {&Receiver::ReadBfo, 0x36, 0x80, -128, "50 33 46 71"},  {&Receiver::ReadBfo, 0x36, 0x05, 5, "50 33 46 71"},
    };
    for (const auto& c : cases) {
        sim().setReg(0, c.addr, quint8(c.value));
        EXPECT_EQ((rx.*c.read)(), c.result) << c.bytes;
        EXPECT_EQ(sent(), c.bytes);
    }
}

// The six bytes lie four apart on page 1, from 0x85 to 0x99, and hold one decimal digit per half:
// 0x24 is 2.4. Both 0xFF and 0x00 count as no filter, giving "0.0" and an empty caption.
TEST_F(StatusTest, FilterBandwidthsFillTheFilterColumn) {
    const int bytes[6] = {0x24, 0xFF, 0x23, 0x00, 0x90, 0x70};
    for (int i = 0; i < 6; ++i) sim().setReg(1, 0x85 + 4 * i, quint8(bytes[i]));
    rx.ReadFilterBandwidths();
    EXPECT_EQ(sent(), "51 38 45 71 38 49 71 38 4D 71 39 41 71 39 45 71 39 49 71");
    const char* texts[6] = {"2.4", "0.0", "2.3", "0.0", "9.0", "7.0"};
    const char* captions[6] = {"2.4k", "", "2.3k", "", "9.0k", "7.0k"};
    rx.ApplyFilterBandwidths();
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(rx.FilterBandwidths()[i], texts[i]) << i;
        EXPECT_EQ(rx.IfTable().at(i, 0), captions[i]) << i;
    }
    // SetFilter takes its label from the table just filled. Filters count from 1 and rows from 0,
    // so filter 1 uses row 0 and drops the "k", and filter 2 with its empty caption shows a bare
    // "F".
    rx.SetFilter(1);
    EXPECT_EQ(panel.text(mfLabel(0)), "F2.4");
    rx.SetFilter(2);
    EXPECT_EQ(panel.text(mfLabel(0)), "F");
    // A digit above 9 is no bandwidth (0xFF, no filter, is one).
    sim().setReg(1, 0x85 + 4 * 4, 0x9A);
    EXPECT_THROW(rx.ReadFilterBandwidths(), ReceiverGarbled);
}

// The level is b1 plus 0.2 per unit of b2, so 10 and 4 give 10.8. Higher readings gain 0.66 times
// the part above 11.5: 20 becomes 20 + 0.66 * 8.5 = 25.61. Last comes (step - 1) * 10 / 6, which
// for step 5 turns 5 into about 11.67.
TEST(SignalLevel, RawExpansionAndRfGainCorrection) {
    struct Case {
        int b1, b2, step;
        float level;
    };
    const Case cases[] = {
        {5, 0, 1, 5.0f},
        {10, 4, 1, 10.8f},
        {11, 2, 1, 11.4f},                                       // 11.4: not expanded
        {12, 0, 1, float(12.0 + 0.66 * 0.5)},                    // 12.33
        {20, 0, 1, float(20.0 + 0.66 * 8.5)},
        {5, 0, 0, float(5.0 + double(-10.0f / 6.0f))},           // +10 dB: one step less
        {5, 0, 5, float(5.0 + double(4.0f * 10.0f / 6.0f))},     // -40 dB
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(conv::signalLevel(c.b1, c.b2, c.step), c.level) << c.b1;
}

TEST_F(StatusTest, ReadSignalLevelReadsBothBytesAndMatchesTheBandModel) {
    rx.TuneTo(9410);  // a station of the band model
    sent();
    for (int step : {1, 3}) {
        // Register and panel must carry the same step: ReadSignalLevel fetches only the two level
        // bytes and takes the step from RfGainStep. At step 3 the correction adds 2 * 10 / 6,
        // about 3.33, to undo the lower gain.
        sim().setReg(0, 0x30, quint8(step));
        panel.RfGainStep = step;
        const float level = rx.ReadSignalLevel();
        EXPECT_EQ(sent(), "50 33 4F 71 71");
        EXPECT_FLOAT_EQ(level, conv::signalLevel(sim().reg(0, 0x3F), sim().reg(0, 0x40), step));
        // The receiver's own measure at step 1, within the meter's resolution.
        const double truth = sim().bandLevel(sim().tunedKhz(), QDateTime::currentMSecsSinceEpoch());
        EXPECT_NEAR(level, truth, 0.5) << step;
    }
}

}  // namespace
