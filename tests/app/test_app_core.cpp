// The application core: clock texts and the setup dialog's field checks.
#include "app/clock_texts.h"
#include "app/panel_speech.h"
#include "app/setup_checks.h"
#include "context/data_folder.h"
#include "support/qstring_print.h"

#include <gtest/gtest.h>

// UTC is local time minus the offset, so each row checks a carry. At -5, 23:30 on 31 December
// becomes 04:30 in the next year; at 5.5, 02:05 on 1 March goes back to 20:35 on 28 February. The
// 59 seconds in the first row are dropped, not rounded up to 23:31.
TEST(ClockTexts, OffsetsMoveTheUtcMinute) {
    struct Case {
        QDateTime local;
        // Hours that local time is ahead of UTC, negative when behind; fractions count, so 5.5 is
        // 5 h 30 min.
        double ltUtc;
        const char* localText;
        const char* utcText;
        const char* stamp;
    } cases[] = {
        {QDateTime(QDate(2026, 12, 31), QTime(23, 30, 59)), -5, "31 Dec 2026  23:30", "1 Jan 2027  04:30",
         "20270101 0430"},
        {QDateTime(QDate(2026, 3, 1), QTime(2, 5, 0)), 5.5, "1 Mar 2026  02:05", "28 Feb 2026  20:35",
         "20260228 2035"},
        {QDateTime(QDate(2026, 7, 4), QTime(9, 0, 0)), 0, "4 Jul 2026  09:00", "4 Jul 2026  09:00",
         "20260704 0900"},
        {QDateTime(QDate(2026, 7, 4), QTime(9, 0, 0)), 13, "4 Jul 2026  09:00", "3 Jul 2026  20:00",
         "20260703 2000"},
    };
    for (const Case& c : cases) {
        const ClockTexts t = clockTexts(c.local, c.ltUtc);
        EXPECT_EQ(t.LocalTimeText, c.localText);
        EXPECT_EQ(t.UtcText, c.utcText);
        EXPECT_EQ(t.UtcStamp, c.stamp);
    }
    // The offset is written out again here and has to match the first row's, because the expected
    // caption reuses that row's texts.
    const ClockTexts t = clockTexts(cases[0].local, -5);
    EXPECT_EQ(clockCaption(t), "LT : 31 Dec 2026  23:30     AR7030     UTC : 1 Jan 2027  04:30");
}

