// Tracking files, the search around the receiver's frequency, the list,
// the on-the-air rule, backgrounds and distance and direction.
#include "common/numtext.h"
#include "common/text_file.h"
#include "tracking/ilg_fixture.h"
#include "tracking/tracking_file.h"
#include "tracking/tracking_search.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tracking;

namespace {

// A tracking line as the converter writes it.
QString entry(double kHz, const QString& utc = "0000-2400", const QString& target = "Eu", const QString& flags = "000000000",
              const QString& lat = "5130N", const QString& lon = "00010W", const QString& country = "ENG") {
    // The columns are fixed. The frequency takes 8 characters (9410 gives 09410.00), and with the
    // padded fields after it the latitude starts at column 77. Tests below cut the line at these
    // positions, so a change of any width here moves them.
    return numtext::format(kHz, u"00000.00") + " " + utc + " " + textfile::padTo("Station", 22) + " " +
           textfile::padTo(target, 8) + " " + textfile::padTo("English", 17) + " " + textfile::padTo("250", 7) + " " +
           lat + " " + lon + " " + flags + " " + textfile::padTo(country, 12);
}

TrackingTable tableOf(const QStringList& lines) {
    TrackingTable t;
    for (const QString& l : lines) t.records << textfile::padTo(l, RecordLength);
    // The index of the last record, not a count: an empty list gives -1.
    t.LastTrackingIndex = int(lines.size()) - 1;
    return t;
}

QStringList frequenciesOf(const HitList& h) {
    QStringList out;
    // h.last is inclusive, and -1 means an empty list, so the loop then adds nothing. The
    // separator is told from an entry by its leading '=', since entries start with a digit.
    for (int i = 0; i <= h.last; ++i) out << (h.lines[i].startsWith('=') ? QString("sep") : h.lines[i].left(8));
    return out;
}

}  // namespace

TEST(TrackingSearch, CatchRangeListWithSeparatorBeforeTheFirstEntryAbove) {
    const TrackingTable t = tableOf({entry(5000), entry(9405), entry(9409.5), entry(9410), entry(9411.9), entry(9415),
                                     entry(12000)});
    const int centre = findCentre(t, 9410);
    EXPECT_EQ(centre, 3);
    // The arguments after the centre are the receiver's frequency, the range in kHz, the time as
    // hhmm and whether off-air entries are kept. 9411.9 is 1.9 kHz away and gets in, 9405 is 5 kHz
    // away and does not. The entry at exactly 9410 goes before the separator.
    const HitList all = buildHitList(t, centre, 9410, 2, 1200, true);
    EXPECT_EQ(frequenciesOf(all), QStringList({"09409.50", "09410.00", "sep", "09411.90"}));
    EXPECT_EQ(all.lines[2], separatorLine());
    EXPECT_TRUE(all.pageEnabled(0));
    EXPECT_FALSE(all.pageEnabled(1));

    // Below every entry and above every entry.
    EXPECT_EQ(frequenciesOf(buildHitList(t, findCentre(t, 10), 10, 5000, 1200, true)),
              QStringList({"sep", "05000.00"}));
    // 12000 is 18000 kHz below the receiver and so in range. With no entry above the receiver, no
    // separator follows it.
    EXPECT_EQ(frequenciesOf(buildHitList(t, findCentre(t, 30000), 30000, 20000, 1200, true)).last(), "12000.00");
}

TEST(TrackingSearch, HitsKeepOnlyEntriesOnTheAir) {
    const TrackingTable t = tableOf({entry(9400), entry(9409, "0600-0700"), entry(9410, "1100-1300"),
                                     entry(9411, "1300-1400"), entry(9420)});
    // 9400 and 9420 are on the air but 10 kHz away; 9409 and 9411 are in range but silent at 1200.
    // No entry above the receiver is left, so there is no separator either.
    const HitList hits = buildHitList(t, findCentre(t, 9410), 9410, 5, 1200, false);
    EXPECT_EQ(frequenciesOf(hits), QStringList({"09410.00"}));
    // 100 is 01:00, when 9410 itself is off the air. An empty list has last -1 and enables no
    // page, not even the first.
    const HitList none = buildHitList(t, findCentre(t, 9410), 9410, 0.5f, 100, false);
    EXPECT_EQ(none.last, -1);
    for (int p = 0; p < PageCount; ++p) EXPECT_FALSE(none.pageEnabled(p));
}

