// The list line of a channel and the edit panel's spin-button rules.
#include "link/tables.h"
#include "memory/memory_edit.h"

#include <gtest/gtest.h>

namespace {
QString line(int n, const MemoryChannel& c) {
    const IfCaptions captions;  // 2.0k 5.0k 6.0k 9.0k and two blanks
    return MemoryListLine(n, c, captions);
}
}  // namespace

TEST(MemoryListLine, JoinsTheFixedWidthPieces) {
    struct Case {
        int n;
        MemoryChannel c;
        const char* text;
    };
    const Case cases[] = {
        // AM, filter 3 (6.0k), shift byte 3, squelch 50, included, 6070 kHz.
        {5, {6070.0, 1, 3, 3, 50, 0}, "  005  AM 6.0k +0.1k  33   incl  06070.000"},
        // Shift byte 0 and 253 (signed -3); CW shows its BFO byte 226 (-30).
        {6, {7010.5, 5, 1, 0, 226, 1}, "  006  CW 2.0k +0.0k -1.0k excl  07010.500"},
        {99, {21650.0, 7, 4, 253, 0, 0}, "  099 USB 9.0k -0.1k  00   incl  21650.000"},
        // A channel that holds no frequency is empty.
        {50, {}, "  050  empty                              "},
        {51, {0.0, 1, 3, 3, 50, 0}, "  051  empty                              "},
        // Filter 5 has no bandwidth caption; a damaged mode 9 and flag 2.
        {7, {10.0, 9, 5, 0, 0, 2}, "  007          +0.0k  00         00010.000"},
    };
    for (const Case& c : cases) {
        const QString got = line(c.n, c.c);
        EXPECT_EQ(got.toStdString(), c.text) << c.n;
        EXPECT_EQ(got.size(), 42) << c.n;
    }
}

TEST(MemoryEditPanel, ShowFillsTheEditStateAndTheDigits) {
    MemoryEditPanel p;
    p.edited = true;
    p.show(21, {7074.123, 4, 1, 130, 253, 1});
    EXPECT_FALSE(p.edited);
    EXPECT_EQ(p.CurrentCell, 21);
    EXPECT_EQ(p.cellText(), "021");
    EXPECT_EQ(p.EditPbs, -126);
    EXPECT_EQ(p.EditSquelch, -3);  // the BFO in Data mode is signed
    EXPECT_EQ(p.squelchCaption(), "Bfo");
    EXPECT_EQ(p.squelchText(), "-0.1k");
    EXPECT_EQ(p.pbsText(), "-4.2k");
    EXPECT_EQ(p.scanText(), "excl");
    EXPECT_EQ(p.modeText(), "Data");
    const int digits[8] = {3, 2, 1, 4, 7, 0, 7, 0};  // 07,074.123 read from 1 Hz up
    for (int i = 0; i < 8; ++i) EXPECT_EQ(p.EditDigits[i], digits[i]) << i;

    p.show(3, {6070.0, 1, 3, 0, 200, 0});
    EXPECT_EQ(p.EditSquelch, 200);  // other modes: unchanged
    EXPECT_EQ(p.squelchCaption(), "Sql");
    EXPECT_EQ(p.squelchText(), "132");
}

TEST(MemoryEditPanel, SpinButtonsWrapAtBothEnds) {
    MemoryEditPanel p;
    p.show(99, {6070.0, 7, 6, 126, 150, 1});
    p.cellUp();
    EXPECT_EQ(p.CurrentCell, 0);
    p.cellDown();
    EXPECT_EQ(p.CurrentCell, 99);
    EXPECT_FALSE(p.edited) << "the cell spin does not mark an edit";

    p.modeStep(+1);
    EXPECT_EQ(p.EditMode, 1);
    EXPECT_TRUE(p.edited);
    p.modeStep(-1);
    EXPECT_EQ(p.EditMode, 7);
    p.filterStep(+1);
    EXPECT_EQ(p.EditFilter, 1);
    p.filterStep(-1);
    EXPECT_EQ(p.EditFilter, 6);
    p.scanStep(+1);
    EXPECT_EQ(p.EditScanFlag, 0);
    p.scanStep(-1);
    EXPECT_EQ(p.EditScanFlag, 1);

    p.pbsStep(+1);
    EXPECT_EQ(p.EditPbs, -127);
    p.EditPbs = -126;
    p.pbsStep(-1);
    EXPECT_EQ(p.EditPbs, 127);

    p.squelchStep(+1);  // USB: 150 + 1 wraps to 0
    EXPECT_EQ(p.EditSquelch, 0);
    p.squelchStep(-1);
    EXPECT_EQ(p.EditSquelch, 150);

    // An empty channel (mode and filter 0) steps into the range.
    p.show(10, {});
    p.modeStep(-1);
    EXPECT_EQ(p.EditMode, 7);
    p.show(10, {});
    p.filterStep(+1);
    EXPECT_EQ(p.EditFilter, 1);
}