// Pairs of entries mark the limits: longitude 17959W passes and 18000W does not, and a dim value
// may be 1 or 30 but not 0 or 31. Longitude takes its degrees with two or three digits, latitude
// with two only, and each refuses the other's compass letters.
TEST(SetupChecks, FieldTable) {
    const QString folder = datafolder::defaultDataFolder();
    struct Case {
        SetupField field;
        const char* text;
        bool accepted;
    } cases[] = {
        {SetupField::Latitude, "5205N", true},   {SetupField::Latitude, "5205S", true},
        {SetupField::Latitude, "5205E", false},  {SetupField::Latitude, "05205N", false},
        {SetupField::Latitude, "0000N", false},  {SetupField::Latitude, "9000N", false},
        {SetupField::Longitude, "0445E", true},  {SetupField::Longitude, "00445E", true},
        {SetupField::Longitude, "17959W", true}, {SetupField::Longitude, "18000W", false},
        {SetupField::Longitude, "0445N", false}, {SetupField::Longitude, "445E", false},
        {SetupField::DimBdx, "1", true},         {SetupField::DimBdx, "30", true},
        {SetupField::DimBdx, "0", false},        {SetupField::DimIlg, "31", false},
        {SetupField::LtUtc, " 0", true},         {SetupField::LtUtc, "-13", true},
        {SetupField::LtUtc, "+5:30", true},      {SetupField::LtUtc, "13.2", false},
        {SetupField::LtUtc, "", false},          {SetupField::LtUtc, "5h", false},
        {SetupField::LtUtc, "-14", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(setupFieldAccepts(c.field, c.text), c.accepted) << c.text;

    // An offset is rounded to the nearest half hour, and 5.25, midway between two, goes up to 5.5.
    // So 13.2 becomes 13.5, beyond the 13 h limit, which agrees with its refusal in the table. A
    // dim value keeps its fraction.
    EXPECT_EQ(setupFieldNumber(SetupField::LtUtc, "5.25"), 5.5);
    EXPECT_EQ(setupFieldNumber(SetupField::LtUtc, "-3.7"), -3.5);
    EXPECT_EQ(setupFieldNumber(SetupField::LtUtc, "13.2"), 13.5);
    EXPECT_EQ(setupFieldNumber(SetupField::DimBdx, "2.5"), 2.5);

    EXPECT_TRUE(setupFieldAccepts(SetupField::Dir, folder));
#ifdef Q_OS_WIN
    EXPECT_FALSE(setupFieldAccepts(SetupField::Dir, "C:\\DATA"));
#else
    // The first path has no closing slash and the second is relative; the default folder above
    // must pass the same check.
    EXPECT_FALSE(setupFieldAccepts(SetupField::Dir, "/home/data"));
    EXPECT_FALSE(setupFieldAccepts(SetupField::Dir, "data/"));
#endif
    // The example in the message is the default folder of the machine running the test, so the
    // expected text is built from it.
    EXPECT_EQ(setupFieldRule(SetupField::Dir).message, "Invalid path\nExample " + folder);
    EXPECT_EQ(setupFieldRule(SetupField::DimBdx).defaultText, "2");
    EXPECT_EQ(setupFieldRule(SetupField::DimIlg).defaultText, "15");
    EXPECT_EQ(setupFieldRule(SetupField::LtUtc).message, "Range is between\n+13 and -13 h");
}

// The column selects the quantity and the caption supplies the value, tidied for speech: "- 4"
// loses its inner space and "+.5" gains a zero. A filter's number comes from the row instead, so
// row 1 is Filter 2.
TEST(PanelSpeech, EachKeySaysItsChoiceInWordsAndBlankSlotsSayNothing) {
    using panelspeech::Grid;
    struct Case {
        Grid grid;
        int row, column;
        const char* caption;
        const char* spoken;
    } cases[] = {
        {Grid::If, 1, 0, "2.4k", "Filter 2, 2.4 kHz"},
        {Grid::If, 0, 1, "Fst", "AGC, fast"},
        {Grid::If, 2, 1, "Slw", "AGC, slow"},
        {Grid::If, 4, 1, "", ""},  // a blank slot
        {Grid::If, 0, 2, "99", "IF gain, 99"},
        {Grid::If, 5, 3, "0", "Squelch, 0"},
        {Grid::If, 3, 4, "+.5", "Passband shift, +0.5 kHz"},
        {Grid::If, 0, 5, "- 4", "Passband shift, -4 kHz"},
        {Grid::If, 5, 7, "-.1", "BFO, -0.1 kHz"},
        {Grid::Step, 3, 0, "12.5", "Step 12.5 kHz"},
        {Grid::RfGain, 2, 0, " -10", "RF gain, -10 dB"},
        {Grid::Mode, 0, 1, " SYN", "Mode, SYN"},
        {Grid::Mode, 4, 1, "Set B", "Recall set-up B"},
        {Grid::Af, 0, 1, " 99", "Volume, 99"},
        {Grid::Af, 4, 2, " -4", "Treble, -4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(panelspeech::keyName(c.grid, c.row, c.column, QString::fromLatin1(c.caption)), c.spoken)
            << c.caption;
    // Eight names cover columns 0 to 7, the last being the BFO column used in the table.
    EXPECT_EQ(panelspeech::columnNames(Grid::If).size(), 8);
    EXPECT_EQ(panelspeech::columnNames(Grid::Step).size(), 4);
    EXPECT_EQ(panelspeech::columnNames(Grid::Af).at(2), "Treble");
}