TEST(TrackingSearch, TwoRecordsShowNothing) {
    const TrackingTable t = tableOf({entry(9410), entry(9411)});
    EXPECT_EQ(findCentre(t, 9410), -1);
    // A centre of -1 has to be taken as "nothing to list", never as a record index.
    EXPECT_EQ(buildHitList(t, -1, 9410, 2, 1200, true).last, -1);
    TrackingTable empty;
    empty.LastTrackingIndex = -1;
    EXPECT_EQ(findCentre(empty, 9410), -1);
}

TEST(TrackingSearch, ListStopsAt181LinesAndLooksAt250RecordsEachSide) {
    QStringList lines;
    // The entries lie 0.01 kHz apart, from 6000 to 6009.99. A range of 100 kHz covers them all, so
    // only the limits on records and lines can shorten the list.
    for (int i = 0; i < 1000; ++i) lines << entry(6000 + i * 0.01);
    const TrackingTable t = tableOf(lines);
    const int centre = findCentre(t, 6005);
    const HitList h = buildHitList(t, centre, 6005, 100, 1200, true);
    EXPECT_EQ(h.last, 180);
    EXPECT_EQ(h.lines.size(), HitListSize);
    // The lowest record looked at is 250 below the centre.
    EXPECT_EQ(h.lines[0], t.records[centre - 250]);
    for (int p = 0; p < PageCount; ++p) EXPECT_TRUE(h.pageEnabled(p));  // 180 / 26 = 6

    // A list filled before the separator has no room for it, and nothing breaks.
    const HitList below = buildHitList(t, findCentre(t, 6009.99), 6009.995, 100, 1200, true);
    EXPECT_EQ(below.last, 180);
    EXPECT_FALSE(below.lines.contains(separatorLine()));
}

TEST(TrackingSearch, OnTheAirAcrossMidnightAllDayAndNever) {
    // Times are hhmm numbers, so 559 is 05:59. Both ends of a span count as on the air: 700 is
    // within 0600-0700. An end smaller than the start runs past midnight, so 2200-0200 holds 2330
    // and 100 but not 1200. Equal start and end mean never, even at that very minute.
    struct Case {
        const char* utc;
        int at;
        bool onAir;
    } cases[] = {
        {"2200-0200", 2330, true}, {"2200-0200", 100, true},  {"2200-0200", 1200, false},
        {"2200-0200", 2200, true}, {"2200-0200", 200, true},  {"0000-2400", 0, true},
        {"0000-2400", 1234, true}, {"0000-2400", 2359, true}, {"1200-1200", 1200, false},
        {"1200-1200", 0, false},   {"0600-0700", 559, false}, {"0600-0700", 700, true},
    };
    for (const Case& c : cases) EXPECT_EQ(isOnAir(entry(9410, c.utc), c.at), c.onAir) << c.utc << " at " << c.at;
}

