// Station lists: records, continuation rules, frequency cells, the UTC
// selection, grid rows, and the two loaders with their messages.
#include "stations/station_list.h"

#include "common/text_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace stations;

namespace {

// A BDXC line from its parts, at their positions.
QString bdxLine(const QString& first, const QString& second, const QString& start, const QString& end,
                const QString& freqs) {
    // Positions count from 1: first field 1 to 17, second 18 to 35, start 36 to 39, dash 40, end
    // 41 to 44, four spaces, then frequencies from 49. A record of 100 characters therefore holds
    // 52 characters of frequencies.
    return textfile::padTo(first, 17) + textfile::padTo(second, 18) + textfile::padTo(start, 4) + "-" +
           textfile::padTo(end, 4) + "    " + freqs;
}

// An own line from its parts.
QString ownLine(const QString& a, const QString& b, const QString& c, const QString& d, const QString& code,
                const QString& freqs) {
    // The four text fields start at positions 1, 21, 25 and 29, each followed by one space; the
    // code is at 39 to 42 and the frequencies start at 51.
    return textfile::padTo(a, 19) + " " + textfile::padTo(b, 3) + " " + textfile::padTo(c, 3) + " " +
           textfile::padTo(d, 9) + " " + textfile::padTo(code, 4) + "        " + freqs;
}

// Empty cells are kept by split, so the size of the result checks the full column count.
QStringList cells(const QString& row) { return row.split('\t'); }

// The folder is removed with this object, so it must outlive the loads that read from it.
struct ListFile {
    QTemporaryDir dir;
    // The slash is needed because the file name is appended directly.
    QString folder() const { return dir.path() + "/"; }
    LoadRequest write(const QString& name, const QStringList& lines, int capacity = 1000,
                      const QString& utc = "21 Dec 2026  12:34") {
        // EXPECT and not ASSERT, since ASSERT can only be used in a function that returns void.
        EXPECT_TRUE(textfile::writeLines(folder() + name, lines));
        return {folder(), name, capacity, utc};
    }
};

}  // namespace

// Three characters get 97 spaces. The long line has 110 characters and loses everything after the
// hundredth, here both frequencies.
TEST(Records, CutAndPaddedTo100) {
    EXPECT_EQ(makeRecord("abc"), "abc" + QString(97, ' '));
    const QString longLine = QString(100, 'x') + ",9400,5000";
    EXPECT_EQ(makeRecord(longLine), QString(100, 'x'));
}

// A lone dot in either text field takes that field from the record above, each field on its own.
// The times and frequencies always come from the line itself.
TEST(Continuation, MarksCopyFieldsOfTheExpandedLineAbove) {
    const QStringList lines = {
        bdxLine("Radio Alpha", "English", "1200", "1300", "9400"),
        bdxLine(".", "French", "1300", "1400", "9410"),
        bdxLine(".", ".", "1400", "1500", "9420"),
        bdxLine("Radio Beta", ".", "1500", "1600", "9430"),
    };
    StationTable t;
    fillTable(t, ListKind::Bdxc, lines, 100);
    ASSERT_EQ(t.count(), 4);
    // 35 characters cover both text fields, 17 and 18 wide.
    EXPECT_EQ(t.records[1].left(35), textfile::padTo("Radio Alpha", 17) + textfile::padTo("French", 18));
    // A chain repeats the fields of the last full line.
    EXPECT_EQ(t.records[2].left(35), t.records[1].left(35));
    EXPECT_EQ(t.records[2].mid(35, 9), "1400-1500");
    // The raw line above has only a dot in its second field. French arrives here because that line
    // was already expanded from the one before it.
    EXPECT_EQ(t.records[3].left(35), textfile::padTo("Radio Beta", 17) + textfile::padTo("French", 18));
    for (const QString& r : t.records) EXPECT_EQ(r.size(), 100);
}

// With no record above, the dots turn into spaces and do not stay in the text; the times are
// untouched.
TEST(Continuation, MarksOnTheFirstLineCopyBlanks) {
    StationTable t;
    fillTable(t, ListKind::Bdxc, {bdxLine(".", ".", "0100", "0200", "6000")}, 10);
    ASSERT_EQ(t.count(), 1);
    EXPECT_EQ(t.records[0].left(35), QString(35, ' '));
    EXPECT_EQ(t.records[0].mid(35, 9), "0100-0200");
}