TEST(MemoryEditPanel, ModeChangeConvertsTheSquelchColumn) {
    MemoryEditPanel p;
    p.show(0, {6070.0, 1, 3, 0, 253, 0});
    p.changeMode(5);  // AM -> CW
    EXPECT_EQ(p.modeText(), "CW");
    EXPECT_EQ(p.squelchCaption(), "Bfo");
    EXPECT_EQ(p.EditSquelch, -3);
    EXPECT_EQ(p.squelchText(), "-0.1k");
    p.squelchStep(+1);  // BFO steps of 3
    EXPECT_EQ(p.EditSquelch, 0);
    p.squelchStep(-1);
    p.changeMode(1);  // back to AM: 253, held at 150
    EXPECT_EQ(p.squelchCaption(), "Sql");
    EXPECT_EQ(p.EditSquelch, 150);
    EXPECT_EQ(p.squelchText(), "99");

    // Each step of the mode spin converts: AM 253 -> Syn holds it at 150,
    // which Data then takes as the signed -106.
    p.show(0, {6070.0, 1, 3, 0, 253, 0});
    p.modeStep(+1);
    EXPECT_EQ(p.EditSquelch, 150);
    p.modeStep(+1);
    p.modeStep(+1);
    EXPECT_EQ(p.EditSquelch, -106);
    EXPECT_EQ(p.squelchCaption(), "Bfo");
}

TEST(MemoryEditPanel, FrequencyDigitsStayWithinTheTunableRange) {
    MemoryEditPanel p;
    auto digitsText = [&] {
        QString s;
        for (int i = 7; i >= 0; --i) s += p.digitText(i);
        return s;
    };
    p.show(0, {31234.567, 1, 1, 0, 0, 0});
    EXPECT_FALSE(p.digitStep(7, +1));  // 3 -> 0
    EXPECT_EQ(digitsText(), "01234567");
    EXPECT_FALSE(p.digitStep(7, -1));  // 0 -> 3
    EXPECT_EQ(digitsText(), "31234567");
    EXPECT_DOUBLE_EQ(p.EditFrequencyHz, 31234567);

    p.show(0, {29999.999, 1, 1, 0, 0, 0});
    EXPECT_TRUE(p.digitStep(7, +1));  // 39,999.999 is above the top
    EXPECT_EQ(digitsText(), "32016000");
    EXPECT_DOUBLE_EQ(p.EditFrequencyHz, 32016000);

    p.show(0, {10.0, 1, 1, 0, 0, 0});
    EXPECT_TRUE(p.digitStep(4, -1));  // the sum 0 is raised to 10 kHz
    EXPECT_EQ(digitsText(), "00010000");
    EXPECT_DOUBLE_EQ(p.EditFrequencyHz, 10000);

    p.show(0, {6070.009, 1, 1, 0, 0, 0});
    EXPECT_FALSE(p.digitStep(0, +1));  // 9 -> 0, no carry
    EXPECT_EQ(digitsText(), "06070000");
    EXPECT_FALSE(p.digitStep(0, -1));
    EXPECT_EQ(digitsText(), "06070009");
    EXPECT_TRUE(p.edited);
}

TEST(MemoryEditPanel, ChangeRightAfterShowingGivesTheChannelBack) {
    const MemoryChannel channels[] = {
        {6070.0, 1, 3, 3, 200, 0},   // squelch above the spin's 150 kept
        {7010.5, 5, 1, 130, 253, 1}, // signed shift and BFO
        {21650.0, 7, 4, 0, 0, 0},
        {},
    };
    MemoryEditPanel p;
    for (const MemoryChannel& c : channels) {
        p.show(4, c);
        EXPECT_EQ(p.editedChannel(), c) << c.FrequencyKhz;
    }
}