TEST(TrackingSearch, BackgroundsForHitsAndAll) {
    // An entry on the air is red when its target contains "EU", in capitals and at any place, or
    // when the flag for the area is set: area 3 is the flag at index 3, counted from 0. Otherwise
    // it is purple. Off the air it is blue even for the chosen area. The separator and the 9 kHz
    // entries are dark blue whatever the hours.
    ViewOptions v;
    v.hhmm = 1200;
    v.targetArea = 3;  // EU
    struct Case {
        QString line;
        bool all;
        Background bg;
    } cases[] = {
        {entry(9410, "1100-1300", "NAm"), false, Background::Purple},
        {entry(9410, "1100-1300", "WEu"), false, Background::Purple},  // "Eu" is not "EU"
        {entry(9410, "1100-1300", "N.EU"), false, Background::Red},
        {entry(9410, "1100-1300", "NAm", "000100000"), false, Background::Red},
        {entry(9410, "1100-1300", "NAm", "000010000"), false, Background::Purple},
        {entry(9410, "0100-0300", "NAm"), true, Background::Blue},
        {entry(9410, "0100-0300", "EU"), true, Background::Blue},
        {entry(9410, "1100-1300", "NAm"), true, Background::Purple},
        {entry(9410, "1100-1300", "EU"), true, Background::Red},
        {entry(9, "1100-1300", "NAm"), false, Background::DarkBlue},
        {entry(9, "0100-0300", "NAm"), true, Background::DarkBlue},
        {separatorLine(), false, Background::DarkBlue},
        {separatorLine(), true, Background::DarkBlue},
    };
    for (const Case& c : cases) {
        v.all = c.all;
        EXPECT_EQ(showLine(textfile::padTo(c.line, RecordLength), v).background, c.bg)
            << c.line.toStdString() << (c.all ? " all" : " hits");
    }
    EXPECT_EQ(backgroundName(Background::DarkBlue), QString("darkblue"));
    EXPECT_EQ(backgroundRgb(Background::Red), 0xCC0000u);
}

TEST(TrackingSearch, DisplayOptionsReplaceTheCoordinates) {
    ViewOptions v;
    v.rxLatitude = "5205N";
    v.rxLongitude = "0445E";
    const QString line = textfile::padTo(entry(9410, "0000-2400", "Eu", "000000000", "5130N", "00010W", "ENG"), RecordLength);
    // With the default display the line comes back unchanged, coordinates included.
    EXPECT_EQ(showLine(line, v).text, line);
    v.display = Display::DisDir;
    const QString dis = showLine(line, v).text;
    // Latitude, space and longitude take 5 + 1 + 6 = 12 columns from 77. The replacement has to
    // fill exactly these, or the flags and the country from column 89 on would shift.
    EXPECT_EQ(dis.mid(77, 12), QString("00344 km 261"));
    EXPECT_EQ(dis.left(77), line.left(77));
    EXPECT_EQ(dis.mid(89), line.mid(89));
    v.display = Display::Ctry;
    EXPECT_EQ(showLine(line, v).text.mid(77, 12), QString("ENG         "));
    EXPECT_EQ(showLine(separatorLine(), v).text, separatorLine());
}

TEST(TrackingSearch, DistanceAndDirection) {
    // The receiver stays at 5205N 0445E. The direction is in degrees, from the receiver to the
    // station. 6000N is 7 degrees 55 minutes further north, which at about 111 km a degree gives
    // the 881 km. Where no result is possible the text is 12 blanks, so the columns still hold.
    struct Case {
        const char *lat, *lon, *text;
    } cases[] = {
        {"5130N", "00010W", "00344 km 261"},
        {"6000N", "00445E", "00881 km 000"},   // due north on the same longitude
        {"4000N", "00445E", "01344 km 180"},   // due south
        {"5205S", "01000E", "            "},  // m = 0: the formula divides by zero
        {"     ", "      ", "            "},  // no coordinates
        {"3352S", "15112E", "16671 km 066"},   // far away: the quadrant is kept
    };
    for (const Case& c : cases)
        EXPECT_EQ(distanceDirectionText("5205N", "0445E", QString(c.lat), QString(c.lon)), QString(c.text)) << c.lat << c.lon;
    // The last two digits are minutes, those before them degrees, and S and W make the value
    // negative. 0445E is 4 + 45/60 = 4.75, the same as the table's longer 00445E.
    EXPECT_DOUBLE_EQ(parseCoordinate(u"00010W"), -10.0 / 60);
    EXPECT_DOUBLE_EQ(parseCoordinate(u"5130S"), -51.5);
    EXPECT_DOUBLE_EQ(parseCoordinate(u"0445E"), 4.75);
}

