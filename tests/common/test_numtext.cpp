/*
 * Checks number and date text down to the single blank, both as it is written and as it is read
 * back. Most tests run a table of inputs and expected results through one function and print the
 * failing input, since all rows share one line of code. What the plain writers produce is also fed
 * to the reader and must give the same number, so a change to either side can break that test. The
 * tests share no state except the program's default locale, which the date test changes and puts
 * back.
 */
#include "common/numtext.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Serves as an input for the writers and as the expected result when a text is too large for a
// double.
const double kInf = std::numeric_limits<double>::infinity();

// The text includes its first character: a blank where a positive number has no sign.
struct PlainCase {
    double value;
    const char* text;
};

// A number gets a blank or a minus in front, no zero before the point, and at most 15 significant
// digits. 999999999999999 has exactly 15 and is written out; 1e15 would need 16 and turns into
// 1E+15. On the small side .0001 is still written out and 0.00001 becomes 1E-05. The exponent has
// a sign and at least two digits. Negative zero loses its sign.
TEST(NumText, PlainWritesTheGeneralNumberText) {
    const PlainCase cases[] = {
        {0, " 0"},
        {-0.0, " 0"},
        {0.5, " .5"},
        {-0.5, "-.5"},
        {-0.25, "-.25"},
        {12, " 12"},
        {-3, "-3"},
        {1, " 1"},
        {15, " 15"},
        {5.5, " 5.5"},
        {5900, " 5900"},
        {6070.005, " 6070.005"},
        {32016, " 32016"},
        {0.1, " .1"},
        {0.1 + 0.2, " .3"},  // 15 significant digits, not 17
        {1.0 / 3, " .333333333333333"},
        {2.0 / 3, " .666666666666667"},
        {100, " 100"},
        {999999999999999, " 999999999999999"},
        {1e15, " 1E+15"},
        {1e20, " 1E+20"},
        {1.5e20, " 1.5E+20"},
        {-2.5e16, "-2.5E+16"},
        {123456789012345678.0, " 1.23456789012346E+17"},
        {1e300, " 1E+300"},
        {0.0001, " .0001"},
        {0.00012, " .00012"},
        {0.00001, " 1E-05"},
        {-1.25e-7, "-1.25E-07"},
        {1e-100, " 1E-100"},
        {kInf, " Inf"},
        {-kInf, "-Inf"},
        {std::nan(""), " NaN"},
    };
    // EXPECT lets the loop go on after a failure, so one run shows every bad row.
    for (const auto& c : cases)
        EXPECT_EQ(numtext::plain(c.value), QString::fromLatin1(c.text)) << "value " << c.value;
}

// A float needs its own limit: 0.1f widened to double and written with 15 digits would be
// .100000001490116. With seven, 1234567 is still written out, 1e7 takes an exponent, and 16777216
// is rounded to 1.677722E+07.
TEST(NumText, PlainSingleUsesSevenDigitsOfTheFloat) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.1f, " .1"},
        {0.3f, " .3"},
        {-0.5f, "-.5"},
        {5.5f, " 5.5"},
        {0.0f, " 0"},
        {15.0f, " 15"},
        {1.0f / 3, " .3333333"},
        {3.14159265f, " 3.141593"},
        {1234567.0f, " 1234567"},
        {1e7f, " 1E+07"},
        {16777216.0f, " 1.677722E+07"},
        {2.5e-6f, " 2.5E-06"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numtext::plainSingle(c.value), QString::fromLatin1(c.text)) << "value " << c.value;
}

// The values have at most 15 significant digits, so their text loses nothing. A value like 1.0 / 3
// would not belong here: .333333333333333 reads back as a different double.
TEST(NumText, PlainTextReadsBackAsTheSameNumber) {
    const double values[] = {0, 0.5, -0.5, 5.5, -3, 13, 0.1, 123.456, -0.001, 6070.005,
                             1e20, 1.5e-5, -2.5e16, 1e300, 4.9e-300, 999999999999999};
    for (double v : values) {
        EXPECT_EQ(numtext::leadingNumber(numtext::plain(v)), v) << numtext::plain(v).toStdString();
        // The blank at the end must not disturb the reader.
        EXPECT_EQ(numtext::leadingNumber(numtext::plainForFile(v)), v);
    }
    // The text " .1" reads as the double 0.1, which is not 0.1f widened; only the cast back to
    // float makes the two equal.
    const float singles[] = {0.1f, 0.3f, 5.5f, -13.0f, 3.141593f, 1e7f, 2.5e-6f};
    for (float v : singles)
        EXPECT_EQ(float(numtext::leadingNumber(numtext::plainSingle(v))), v)
            << numtext::plainSingle(v).toStdString();
}

// This is the plain text with one blank behind it, so a positive number has a blank on both sides
// and a negative one only at the end.
TEST(NumText, PlainForFileEndsInOneBlank) {
    EXPECT_EQ(numtext::plainForFile(5900), " 5900 ");
    EXPECT_EQ(numtext::plainForFile(0.5), " .5 ");
    EXPECT_EQ(numtext::plainForFile(-2), "-2 ");
}

