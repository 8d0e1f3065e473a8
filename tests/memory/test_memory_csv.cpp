// Memory channels as CSV: the columns written, a round trip that keeps every
// byte of a memory file, and imports of files other radio programs write.
#include "common/csv.h"
#include "common/text_file.h"
#include "memory/memory_csv.h"
#include "memory/memory_file.h"
#include "support/qstring_print.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A non-void helper cannot use ASSERT, so a failed read is recorded by EXPECT and the function
// still returns whatever lines it has. The caller therefore checks the count before indexing into
// them.
QStringList sampleLines() {
    const auto r = textfile::readLines(QStringLiteral(LUMIVALE_SOURCE_DIR "/data/sample/MEM/MEM_DEMO.TXT"));
    EXPECT_TRUE(r.ok) << qPrintable(r.error);
    return r.lines;
}

// A line's place in the list decides its channel; the number written at its start is not compared
// here. Lines past the table size are ignored, and channels without a line keep their
// value-initialised state.
MemoryChannels channelsOf(const QStringList& lines) {
    MemoryChannels c{};
    for (int n = 0; n < MemoryTable::Size && n < lines.size(); ++n) c[size_t(n)] = ParseMemoryFileLine(lines[n]);
    return c;
}

}  // namespace

TEST(Csv, FieldsAreQuotedOnlyWhenTheyMustBeAndReadBack) {
    // The empty last field still gets its separator, so the row ends in a comma followed by CR LF.
    // Quotes inside a field are doubled, and a line feed stays raw within the quotes.
    EXPECT_EQ(csv::row({"a", "b,c", "say \"hi\"", "two\nlines", ""}),
              QByteArray("a,\"b,c\",\"say \"\"hi\"\"\",\"two\nlines\",\r\n"));
    const struct {
        const char* text;
        QList<QStringList> rows;
        QList<int> lines;
    } cases[] = {
        {"a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}, {1, 2}},
        {"\xEF\xBB\xBF" "a,b\n\n1,2", {{"a", "b"}, {"1", "2"}}, {1, 3}},  // mark dropped, blank line skipped
        {"a\r1\r", {{"a"}, {"1"}}, {1, 2}},                              // CR alone
        {"\"x,\"\"y\"\"\",\"two\r\nlines\",z\n9", {{"x,\"y\"", "two\r\nlines", "z"}, {"9"}}, {1, 3}},
        {",\n", {{"", ""}}, {1}},
    };
    for (const auto& c : cases) {
        const csv::Table t = csv::parse(QByteArray(c.text));
        ASSERT_TRUE(t.ok) << c.text;
        // This has to be an ASSERT, because the loop below indexes the parsed rows by the expected
        // count.
        ASSERT_EQ(t.rows.size(), c.rows.size()) << c.text;
        for (int i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(t.rows[i].fields, c.rows[i]) << c.text;
            EXPECT_EQ(t.rows[i].line, c.lines[i]) << c.text;
        }
    }
    const csv::Table open = csv::parse("a,b\n1,\"2\n3,4\n");
    EXPECT_FALSE(open.ok);
    EXPECT_EQ(open.error, "a quoted field opened on line 2 is never closed");
}

TEST(MemoryCsv, FrequenciesAreMegahertzExactToTheHertz) {
    EXPECT_EQ(memcsv::megahertzText(9409.999), "9.409999");
    EXPECT_EQ(memcsv::megahertzText(32016.0), "32.016000");
    EXPECT_EQ(memcsv::megahertzText(10.0), "0.010000");
    const struct {
        const char* text;
        // Empty means the text is refused. Accepted text is rounded to the nearest hertz:
        // 9.4099995 MHz is 9409999.5 Hz and becomes 9410.0 kHz, while 9.4099994 falls to 9409.999.
        std::optional<double> kHz;
    } cases[] = {
        {"9.410000", 9410.0}, {" 9.41 ", 9410.0}, {"9.4099995", 9410.0}, {"9.4099994", 9409.999},
        {"6", 6000.0},        {".5", 500.0},      {"9,41", {}},          {"1e3", {}},
        {"-5", {}},           {"", {}},           {".", {}},             {"9.41 MHz", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(memcsv::kilohertzOfMegahertz(c.text), c.kHz) << c.text;
}

// memory file -> CSV -> memory file gives the same bytes, for the sample
// and for channels that use every field.
TEST(MemoryCsv, ARoundTripKeepsEveryByteOfTheMemoryFile) {
    QStringList lines = sampleLines();
    // The replacements below write to indexes 20 to 22, and the later comparison expects one line
    // for each of the hundred channels.
    ASSERT_EQ(lines.size(), 100);
    lines[20] = "020 5 1 128 200 1 07010.500";  // CW with a BFO byte, left out of the scan
    lines[21] = "021 6 2 127 255 0 00010.000";  // the lowest frequency, the largest shift
    lines[22] = "022 3 6 000 066 0 32016.000";  // the highest, an FM channel on filter 6
    const QByteArray text = memcsv::csvText(MemorySaveCopy(channelsOf(lines)));
    const memcsv::ImportResult back = memcsv::parseCsv(text);
    ASSERT_TRUE(back.ok) << qPrintable(back.error);
    EXPECT_EQ(back.notices().join('\n'), "");
    // Empty channels count as named as well: a row holding only a Location still speaks for its
    // channel.
    EXPECT_EQ(back.named(), 100);
    // With an empty base and nothing kept, the result can come only from the CSV. Comparing it as
    // file text covers number padding as well as values.
    EXPECT_EQ(MemoryFileLines(MemorySaveCopy(memcsv::mergeImport(back, {}, false))).join('\n'), lines.join('\n'));

    // What a spreadsheet shows.
    const QList<QByteArray> rows = text.split('\n');
    // Splitting at the line feed leaves the CR on each row. The header takes index 0, so channel n
    // is found at 1 + n.
    EXPECT_EQ(rows[0], "Location,Name,Frequency,Mode,AR7030 Filter,AR7030 PBS,AR7030 Squelch/BFO,AR7030 Scan\r");
    EXPECT_EQ(rows[1 + 5], "5,,9.650000,SAM,3,3,50,incl\r");
    EXPECT_EQ(rows[1 + 11], "11,,,,,,,\r");  // an empty channel
    // The shift byte is shown signed: 128 in the memory file becomes 128 - 256 = -128. The BFO
    // byte stays unsigned at 200, and scan flag 1 is written as excl.
    EXPECT_EQ(rows[1 + 20], "20,,7.010500,CW,1,-128,200,excl\r");
}

// The shape another radio program exports: its own header names and
// columns, a name on every channel, CR LF, modes and frequencies this
// receiver does not have, and channels beyond its hundred.
TEST(MemoryCsv, AnotherProgramsFileGivesTheRightChannelsAndTellsTheRest) {
    const QByteArray text =
        "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,Mode,TStep,Skip,"
        "Comment\r\n"
        "0,BBC WS,9.410000,,0.000000,,88.5,88.5,023,NN,AM,5.00,,\"Europe, evening\"\r\n"
        "1,WWV,10.000000,,0.000000,,88.5,88.5,023,NN,AM,5.00,S,\r\n"
        "2,2m call,145.500000,,0.600000,,88.5,88.5,023,NN,FM,12.50,,\r\n"
        "3,Marine,6.215000,,0.000000,,88.5,88.5,023,NN,USB,1.00,,\r\n"
        "4,Broadcast FM,7.1,,0,,88.5,88.5,023,NN,WFM,100.00,,\r\n"
        "7,Utility,4.625000,,0,,88.5,88.5,023,NN,NFM,5.00,,\r\n"
        "150,Far,5.000000,,0,,88.5,88.5,023,NN,AM,5.00,,\r\n"
        "x,Bad,5.000000,,0,,88.5,88.5,023,NN,AM,5.00,,\r\n";
    const memcsv::ImportResult r = memcsv::parseCsv(text);
    ASSERT_TRUE(r.ok) << qPrintable(r.error);
    // The entries are dereferenced below, so each must hold a channel first.
    ASSERT_TRUE(r.channels[0] && r.channels[1] && r.channels[3] && r.channels[7]);
    // The file has no filter column, so the filter follows from the mode: 3 for AM here, 1 for USB
    // and 4 for NFM, which is taken as the receiver's FM mode.
    EXPECT_EQ(*r.channels[0], (MemoryChannel{9410.0, 1, 3, 0, 0, 0}));
    EXPECT_EQ(*r.channels[1], (MemoryChannel{10000.0, 1, 3, 0, 0, 1}));  // Skip "S": left out of the scan
    EXPECT_EQ(*r.channels[3], (MemoryChannel{6215.0, 7, 1, 0, 0, 0}));
    EXPECT_EQ(*r.channels[7], (MemoryChannel{4625.0, 3, 4, 0, 0, 0}));
    // Channels 2 and 4 had rows that were refused, and 5 had no row. All three stay unset rather
    // than becoming empty channels, a difference that matters when merging.
    EXPECT_FALSE(r.channels[2] || r.channels[4] || r.channels[5]);
    EXPECT_EQ(r.named(), 4);
    // Row numbers count the header as row 1, so Location 0 is row 2. Names are reported only for
    // rows that were taken; the refused rows 4, 6, 8 and 9 each appear once, under their own
    // reason.
    EXPECT_EQ(r.notices().join('\n'),
              QStringList({"1 row has no frequency from 10 to 32016 kHz and was not taken: row 4",
                           "1 row has a mode the receiver does not have (AM, SAM, FM, DATA, CW, LSB, USB) and was "
                           "not taken: row 6",
                           "1 row lies beyond the 100 channels (0 to 99) and was not taken: row 8",
                           "1 row has a Location that is not a channel number and was not taken: row 9",
                           "The receiver keeps no names: the names of 4 rows are not kept (rows 2, 3, 5, 7)"})
                  .join('\n'));
}

TEST(MemoryCsv, ColumnsInAnyOrderAndChannelsByPosition) {
    // No Location: rows fill channels in order; no Mode: AM, told.
    const memcsv::ImportResult r = memcsv::parseCsv("freq,AR7030 Filter\n9.41,2\n5.975,9\n");
    ASSERT_TRUE(r.ok);
    // The short header freq is accepted for the frequency, and the filter given in the file
    // overrides the AM default of 3.
    EXPECT_EQ(*r.channels[0], (MemoryChannel{9410.0, 1, 2, 0, 0, 0}));
    EXPECT_EQ(*r.channels[1], (MemoryChannel{5975.0, 1, 3, 0, 0, 0}));  // filter 9: the default, told
    EXPECT_EQ(r.notices().join('\n'),
              "1 row has an AR7030 field outside its range; that field's default is taken: row 3\n"
              "The file has no Mode column: every channel is taken as AM");

    QByteArray many = "Mode,Frequency\n";
    // The header is row 1, so rows 2 to 101 fill channels 0 to 99 and rows 102 to 104 are left
    // over.
    for (int i = 0; i < 103; ++i) many += "LSB,7.0\n";
    const memcsv::ImportResult big = memcsv::parseCsv(many);
    EXPECT_EQ(big.named(), 100);
    EXPECT_EQ(big.beyondTable, QList<int>({102, 103, 104}));

    // In turn: no content, no frequency column, and a quote that is never closed. Each must fail
    // as a whole, with a message and no channels named.
    for (const char* bad : {"", "Location,Name\n1,x\n", "a,\"b\n"}) {
        const memcsv::ImportResult none = memcsv::parseCsv(bad);
        EXPECT_FALSE(none.ok) << bad;
        EXPECT_FALSE(none.error.isEmpty()) << bad;
        EXPECT_EQ(none.named(), 0) << bad;
    }
}

TEST(MemoryCsv, ChannelsTheFileDoesNotNameAreEmptiedOrKept) {
    MemoryChannels base{};
    base[1] = {6070.0, 1, 3, 0, 0, 0};
    base[2] = {7300.0, 1, 3, 0, 0, 0};
    const memcsv::ImportResult r = memcsv::parseCsv("Location,Frequency,Mode\n2,9.41,USB\n3,,\n");
    ASSERT_TRUE(r.ok);
    // The flag matters only for channels without a row: channel 1 keeps 6070 kHz here and is
    // emptied when the flag is false below. Channel 2 has a row, so its 7300 kHz is replaced
    // either way.
    const MemoryChannels kept = memcsv::mergeImport(r, base, true);
    EXPECT_EQ(kept[1], base[1]);
    EXPECT_EQ(kept[2], (MemoryChannel{9410.0, 7, 1, 0, 0, 0}));
    EXPECT_EQ(kept[3], MemoryChannel{});  // named as empty
    EXPECT_EQ(memcsv::mergeImport(r, base, false)[1], MemoryChannel{});
}

TEST(MemoryCsv, OnlyRegularFilesOfASaneSizeAreRead) {
    QTemporaryDir dir;
    EXPECT_FALSE(memcsv::readCsvFile(dir.path()).ok);
    EXPECT_FALSE(memcsv::readCsvFile(dir.filePath("none.csv")).ok);
    QFile big(dir.filePath("big.csv"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Resizing gives the file its length without writing any content; only the size counts here.
    ASSERT_TRUE(big.resize(5 * 1024 * 1024));
    big.close();
    const memcsv::ImportResult r = memcsv::readCsvFile(big.fileName());
    EXPECT_FALSE(r.ok);
    // A file without usable columns is refused too, so the message is checked to show that size
    // was the reason.
    EXPECT_TRUE(r.error.contains("larger than")) << qPrintable(r.error);
}