TEST(TrackingSearch, PagesShareOneLine) {
    QStringList lines;
    for (int i = 0; i < 60; ++i) lines << entry(7000 + i);
    const TrackingTable t = tableOf(lines);
    const HitList h = buildHitList(t, findCentre(t, 6000), 6000, 2000, 1200, true);  // separator, then 60 entries
    ASSERT_EQ(h.last, 60);
    ViewOptions v;
    v.all = true;
    const auto p0 = showPage(h, 0, v);
    const auto p1 = showPage(h, 1, v);
    const auto p2 = showPage(h, 2, v);
    EXPECT_EQ(p0[26].text, p1[0].text);
    EXPECT_EQ(p2[8].text, h.lines[60]);
    EXPECT_TRUE(p2[9].text.isEmpty());
    EXPECT_EQ(p2[9].background, Background::DarkBlue);
    EXPECT_TRUE(h.pageEnabled(2));
    EXPECT_FALSE(h.pageEnabled(3));
}

TEST(TrackingFile, ReadsPadsAndHonoursTheCapacity) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/ILGSDATA.ftl";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The three lines cover a short record, one wider than the 112 columns entry() writes, and
    // both line endings. Every record must still come out at RecordLength.
    f.write("06175.00 0000-2400 short\r\n");
    f.write(QByteArray(130, 'x') + "\n");
    f.write("09410.00 0100-0200 third\r\n");
    f.close();

    TrackingTable t;
    TrackingReadResult r = readTrackingFile(path, 100, t);
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.truncated);
    EXPECT_EQ(t.LastTrackingIndex, 2);
    EXPECT_EQ(t.recordsRead(), 3);
    for (const QString& rec : t.records) EXPECT_EQ(rec.size(), RecordLength);
    // Blanks directly after the text also show that the carriage return did not stay in the
    // record.
    EXPECT_TRUE(t.records[0].startsWith("06175.00 0000-2400 short   "));

    // The same table is read into again, so its earlier records must be replaced. Lines beyond the
    // capacity are not kept but still counted, since the message needs the file's total.
    r = readTrackingFile(path, 2, t);
    EXPECT_TRUE(r.truncated);
    EXPECT_EQ(r.linesInFile, 3);
    EXPECT_EQ(t.LastTrackingIndex, 1);
    EXPECT_TRUE(trackingCapacityMessage(3, 2).contains("first 2 records"));

    // The table still holds two records here. A failed read must empty it, so that no search works
    // on the file loaded before.
    r = readTrackingFile(dir.path() + "/none.ftl", 100, t);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(t.LastTrackingIndex, -1);
    EXPECT_TRUE(t.records.isEmpty());
}

TEST(TrackingFile, CaptionAndClockText) {
    EXPECT_EQ(activeCaption("ILGSDATA.ftl", 1234), QString("Tracking mode active with ILGSDATA.ftl /  1234 records"));
    // The clock text becomes hours * 100 + minutes: 12:10 gives 1210 and 00:05 gives 5. An empty
    // text gives 0, the same as midnight.
    EXPECT_EQ(utcHhmm("21 Dec 2026  12:10"), 1210);
    EXPECT_EQ(utcHhmm("21 Dec 2026  00:05"), 5);
    EXPECT_EQ(utcHhmm(""), 0);
}

// An empty hit list says what was looked for, instead of nothing at all.
TEST(TrackingTexts, AnEmptyHitListSaysWhatWasLookedFor) {
    // The range is shown as typed but without its outer blanks. The frequency is rounded to two
    // decimals, so 9409.9988 reads 9410.00, without the leading zero of the list's lines.
    EXPECT_EQ(noHitsText(" 10", 9409.9988), QString("no station within 10 kHz of 9410.00"));
    EXPECT_EQ(noHitsText("2.5 ", 15100.0), QString("no station within 2.5 kHz of 15100.00"));
}
