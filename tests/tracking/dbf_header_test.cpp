// Damaged dBASE headers and conversions that would replace a tracking file
// with nothing: each is refused with its reason, and the tracking file
// already there stays as it was.
#include "common/text_file.h"
#include "tracking/dbf_table.h"
#include "tracking/ilg_convert.h"
#include "tracking/ilg_fixture.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Writes v with its low byte first, the order in which a dBASE header keeps its two-byte numbers:
// 609 is 0x0261 and becomes 0x61, 0x02.
void put16(QByteArray& b, int at, int v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}
// The casts to quint8 matter where char is signed: a byte of 0xE8 would otherwise widen to a
// negative number and spoil the OR.
int get16(const QByteArray& b, int at) { return quint8(b[at]) | (quint8(b[at + 1]) << 8); }

// Members are initialised in this order, so dir has to stay ahead of the two paths made from it.
// The intact table's bytes are kept in good so that a case can damage a copy, and out starts with
// a known text so that a write to it shows.
struct Folder {
    QTemporaryDir dir;
    QString table = dir.filePath("ilgsdata.dbf");
    QString out = dir.filePath("ILGSDATA.ftl");
    QByteArray good;
    Folder() {
        std::vector<IlgFixtureRecord> recs;
        for (int i = 0; i < 5; ++i) recs.push_back(ilgRecord(6000 + i, "0100-0200", "Station " + QString::number(i)));
        // EXPECT and not ASSERT: a failing ASSERT returns from the function with a value
        // expression that a constructor does not allow.
        EXPECT_TRUE(writeIlgTable(table, recs));
        good = readBytes(table);
        writeBytes(out, "the listener's tracking file\r\n");
    }
};

TEST(DbfHeader, ContradictoryHeadersAreRefusedAndTheTrackingFileKept) {
    // With the fixture's 18 fields the header is 32 + 18 * 32 + 1 = 609 bytes long and a record
    // 200. Offset 8 holds the header length, offset 10 the record length. Offset 32 + 32 + 16 = 80
    // is the length byte of the second field, UTC; at 0 the widths no longer add up to the record
    // length. The flag case overwrites the first byte of the third record, at 609 + 2 * 200 =
    // 1009, and the last case the mark that ends the field list, at 608.
    const struct {
        const char* name;
        std::function<void(QByteArray&)> damage;
        const char* reason;  // in the error
    } cases[] = {
        {"record length 65535", [](QByteArray& b) { put16(b, 10, 65535); }, "record length"},
        {"header length one short", [](QByteArray& b) { put16(b, 8, get16(b, 8) - 1); }, "field list"},
        {"header length one long", [](QByteArray& b) { put16(b, 8, get16(b, 8) + 1); }, "reaches into the records"},
        {"header length 33 long", [](QByteArray& b) { put16(b, 8, get16(b, 8) + 33); }, "reaches into the records"},
        {"header length 32 short", [](QByteArray& b) { put16(b, 8, get16(b, 8) - 32); }, "field list"},
        {"header longer than the file", [](QByteArray& b) { put16(b, 8, 60000); }, "header length"},
        {"a field length of 0", [](QByteArray& b) { b[32 + 32 + 16] = 0; }, "record length"},
        {"a record without its flag", [](QByteArray& b) { b[get16(b, 8) + 2 * get16(b, 10)] = 'X'; }, "deletion flag"},
        {"no field list end", [](QByteArray& b) { b[get16(b, 8) - 1] = 'A'; }, "field list"},
    };
    for (const auto& c : cases) {
        Folder f;
        QByteArray bytes = f.good;
        c.damage(bytes);
        writeBytes(f.table, bytes);
        DbfTable t;
        QString error;
        EXPECT_FALSE(t.openFile(f.table, &error)) << c.name;
        EXPECT_TRUE(error.contains(c.reason)) << c.name << ": " << error.toStdString();
        // The message has to name the file as well as the reason.
        EXPECT_TRUE(error.contains("ilgsdata.dbf")) << c.name;
        EXPECT_FALSE(t.isOpen()) << c.name;
        EXPECT_EQ(readBytes(f.out), QByteArray("the listener's tracking file\r\n")) << c.name;
    }
}

TEST(DbfHeader, RealLayoutsAreRead) {
    // A zero byte after the field list (as some writers leave), the table
    // without its end-of-file mark, and the sample table shipped with the
    // program.
    Folder f;
    QByteArray padded = f.good;
    const int header = get16(padded, 8);
    // The byte goes in right after the field list, ahead of the first record, and the header
    // length grows with it, so the records still start where the header says. Raising the length
    // without inserting a byte is the "one long" case refused above.
    padded.insert(header, '\0');
    put16(padded, 8, header + 1);
    QByteArray noMark = f.good;
    // The check keeps the last record whole if the table was written without the mark.
    if (noMark.endsWith('\x1A')) noMark.chop(1);
    for (const QByteArray& bytes : {padded, noMark}) {
        writeBytes(f.table, bytes);
        DbfTable t;
        QString error;
        ASSERT_TRUE(t.openFile(f.table, &error)) << error.toStdString();
        EXPECT_EQ(t.recordCount(), 5);
        // The last record is read because a start that is off by one byte would shift its text
        // too, and because without the mark it ends exactly at the end of the file.
        EXPECT_EQ(t.text(4, "STATION").value_or(""), QString("Station 4"));
        EXPECT_TRUE(t.shortfallText().isEmpty());
    }
    DbfTable sample;
    QString error;
    // The folder macro has to be a string literal, since it is joined to the rest of the path at
    // compile time.
    EXPECT_TRUE(sample.openFile(QStringLiteral(LUMIVALE_SAMPLE_DIR "/ZU2DA/ilgsdata.dbf"), &error))
        << error.toStdString();
    EXPECT_EQ(sample.recordCount(), 40);
}