// In this kind of list a dot is ordinary text and stays in the record.
TEST(Continuation, OwnListsHaveNone) {
    StationTable t;
    fillTable(t, ListKind::Own, {ownLine("A", "b", "c", "d", "1210", "9400"), ownLine(".", "x", "y", "z", "", "")},
              10);
    EXPECT_EQ(t.records[1].left(1), ".");
}

// Five lines with room for three keep a, b and c and count two as left out. The second fill
// replaces both the records and the count, so nothing carries over from the first.
TEST(Capacity, LinesBeyondItAreLeftOutAndCounted) {
    StationTable t;
    fillTable(t, ListKind::Own, {"a", "b", "c", "d", "e"}, 3);
    EXPECT_EQ(t.count(), 3);
    EXPECT_EQ(t.leftOut, 2);
    fillTable(t, ListKind::Own, {"a"}, 3);  // a new load starts again
    EXPECT_EQ(t.leftOut, 0);
    EXPECT_EQ(t.count(), 1);
}

TEST(FrequencyList, CellsFromTheList) {
    // A value fills its cell right-aligned to five characters. Five spaces mark a cell whose value
    // was missing or out of range, while an empty string marks a cell the list never reached; even
    // an empty list reaches the first one. In the case with spaces, 9400 9500 is read as 94009500,
    // which is above 32016 and so blank, and 9 400 is read as 9400.
    const struct {
        const char* list;
        std::array<const char*, 8> cells;
    } cases[] = {
        {"9400,11750", {" 9400", "11750", "", "", "", "", "", ""}},
        // 32017 and 9 are out of range; 32016 and 10 are shown.
        {"32017,9,32016,10", {"     ", "     ", "32016", "   10", "", "", "", ""}},
        // Nine values: the 8th and 9th go to cell 8, the last one stays.
        {"1001,1002,1003,1004,1005,1006,1007,1008,1009",
         {" 1001", " 1002", " 1003", " 1004", " 1005", " 1006", " 1007", " 1009"}},
        // Two commas give 5 spaces; letters and slashes are skipped.
        {"6000,,7000kHz/x", {" 6000", "     ", " 7000", "", "", "", "", ""}},
        // Values separated only by a space run together; a space inside
        // digits is lost.
        {"9400 9500,9 400", {"     ", " 9400", "", "", "", "", "", ""}},
        // A decimal point is kept; a longer value stays as it is.
        {"9400.5,  15.25", {"9400.5", "15.25", "", "", "", "", "", ""}},
        {"", {"     ", "", "", "", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        const FrequencyCells got = parseFrequencyList(QString::fromLatin1(c.list));
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(got[size_t(i)], QString::fromLatin1(c.cells[size_t(i)])) << c.list << " cell " << i + 1;
    }
}

TEST(FrequencyList, TrailingSpacesOfTheFieldEndTheLastValue) {
    // The field runs to position 100: a four-digit value followed by the
    // field's spaces gives one space and the four digits.
    const QString row = bdxcRow(bdxLine("X", "Y", "0000", "2400", "6000"));
    // Cells 0 to 2 hold the two text fields and the time span, so the first frequency is at index
    // 3.
    EXPECT_EQ(cells(row)[3], " 6000");
}

// The row is two text fields, the time span, seven frequencies and one closing value that does not
// stand in the line. Each text field loses its last position, 17 and 35, which keeps the columns
// apart in the file.
TEST(Rows, BdxcRowHasElevenCells) {
    const QString line = bdxLine("Radio Alpha Long Name", "English to Europe x", "1200", "1300",
                                 "1001,1002,1003,1004,1005,1006,1007,1008,1009");
    const QStringList c = cells(bdxcRow(line));
    ASSERT_EQ(c.size(), 11);
    EXPECT_EQ(c[0], "Radio Alpha Long");  // positions 1 to 16
    EXPECT_EQ(c[1], "English to Europe");  // positions 18 to 34
    EXPECT_EQ(c[2], "1200-1300");
    EXPECT_EQ(c[3], " 1001");
    EXPECT_EQ(c[9], " 1007");  // cell 8 is not shown
    EXPECT_EQ(c[10], "1210");
}

// Four text fields, eight frequencies, one empty cell and the code make fourteen. Unlike the BDXC
// row, this one shows cell 8, so the ninth value replacing the eighth is visible here.
TEST(Rows, OwnRowHasFourteenCells) {
    const QString line = ownLine("Deutsche Welle Test", "GER", "USB", "Evening", "3125",
                                 "1001,1002,1003,1004,1005,1006,1007,1008,1009");
    const QStringList c = cells(ownRow(line));
    ASSERT_EQ(c.size(), 14);
    EXPECT_EQ(c[0], "Deutsche Welle Test");
    EXPECT_EQ(c[1], "GER");
    EXPECT_EQ(c[2], "USB");
    EXPECT_EQ(c[3], "Evening  ");
    EXPECT_EQ(c[4], " 1001");
    EXPECT_EQ(c[10], " 1007");
    EXPECT_EQ(c[11], " 1009");  // cell 8 holds the ninth
    EXPECT_EQ(c[12], "");
    EXPECT_EQ(c[13], "3125");
}

// Tabs separate the cells of a row, so one inside a field would add a column. Each is replaced by
// a single space, which also leaves the later positions where they were.
TEST(Rows, ATabInAFieldDoesNotShiftTheCells) {
    const QStringList b = cells(bdxcRow(bdxLine("Radio\tA", "Eng\tlish", "1200", "1300", "9400")));
    ASSERT_EQ(b.size(), 11);
    EXPECT_EQ(b[0], "Radio A         ");
    EXPECT_EQ(b[3], " 9400");
    EXPECT_EQ(b[10], "1210");
    const QStringList o = cells(ownRow(ownLine("One\tTwo", "a\tb", "c", "d", "1\t10", "9400")));
    ASSERT_EQ(o.size(), 14);
    EXPECT_EQ(o[0], "One Two            ");
    EXPECT_EQ(o[13], "1 10");
}

// The 48 characters before the frequencies, 47 spaces and the five of "9400," make exactly 100.
// The comma that remains still opens a second value, which is why cell 4 has five spaces and cell
// 5 is empty.
TEST(Rows, LineOver100CharactersLosesItsTail) {
    const QString line = bdxLine("X", "Y", "0100", "0200", QString(47, ' ') + "9400,") + "5000";
    ASSERT_EQ(line.size(), 104);
    const QStringList c = cells(bdxcRow(line));
    EXPECT_EQ(c[3], " 9400");
    EXPECT_EQ(c[4], "     ");  // "9400," ends at position 100: 5000 is lost
    EXPECT_EQ(c[5], "");
}

// A time needs exactly four digits from 0001 to 2400, so midnight is accepted as 2400 but not as
// 0000. The word all is taken in any case.
TEST(Selection, AnswersAndTheirMeaning) {
    const struct {
        const char* answer;
        Selection::Kind kind;
    } cases[] = {
        {"1200", Selection::Time}, {"2400", Selection::Time}, {"0001", Selection::Time},
        {"0000", Selection::Unusable}, {"2401", Selection::Unusable}, {"120", Selection::Unusable},
        {"12000", Selection::Unusable}, {"", Selection::Unusable}, {"all", Selection::All},
        {"ALL", Selection::All}, {"aLl", Selection::All}, {"word", Selection::Unusable},
    };
    for (const auto& c : cases) EXPECT_EQ(parseSelection(c.answer).kind, c.kind) << c.answer;
}

// A record is on air when start <= time < end, with no wrap at midnight. For 2300-0100, 2330 is
// past the start but not before 0100, and 0030 is before the end but not past 2300.
TEST(Selection, EndTimeIsExclusiveAndMidnightSpansMatchNothing) {
    const QString a = makeRecord(bdxLine("A", "x", "1200", "1300", "9400"));
    const QString b = makeRecord(bdxLine("B", "x", "1100", "1200", "9500"));
    const QString night = makeRecord(bdxLine("C", "x", "2300", "0100", "6000"));
    EXPECT_TRUE(isOnAir(a, "1200"));
    EXPECT_FALSE(isOnAir(b, "1200"));
    EXPECT_FALSE(isOnAir(night, "2330"));
    EXPECT_FALSE(isOnAir(night, "0030"));

    StationTable t;
    fillTable(t, ListKind::Bdxc, {a, b, night}, 10);
    const auto at1200 = selectBdxcRows(t, parseSelection("1200"));
    ASSERT_TRUE(at1200.has_value());
    ASSERT_EQ(at1200->size(), 1);
    EXPECT_TRUE(at1200->at(0).startsWith("A"));
    // All skips the time test, so the span across midnight is listed too.
    EXPECT_EQ(selectBdxcRows(t, parseSelection("ALL"))->size(), 3);
    // An unusable answer gives no value at all, which differs from an empty list, the result when
    // no record matches.
    EXPECT_FALSE(selectBdxcRows(t, parseSelection("0000")).has_value());
}

TEST(SelectionBox, TitlePromptAndDefault) {
    EXPECT_EQ(selectionTitle(), "Selection Criterium");
    EXPECT_EQ(selectionPrompt(),
              "Enter time in UTC (Format: hhmm).\nTo enter current time in UTC just press enter\n"
              "Enter 'all' to get all records in the file");
    // The default is the clock part of the time text without its colon, in the form a selection
    // accepts. An empty time text gives an empty default, which parseSelection finds unusable.
    EXPECT_EQ(selectionDefault("21 Dec 2026  09:05"), "0905");
    EXPECT_EQ(selectionDefault(""), "");
}

TEST(LoadBdxcList, SelectionGivesTheRowsAndTheBoxIsShown) {
    ListFile f;
    const auto req = f.write("BDX1TOE.TXT", {bdxLine("A", "x", "1200", "1300", "9400"),
                                             bdxLine(".", "y", "1100", "1200", "9500")});
    StationTable t;
    QueuedPrompter p;
    QList<bool> busy;
    // The default 1234 comes from the request's time text. It lies within 1200-1300 but after
    // 1100-1200, so one row is returned while the table holds both records.
    const auto rows = LoadBdxcList(req, t, p, [&](bool b) { busy << b; });  // no answer: the default
    ASSERT_EQ(p.prompts.size(), 1);
    EXPECT_TRUE(p.last().isInput);
    EXPECT_EQ(p.last().title, "Selection Criterium");
    EXPECT_EQ(p.last().defaultText, "1234");
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(rows->size(), 1);
    EXPECT_EQ(t.count(), 2);
    // Work is reported in two spells, each closed by false, so the caller is not left busy on
    // return.
    EXPECT_EQ(busy, QList<bool>({true, false, true, false}));

    p.answerInput(std::nullopt);  // Cancel: the grid stays, the table holds the file
    EXPECT_FALSE(LoadBdxcList(req, t, p).has_value());
    EXPECT_EQ(t.count(), 2);
    p.answerInput(QString("All"));
    EXPECT_EQ(LoadBdxcList(req, t, p)->size(), 2);
}

// The old record shows that the table is really cleared. The result is an empty list and not a
// missing one, so the caller empties its grid where a cancelled load would leave it alone.
TEST(LoadBdxcList, EmptyFileTellsAndEmptiesTheGrid) {
    ListFile f;
    const auto req = f.write("BDX2TOE.TXT", {});
    StationTable t;
    fillTable(t, ListKind::Bdxc, {"old"}, 10);
    QueuedPrompter p;
    const auto rows = LoadBdxcList(req, t, p);
    ASSERT_TRUE(rows.has_value());
    EXPECT_TRUE(rows->isEmpty());
    EXPECT_EQ(t.count(), 0);
    ASSERT_EQ(p.prompts.size(), 1);  // no selection box
    EXPECT_FALSE(p.last().isInput);
    EXPECT_EQ(p.last().title, "Load BDXC List");
    EXPECT_TRUE(p.last().text.contains("holds no lines"));
}

// Seven lines with room for five leave out two. The notice comes before the selection box, and the
// queued answer still goes to the box because the notice takes no input. All then selects from the
// five loaded records only.
TEST(LoadBdxcList, OverCapacityLoadsUpToItAndTells) {
    ListFile f;
    QStringList lines;
    for (int i = 0; i < 7; ++i) lines << bdxLine(QString("S%1").arg(i), "x", "0000", "2400", "9400");
    const auto req = f.write("ADX1TOW.TXT", lines, 5);
    StationTable t;
    QueuedPrompter p;
    p.answerInput(QString("all"));
    const auto rows = LoadBdxcList(req, t, p);
    ASSERT_EQ(p.prompts.size(), 2);
    EXPECT_EQ(p.prompts[0].text.count("\n"), 1);
    EXPECT_TRUE(p.prompts[0].text.contains("The last 2 lines were left out."));
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(rows->size(), 5);
    EXPECT_EQ(t.count(), 5);
}

// No file was written in this folder. The load ends with one warning and no selection box, so the
// empty time text is of no consequence.
TEST(LoadBdxcList, UnreadableFileTellsWhy) {
    ListFile f;
    StationTable t;
    QueuedPrompter p;
    EXPECT_FALSE(LoadBdxcList({f.folder(), "BDX9TOE.TXT", 100, ""}, t, p).has_value());
    ASSERT_EQ(p.prompts.size(), 1);
    EXPECT_EQ(p.last().icon, PromptIcon::Warning);
    EXPECT_TRUE(p.last().text.contains("BDX9TOE.TXT"));
}

// An own list has no time selection, so every line gives a row. The frequency 32017 is out of
// range and blanks its cell, at index 4, but does not drop the row.
TEST(LoadOwnList, AllRowsNoQuestion) {
    ListFile f;
    const auto req = f.write("OWN_A.TXT", {ownLine("One", "a", "b", "c", "2320", "6000"),
                                           ownLine("Two", "a", "b", "c", "", "32017")});
    StationTable t;
    QueuedPrompter p;
    const auto rows = LoadOwnList(req, t, p);
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 2);
    EXPECT_TRUE(p.prompts.isEmpty());
    EXPECT_EQ(cells(rows->at(0))[13], "2320");
    EXPECT_EQ(cells(rows->at(1))[4], "     ");
}

TEST(LoadLists, AUtf8FileWithItsMarkIsReadInCharactersWithoutTheMark) {
    // The same list saved in the code page and by an editor as UTF-8 with
    // the byte-order mark gives the same rows; without the mark, UTF-8 bytes
    // are single-byte characters as always.
    const QString station = QString::fromUtf8("R\xC3\xA9union 1\xC3\xA8re");
    // Fields are padded in characters. Each of the two accented letters takes two bytes in UTF-8,
    // so reading this line byte by byte would push the later fields two positions to the right.
    const QStringList own{ownLine(station, "FRA", "AFR", "0400-0500", "RFI", "6175,7315"),
                          ownLine("Second", "HOL", "EUR", "1200-1300", "RNW", "9895")};
    const QStringList bdx{bdxLine(station, "x", "0000", "2400", "9400"), bdxLine("Other", "y", "1200", "1300", "6070")};
    const struct {
        const char* name;
        QStringList lines;
        bool bdxc;
    } cases[] = {{"own", own, false}, {"bdxc", bdx, true}};
    for (const auto& c : cases) {
        ListFile f;
        const auto plain = f.write("PLAIN.TXT", c.lines);
        QByteArray utf8("\xEF\xBB\xBF");
        // The bytes are written by hand, line ends included, so that the file holds UTF-8 whatever
        // encoding writeLines uses.
        for (const QString& l : c.lines) utf8 += l.toUtf8() + "\r\n";
        QFile file(f.folder() + "MARKED.TXT");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(utf8);
        file.close();
        // Only the name differs, so both loads share the folder, capacity and time text.
        LoadRequest marked = plain;
        marked.fileName = "MARKED.TXT";
        // Each load gets its own table and prompter, so nothing passes from one to the other. The
        // queued answer is for the BDXC selection box; the own loader asks nothing and leaves it
        // unused.
        auto load = [&](const LoadRequest& r) {
            StationTable t;
            QueuedPrompter p;
            p.answerInput(QString("all"));
            const auto rows = c.bdxc ? LoadBdxcList(r, t, p) : LoadOwnList(r, t, p);
            // The placeholder row keeps a failed load distinct from one that gave no rows.
            return std::make_pair(rows.value_or(QStringList{"<none>"}), t.records);
        };
        const auto a = load(plain);
        const auto b = load(marked);
        EXPECT_EQ(a.first, b.first) << c.name;
        EXPECT_EQ(a.second, b.second) << c.name;
        // Two loads that both failed would also compare equal, so this checks that records exist;
        // it must also come before the access to the first one.
        ASSERT_FALSE(b.second.empty()) << c.name;
        EXPECT_TRUE(b.second[0].startsWith(station)) << c.name;
    }
    // A mark-less UTF-8 file stays single-byte.
    ListFile f;
    // This call only supplies the request; opening the file for writing below empties it before
    // the raw bytes go in.
    auto req = f.write("RAW.TXT", {});
    QFile raw(f.folder() + "RAW.TXT");
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
    raw.write(own[0].toUtf8() + "\r\n");
    raw.close();
    StationTable t;
    QueuedPrompter p;
    ASSERT_TRUE(LoadOwnList(req, t, p));
    // fromLatin1 makes one character of each byte, so the accented letter is expected as two
    // characters, C3 and A9.
    EXPECT_TRUE(t.records[0].startsWith(QString::fromLatin1("R\xC3\xA9union")));
}