// In a pattern 0 is a place that is always filled, # one that is filled only when needed, and
// other characters such as blanks, k and km are copied.
struct FormatCase {
    double value;
    const char* pattern;
    const char* text;
};

// Rounding comes before the places are filled, so 99999.999 carries over into 100000.00, wider
// than its pattern. Halves go away from zero by the decimal text: the double nearest 2.675 is
// slightly smaller, yet the result is 2.68. The sign is judged after rounding (-0.04 gives 0.0,
// -0.05 gives -0.1), takes no place, and stands after leading literal text: -5 in " 000" is "
// -005". Infinity replaces the digits but keeps the literal blank.
TEST(NumText, FormatThroughDigitPatterns) {
    const FormatCase cases[] = {
        // Whole numbers, two digits at least.
        {2.8, "00", "03"},
        {79.76, "00", "80"},
        {-2.8, "00", "-03"},
        {-0.4, "00", "00"},  // rounds to zero: no sign
        {123, "00", "123"},  // more digits than places: all kept
        {2.5, "0", "3"},     // halves away from zero
        {-2.5, "0", "-3"},
        // Frequencies.
        {12345.67, "####0.00", "12345.67"},
        {9.99, "####0.00", "9.99"},
        {0, "####0.00", "0.00"},
        {0.005, "####0.00", "0.01"},
        {99999.999, "####0.00", "100000.00"},
        {-9.99, "####0.00", "-9.99"},
        {6070, "00000.000", "06070.000"},
        {6070.0005, "00000.000", "06070.001"},
        {6070, "  00000.000", "  06070.000"},
        {6070, " 00000.000", " 06070.000"},
        {6070.5, "00000.00", "06070.50"},
        {6070 * 1000.0, "00000000", "06070000"},
        // Decimal rounding on the decimal text, not the binary value.
        {2.675, "0.00", "2.68"},
        {0.125, "0.00", "0.13"},
        {1.005, "0.00", "1.01"},
        {9.35, "00.0", "09.4"},
        {-0.04, "0.0", "0.0"},
        {-0.05, "0.0", "-0.1"},
        // Three-digit fields, literal text around the digits.
        {5, "000", "005"},
        {93, "000", "093"},
        {-17, "000", "-017"},
        {5, " 000", " 005"},
        {-5, " 000", " -005"},
        {359.6, " 000", " 360"},
        {3, " 0", " 3"},
        {7, "  000", "  007"},
        {0.99, "0.0k", "1.0k"},
        {0.9957, "0.0k", "1.0k"},
        {1.0, "0.0k ", "1.0k "},
        {4.2, "  00   ", "  04   "},
        {1234.5, "00000 km", "01235 km"},
        // Optional places.
        {0.5, "#.00", ".50"},
        {-0.5, "#.00", "-.50"},
        {1.5, "0.##", "1.5"},
        {1, "0.##", "1"},
        {0, "##", ""},
        {12.5, ".00", "12.50"},
        {1e20, "0", "100000000000000000000"},
        {kInf, "0.00", "Inf"},
        {-kInf, " 000", " -Inf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numtext::format(c.value, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.text))
            << c.value << " with \"" << c.pattern << "\"";
}

// Unlike the plain text this has no blank in front. 6070.004999 lies just under the half and stays
// at 6070.00.
TEST(NumText, FrequencyTextIsTheFrequencyPattern) {
    EXPECT_EQ(numtext::frequencyText(12345.67), "12345.67");
    EXPECT_EQ(numtext::frequencyText(9.99), "9.99");
    EXPECT_EQ(numtext::frequencyText(32016), "32016.00");
    EXPECT_EQ(numtext::frequencyText(6070.004999), "6070.00");
}

// The number of @ signs is a least width: shorter text is filled with blanks on the left, longer
// text such as "abcdef" is kept whole and not cut. Empty text gives blanks only.
TEST(NumText, FormatTextRightAlignsInTheAtPattern) {
    const struct {
        const char* text;
        const char* pattern;
        const char* out;
    } cases[] = {
        {"ab", "@@@@", "  ab"},
        {"AM", "@@@@", "  AM"},
        {"USB", "@@@@", " USB"},
        {"2.5k", "@@@@@", " 2.5k"},
        {"abcdef", "@@@@", "abcdef"},
        {"", "@@@", "   "},
        {"abcd", "@@@@", "abcd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numtext::formatText(QString::fromLatin1(c.text), QString::fromLatin1(c.pattern)),
                  QString::fromLatin1(c.out))
            << c.text << " in " << c.pattern;
}

// The reader skips leading blanks and tabs, takes the longest number it finds there and ignores
// the rest; with no number it gives 0. An E counts only with digits after it, so "0445E" is 445
// and "3E+" is 3, but "1e3" is 1000. A blank after the sign ends the attempt: "- 5" is 0. Too
// large becomes infinity, too small 0.
TEST(NumText, LeadingNumberOfAText) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"abc", 0},        {"", 0},           {"   ", 0},         {"-", 0},
        {".", 0},          {"-.", 0},         {"+8", 8},          {".5", 0.5},
        {"+.25", 0.25},    {"  -4.5x", -4.5}, {" 12.5kHz", 12.5}, {"5.", 5},
        {"1.2.3", 1.2},    {"1 2", 1},        {"- 5", 0},         {"\t7", 7},
        {" -10", -10},     {"  0", 0},        {" +8", 8},         {"06070.000", 6070},
        {"0445E", 445},    {"5205N", 5205},   {" 1E+20", 1e20},   {" 1E-05", 1e-5},
        {"1e3", 1000},     {"2E", 2},         {"3E+", 3},         {"-.5", -0.5},
        {" 5.5", 5.5},     {"99", 99},        {"1E999", kInf},    {"1E-999", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numtext::leadingNumber(QString::fromLatin1(c.text)), c.value) << '"' << c.text << '"';
    // -0.0 == 0.0 is true, so the table could not tell them apart; the sign bit has to be looked
    // at by itself.
    EXPECT_FALSE(std::signbit(numtext::leadingNumber(u"-0")));
    EXPECT_FALSE(std::signbit(numtext::leadingNumber(u"-0.000")));
}

// A half goes to the even neighbour: 2.5 to 2 and 3.5 to 4. This differs from format(), which
// makes 3 of 2.5, so the two can't be exchanged. 4503599627370497 is 2^52 + 1, where doubles have
// no fraction left; adding a half and cutting off would move it to the next even number. 1e300 is
// too large for a detour through an integer type.
TEST(NumText, RoundHalfEven) {
    const struct {
        double in, out;
    } cases[] = {
        {2.5, 2},   {3.5, 4},       {-2.5, -2},    {-3.5, -4},  {0.5, 0},
        {1.5, 2},   {5 / 2.0, 2},   {7 / 2.0, 4},  {2.4999, 2}, {2.5001, 3},
        {-2.6, -3}, {12, 12},       {0, 0},        {1e300, 1e300},
        {4503599627370497.0, 4503599627370497.0},  {-0.4, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(numtext::roundHalfEven(c.in), c.out) << c.in;
    EXPECT_FALSE(std::signbit(numtext::roundHalfEven(-0.4)));
}

// mm has two meanings: the month by default, but minutes after hours or before seconds. In
// "yyyymmddhhmm" the first is 03 and the second 05, and "mm:ss" gives 05:03. nn means minutes. The
// morning's single digits show which patterns fill up with a zero: h gives 9, hh gives 09.
TEST(NumText, DatePatterns) {
    const QDateTime morning(QDate(2026, 3, 7), QTime(9, 5, 3));
    const QDateTime evening(QDate(1999, 12, 15), QTime(23, 59, 59));
    const struct {
        QDateTime t;
        const char* pattern;
        const char* text;
    } cases[] = {
        {morning, "d mmm yyyy  hh:mm", "7 Mar 2026  09:05"},
        {morning, "yyyymmdd hhmm", "20260307 0905"},
        {morning, "yyyymmddhhmm", "202603070905"},
        {morning, "hh:mm:ss", "09:05:03"},
        {morning, "dd.mm.yy", "07.03.26"},
        {morning, "mm:ss", "05:03"},
        {morning, "h:nn", "9:05"},
        {evening, "d mmm yyyy  hh:mm", "15 Dec 1999  23:59"},
        {evening, "yyyymmdd hhmm", "19991215 2359"},
        {evening, "hh:mm:ss UTC", "23:59:59 UTC"},
    };
    // A default-built QLocale is a copy of the current default, kept here so that it can be put
    // back.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));  // names stay English
    for (const auto& c : cases)
        EXPECT_EQ(numtext::dateText(c.t, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.text))
            << c.pattern;
    // The default locale belongs to the whole process, so later tests would run in German without
    // this. The checks above are EXPECTs, which don't leave the test early, so this line is
    // reached after a failed row too.
    QLocale::setDefault(saved);

    // A time without a date is accepted as well, and the hour after midnight is 00. An invalid
    // date and time gives empty text, not zeros.
    EXPECT_EQ(numtext::dateText(QTime(0, 30, 15), u"hh:mm:ss"), "00:30:15");
    EXPECT_EQ(numtext::dateText(QDateTime(), u"hh:mm:ss"), "");
}

TEST(NumText, MonthNamesAreEnglishAbbreviations) {
    const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Months count from 1 and the array from 0, hence m - 1. Each name is checked directly and
    // again inside a date, so the two ways to it can't drift apart.
    for (int m = 1; m <= 12; ++m) {
        EXPECT_EQ(numtext::monthName(m), QString::fromLatin1(names[m - 1]));
        EXPECT_EQ(numtext::dateText(QDateTime(QDate(2024, m, 1), QTime(0, 0)), u"d mmm yyyy"),
                  QStringLiteral("1 %1 2024").arg(QString::fromLatin1(names[m - 1])));
    }
    // The numbers just outside 1 to 12 give empty text.
    EXPECT_EQ(numtext::monthName(0), "");
    EXPECT_EQ(numtext::monthName(13), "");
}

}  // namespace
