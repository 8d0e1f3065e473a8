// EiBi schedule files: the on-air rule at a UTC moment, the Days field,
// the reader's tolerance of line ends, extra fields and broken lines, and
// the filters.
#include "schedules/eibi_schedule.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace schedules;

namespace {

// An entry from the fields that matter for the rule.
EibiEntry entry(const QString& time, const QString& days, const QString& start = {}, const QString& stop = {}) {
    const auto e = parseEibiLine(QStringLiteral("6000;%1;%2;D;Test Radio;E;Eu;;1;%3;%4").arg(time, days, start, stop));
    EXPECT_TRUE(e.has_value()) << time.toStdString() << " " << days.toStdString();
    return e.value_or(EibiEntry{});
}

QString writeFile(const QTemporaryDir& dir, const QByteArray& bytes) {
    const QString path = dir.filePath("sked-b26.csv");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

const QByteArray Header = "kHz:75;Time(UTC):93;Days:59;ITU:49;Station:201;Lng:49;Target:62;Remarks:135;P:35;Start:60;Stop:60;";

}  // namespace

TEST(EibiOnAir, AtAUtcMomentAsATable) {
    struct Case {
        const char* time;
        const char* days;
        const char* start;
        const char* stop;
        const char* date;  // yyyy-MM-dd, UTC
        const char* at;    // hhmm, UTC
        bool onAir;
    };
    // 21 Dec 2026 is a Monday; 26 Dec a Saturday, 27 Dec a Sunday.
    const Case cases[] = {
        // Start included, end excluded.
        {"1200-1300", "", "", "", "2026-12-21", "1200", true},
        {"1200-1300", "", "", "", "2026-12-21", "1259", true},
        {"1200-1300", "", "", "", "2026-12-21", "1300", false},
        {"1200-1300", "", "", "", "2026-12-21", "1159", false},
        // Past midnight.
        {"2300-0100", "", "", "", "2026-12-21", "2330", true},
        {"2300-0100", "", "", "", "2026-12-21", "0030", true},
        {"2300-0100", "", "", "", "2026-12-21", "0100", false},
        {"2300-0100", "", "", "", "2026-12-21", "2259", false},
        {"2300-0100", "", "", "", "2026-12-21", "1200", false},
        // All day.
        {"0000-2400", "", "", "", "2026-12-21", "0000", true},
        {"0000-2400", "", "", "", "2026-12-21", "2359", true},
        {"1800-2400", "", "", "", "2026-12-21", "2359", true},
        {"1800-2400", "", "", "", "2026-12-21", "0000", false},
        // Weekday names, ranges and lists.
        {"1200-1300", "Mo-Fr", "", "", "2026-12-21", "1230", true},
        {"1200-1300", "Mo-Fr", "", "", "2026-12-26", "1230", false},
        {"1200-1300", "Sa", "", "", "2026-12-26", "1230", true},
        {"1200-1300", "Sa", "", "", "2026-12-27", "1230", false},
        {"1200-1300", "Tu,Th", "", "", "2026-12-22", "1230", true},
        {"1200-1300", "Tu,Th", "", "", "2026-12-23", "1230", false},
        {"1200-1300", "Sa-Mo", "", "", "2026-12-21", "1230", true},
        {"1200-1300", "Sa-Mo", "", "", "2026-12-22", "1230", false},
        {"1200-1300", "mo-fr", "", "", "2026-12-21", "1230", true},
        // Digit lists, 1 for Monday.
        {"1200-1300", "1245", "", "", "2026-12-21", "1230", true},
        {"1200-1300", "1245", "", "", "2026-12-23", "1230", false},
        {"1200-1300", "67", "", "", "2026-12-27", "1230", true},
        {"1200-1300", "67", "", "", "2026-12-21", "1230", false},
        {"1200-1300", "1-5", "", "", "2026-12-26", "1230", false},
        // A range past midnight belongs to the day it began on.
        {"2300-0100", "Sa", "", "", "2026-12-27", "0030", true},
        {"2300-0100", "Sa", "", "", "2026-12-26", "0030", false},
        // Other marks are never on the air at a moment.
        {"1200-1300", "irr", "", "", "2026-12-21", "1230", false},
        {"1200-1300", "alt", "", "", "2026-12-21", "1230", false},
        {"1200-1300", "2.Sa", "", "", "2026-12-26", "1230", false},
        // Start and Stop bound the dates, both included.
        {"1200-1300", "", "0112", "2012", "2026-12-20", "1230", true},
        {"1200-1300", "", "0112", "2012", "2026-12-21", "1230", false},
        {"1200-1300", "", "2112", "", "2026-12-21", "1230", true},
        {"1200-1300", "", "2212", "", "2026-12-21", "1230", false},
        {"1200-1300", "", "", "2112", "2026-12-21", "1230", true},
        {"1200-1300", "", "", "2012", "2026-12-21", "1230", false},
        // Across the new year.
        {"1200-1300", "", "2012", "1001", "2026-12-21", "1230", true},
        {"1200-1300", "", "2012", "1001", "2027-01-10", "1230", true},
        {"1200-1300", "", "2012", "1001", "2027-01-11", "1230", false},
        {"1200-1300", "", "2012", "1001", "2026-12-19", "1230", false},
        {"1200-1300", "", "2012", "1001", "2026-06-01", "1230", false},
    };
    for (const Case& c : cases) {
        const EibiEntry e = entry(c.time, c.days, c.start, c.stop);
        const int minute = parseMinuteOfDay(c.at).value();
        EXPECT_EQ(isOnAir(e, minute, QDate::fromString(c.date, "yyyy-MM-dd")), c.onAir)
            << c.time << " days '" << c.days << "' " << c.start << "-" << c.stop << " on " << c.date << " at " << c.at;
    }
}

TEST(EibiOnAir, DaysFieldKinds) {
    EXPECT_EQ(parseDays("").kind, DaySet::Every);
    EXPECT_EQ(parseDays("Mo-Fr").mask, 0x1F);
    EXPECT_EQ(parseDays("Su").mask, 0x40);
    EXPECT_EQ(parseDays("1245").mask, 0x1B);
    EXPECT_EQ(parseDays("Mo-We,Sa").mask, 0x27);
    for (const char* other : {"irr", "alt", "8", "0", "Xy", "Mo-", "2.Sa", "tent"})
        EXPECT_EQ(parseDays(other).kind, DaySet::Other) << other;
}

TEST(EibiReader, LinesThatCannotBeReadAreSkippedAndCounted) {
    const char* bad[] = {
        "",                                        // nothing
        "6000;1200-1300;;D",                       // too few fields
        "abc;1200-1300;;D;Radio;E;Eu;;;;",         // kHz not a number
        "6000;1200;;D;Radio;E;Eu;;;;",             // no range
        "6000;2500-2600;;D;Radio;E;Eu;;;;",        // no time of day
        "6000;1260-1300;;D;Radio;E;Eu;;;;",        // minute 60
        "6000;1200-1300;;D;Radio;E;Eu;;;3213;",    // no date
        "6000;1200-1300;;D;Radio;E;Eu;;;0101;xx",  // stop no date
    };
    for (const char* line : bad) EXPECT_FALSE(parseEibiLine(line).has_value()) << line;
    // A twelfth field is passed over; a short line without its last
    // fields still reads.
    EXPECT_TRUE(parseEibiLine("6000;1200-1300;;D;Radio;E;Eu;;;;;extra;more").has_value());
    EXPECT_TRUE(parseEibiLine("6000;1200-1300;;D;Radio;E;Eu").has_value());
}

TEST(EibiReader, ReadsAFileWithMixedLineEndsAndBrokenLines) {
    QTemporaryDir dir;
    // CR LF and LF mixed, an extra field, a broken line, an empty line, a
    // Windows-1252 station name, and no line end after the last line.
    const QByteArray bytes = Header + "\r\n" +
                             "5975;0000-2400;;G;BBC;E;Eu;Woofferton;1;;\r\n"
                             "6005;1300-1400;Mo-Fr;D;Radio \xD6sterreich;G;Eu;;1;;;extra\n"
                             "broken line without fields\r\n"
                             "\r\n"
                             "9410.5;2300-0100;Sa;F;Radio \x80uro;F;Af;;1;2010;1503";
    const EibiRead r = readEibiFile(writeFile(dir, bytes));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.schedule.entries.size(), 3u);
    EXPECT_EQ(r.schedule.skipped, 1);
    const EibiEntry& bbc = r.schedule.entries[0];
    EXPECT_EQ(bbc.kHz, 5975);
    EXPECT_EQ(bbc.remarks, "Woofferton");
    EXPECT_EQ(r.schedule.entries[1].station, QString::fromUtf8("Radio Österreich"));
    const EibiEntry& last = r.schedule.entries[2];
    EXPECT_DOUBLE_EQ(last.kHz, 9410.5);
    EXPECT_EQ(last.kHzText, "9410.5");
    EXPECT_EQ(last.station, QString::fromUtf8("Radio €uro"));
    EXPECT_EQ(last.stopText, "1503");
    EXPECT_EQ(loadSummary("sked-b26.csv", r.schedule),
              "sked-b26.csv: 3 entries; 1 line could not be read and was skipped");
}