TEST(DbfHeader, ACutOffTableIsReadButNotConverted) {
    Folder f;
    // The records take 5 * 200 = 1000 bytes, so about 750 are left: three whole records and a part
    // that is not counted.
    writeBytes(f.table, f.good.left(f.good.size() - 250));  // the last record and a half gone
    DbfTable t;
    ASSERT_TRUE(t.openFile(f.table));
    EXPECT_EQ(t.recordCount(), 3);
    EXPECT_EQ(t.claimedCount(), 5);
    const auto r = ilg::ConvertIlgDatabase(t, f.out);
    EXPECT_FALSE(r.written);
    EXPECT_TRUE(r.error.contains("5 records")) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains("holds 3")) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains("is kept as it was")) << r.error.toStdString();
}

TEST(DbfHeader, ConversionsThatWouldLoseTheTrackingFileWriteNothing) {
    const QByteArray old("the listener's tracking file\r\n");
    // The first case leaves the table intact and differs just in the output path. Cutting 10 bytes
    // spoils the last of the 200-byte records, which leaves 4, and keeping no more than the header
    // leaves 0.
    const struct {
        const char* name;
        std::function<void(Folder&)> setUp;
        bool intoTable;  // the output named is the table itself
        const char* reason;
    } cases[] = {
        {"input is output", [](Folder&) {}, true, "same file"},
        // The header counts the records; the file holds fewer, or none.
        {"last record cut", [](Folder& f) { writeBytes(f.table, f.good.left(f.good.size() - 10)); }, false,
         "its header counts 5 records, the file holds 4"},
        {"no record left", [](Folder& f) { writeBytes(f.table, f.good.left(get16(f.good, 8))); }, false,
         "its header counts 5 records, the file holds 0"},
        {"no record converts",
         [](Folder& f) {
             // "bad" does not begin with a digit, so each of the four copies is skipped and no
             // line is left to write.
             std::vector<IlgFixtureRecord> recs(4, ilgRecord(6000, "bad"));
             ASSERT_TRUE(writeIlgTable(f.table, recs));
         },
         false, "None of the 4 records"},
        {"no UTC field", [](Folder& f) { ASSERT_TRUE(writeIlgTable(f.table, {ilgRecord(6000, "0100-0200")}, {"UTC"})); },
         false, "no field UTC"},
        {"no FREQ field", [](Folder& f) { ASSERT_TRUE(writeIlgTable(f.table, {ilgRecord(6000, "0100-0200")}, {"FREQ"})); },
         false, "no field FREQ"},
    };
    for (const auto& c : cases) {
        Folder f;
        c.setUp(f);
        // Read after setUp, which may have rewritten the table.
        const QByteArray tableBefore = readBytes(f.table);
        DbfTable t;
        // Opening succeeds in these cases, even with no record left, so the refusal has to come
        // from the conversion.
        ASSERT_TRUE(t.openFile(f.table)) << c.name;
        // The "./" spells the table's own path differently, so comparing the two paths as plain
        // text would not find that they are the same file.
        const QString out = c.intoTable ? f.dir.filePath("./ilgsdata.dbf") : f.out;
        const auto r = ilg::ConvertIlgDatabase(t, out);
        EXPECT_FALSE(r.written) << c.name;
        EXPECT_TRUE(r.error.contains(c.reason)) << c.name << ": " << r.error.toStdString();
        EXPECT_EQ(readBytes(f.out), old) << c.name;
        EXPECT_EQ(readBytes(f.table), tableBefore) << c.name;
    }
}

TEST(DbfHeader, WhatAConversionLeavesOutIsToldWithItsCount) {
    // Two records whose frequency is none (negative, beyond the column)
    // and a table without station names: converted, and told.
    Folder f;
    // A missing STATION is told in the notice, while a missing UTC or FREQ refuses the conversion.
    // 123456.00 fits the table's ten-character column but not the eight characters of the tracking
    // line.
    ASSERT_TRUE(writeIlgTable(f.table,
                              {ilgRecord(6000, "0100-0200"), ilgRecord(-5, "0100-0200"), ilgRecord(123456, "0100-0200")},
                              {"STATION"}));
    DbfTable t;
    ASSERT_TRUE(t.openFile(f.table));
    const auto r = ilg::ConvertIlgDatabase(t, f.out);
    EXPECT_TRUE(r.written) << r.error.toStdString();
    // Of the three records the one at 6000 is left; the other two are the 2 in the notice.
    EXPECT_EQ(r.count, 1);
    EXPECT_TRUE(r.notice.contains("has no field STATION")) << r.notice.toStdString();
    EXPECT_TRUE(r.notice.contains("2 records with a frequency that is not one")) << r.notice.toStdString();
}

}  // namespace