TEST(EibiReader, HeaderOnlyAndRefusedFiles) {
    QTemporaryDir dir;
    const EibiRead headerOnly = readEibiFile(writeFile(dir, Header));
    ASSERT_TRUE(headerOnly.ok);
    EXPECT_TRUE(headerOnly.schedule.entries.empty());
    EXPECT_EQ(headerOnly.schedule.skipped, 0);

    EXPECT_FALSE(readEibiFile(dir.filePath("missing.csv")).ok);
    EXPECT_FALSE(readEibiFile(dir.path()).ok);  // a folder

    // A line far too long for a schedule is one broken line, not a read
    // of the whole thing.
    const QByteArray longLine = "6000;1200-1300;;D;" + QByteArray(100000, 'x') + ";E;Eu;;;;";
    const EibiRead r = readEibiFile(writeFile(dir, Header + "\n" + longLine + "\n6010;0000-2400;;D;R;E;Eu;;;;\n"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.schedule.entries.size(), 1u);
    EXPECT_EQ(r.schedule.skipped, 1);
}

TEST(EibiReader, HeaderLineEndsAndDaysAreTakenAsTheyAre) {
    QTemporaryDir dir;
    const QByteArray a = "5975;0000-2400;;G;BBC;E;Eu;;1;;", b = "6005;1300-1400;Mo-Fr;D;Radio;G;Eu;;1;;";
    const struct {
        const char* name;
        QByteArray bytes;
        size_t entries;
        int skipped, otherDays;
    } cases[] = {
        // Without a header the first line is the first entry.
        {"no header", a + "\r\n" + b + "\r\n", 2, 0, 0},
        {"header", Header + "\r\n" + a + "\r\n" + b, 2, 0, 0},
        // Old Mac line ends.
        {"CR only", Header + "\r" + a + "\r" + b + "\r", 2, 0, 0},
        {"CR only, no header", a + "\r" + b, 2, 0, 0},
        // One line of 10 MB: no schedule line, and told.
        {"one huge line", QByteArray(10 * 1024 * 1024, 'x'), 0, 1, 0},
        // Days nothing can be told from are kept (shown in the list of all)
        // and counted, since they are never on the air at a time.
        {"junk days", Header + "\n" + a + "\n6010;1200-1300;Xq9!;D;R;E;Eu;;;;\n6020;1200-1300;irr;D;R;E;Eu;;;;", 3, 0, 2},
    };
    for (const auto& c : cases) {
        const EibiRead r = readEibiFile(writeFile(dir, c.bytes));
        ASSERT_TRUE(r.ok) << c.name;
        EXPECT_EQ(r.schedule.entries.size(), c.entries) << c.name;
        EXPECT_EQ(r.schedule.skipped, c.skipped) << c.name;
        EXPECT_EQ(r.schedule.otherDays, c.otherDays) << c.name;
        EXPECT_EQ(r.schedule.worthTelling(), c.skipped > 0 || c.otherDays > 0 || c.entries == 0) << c.name;
        if (c.entries > 0) {
            EXPECT_EQ(r.schedule.entries[0].kHz, 5975) << c.name;
        }
    }
    const EibiRead junk = readEibiFile(writeFile(dir, cases[5].bytes));
    EXPECT_EQ(loadSummary("s.csv", junk.schedule),
              "s.csv: 3 entries; 2 entries have days no date can be told from (as \"irr\"): they are never shown on the air");
}

TEST(EibiFilter, KHzRangeTextAndTime) {
    QStringList lines{
        "5975;0000-2400;;G;BBC World Service;E;Eu;;;;",
        "6005;1300-1400;;D;Radio Ostfriesland;G;WEu;;;;",
        "9410;1200-1300;irr;G;BBC World Service;E;Af;;;;",
        "15400;1200-1300;;ASC;BBC World Service;F;WAf;;;;",
    };
    const EibiSchedule s = parseEibiLines(lines);
    ASSERT_EQ(s.entries.size(), 4u);
    auto pick = [&](const EibiFilter& f) {
        QStringList out;
        for (int i : filterEntries(s, f)) out << s.entries[size_t(i)].kHzText;
        return out.join(' ');
    };
    const QDate monday(2026, 12, 21);
    EXPECT_EQ(pick({}), "5975 6005 9410 15400");  // all, irregular ones too
    EXPECT_EQ(pick({12 * 60 + 30, monday, {}, {}, {}}), "5975 15400");
    EXPECT_EQ(pick({std::nullopt, monday, 6000.0, 9410.0, {}}), "6005 9410");
    EXPECT_EQ(pick({std::nullopt, monday, {}, {}, "bbc"}), "5975 9410 15400");
    EXPECT_EQ(pick({std::nullopt, monday, {}, {}, "waf"}), "15400");  // target
    EXPECT_EQ(pick({std::nullopt, monday, {}, {}, "g"}), "6005");      // the language
}

TEST(EibiFilter, RangeAndTimeTexts) {
    EXPECT_EQ(parseKHzRange("5900-6200"), (std::pair{5900.0, 6200.0}));
    EXPECT_FALSE(parseKHzRange("6200-5900"));
    EXPECT_FALSE(parseKHzRange("6200"));
    EXPECT_FALSE(parseKHzRange("a-b"));
    EXPECT_EQ(parseMinuteOfDay("0000"), 0);
    EXPECT_EQ(parseMinuteOfDay("2359"), 23 * 60 + 59);
    EXPECT_FALSE(parseMinuteOfDay("2400"));
    EXPECT_FALSE(parseMinuteOfDay("930"));
    EXPECT_FALSE(parseMinuteOfDay("12:30"));
}
