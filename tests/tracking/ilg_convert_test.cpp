// Converting ILGRadio tables into tracking files, and the dBASE reader
// underneath.
#include "common/text_file.h"
#include "tracking/dbf_table.h"
#include "tracking/ilg_convert.h"
#include "tracking/ilg_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A temporary folder for one test, removed with its contents when the object goes. A table opened
// from it should be declared after it, so that the table is destroyed first.
struct IlgFolder {
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.path() + "/" + name; }
    // Writes to one fixed name, so a second call in the same folder replaces the earlier table.
    // The checks are EXPECT because an ASSERT cannot be used in a function that returns a value.
    DbfTable table(const std::vector<IlgFixtureRecord>& records, const QStringList& omit = {}) {
        EXPECT_TRUE(writeIlgTable(path("ilgsdata.dbf"), records, omit));
        DbfTable t;
        QString error;
        EXPECT_TRUE(t.openInFolder(dir.path(), "ILGSDATA", &error)) << error.toStdString();
        return t;
    }
};

// Takes a single record through a real table file and back, so the column widths and number format
// of the fixture apply to it. The result is empty when the record is one that the conversion
// skips.
std::optional<QString> lineOf(const IlgFixtureRecord& r) {
    IlgFolder f;
    DbfTable t = f.table({r});
    return ilg::buildTrackingLine(t, 0);
}

}  // namespace

TEST(IlgConvert, LineLayoutCutsAndPadsEveryField) {
    // Station and target are longer than their columns and get cut, to 22 and 8 characters; the
    // shorter texts are padded with blanks.
    IlgFixtureRecord r = ilgRecord(6175, "0000-2400", "Radio Station With A Long Name", "HOL");
    r.text["TARGET"] = "Europe and Africa";
    r.text["LANGUAGE"] = "Dutch";
    r.text["POWER"] = "500";
    r.text["LATI"] = "5205N";
    r.text["LONGI"] = "00445E";
    const auto line = lineOf(r);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->size(), 112);
    EXPECT_TRUE(line->startsWith("06175.00 0000-2400 "));
    // Columns counted from 0: frequency 0 to 7, time 9 to 17, station 19 to 40, target 42 to 49,
    // language from 51, power from 69, latitude 77 to 81, longitude 83 to 88, area flags 90 to 98,
    // country 100 to 111. The other tests cut their pieces out by these positions.
    EXPECT_EQ(*line, "06175.00 0000-2400 Radio Station With A L Europe a Dutch" + QString(13, ' ') + "500" +
                         QString(5, ' ') + "5205N 00445E 000000000 HOL" + QString(9, ' '));
}

TEST(IlgConvert, TextsAreTakenAsTheTableHoldsThem) {
    // A time that does not begin with a digit is skipped, also when only a
    // blank stands before it.
    EXPECT_FALSE(lineOf(ilgRecord(6175, " 0000-2400")));
    // Leading blanks stay where the table has them: the latitude keeps its
    // column, a station its indent; the blanks padding the fields go.
    IlgFixtureRecord r = ilgRecord(6175, "0000-2400", "  Indented Station", "HOL");
    r.text["LATI"] = " 130S";
    r.text["LONGI"] = " 3610E";
    const auto line = lineOf(r);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->size(), 112);
    // The indented name has 18 characters, so 4 blanks fill the 22 of the column.
    EXPECT_EQ(line->mid(19, 22), "  Indented Station" + QString(4, ' '));
    // Trimming the leading blank would move the digits one column to the left, and the same holds
    // for the longitude.
    EXPECT_EQ(line->mid(77, 5), " 130S");
    EXPECT_EQ(line->mid(83, 6), " 3610E");
    EXPECT_EQ(line->mid(100, 12), "HOL" + QString(9, ' '));
}

TEST(IlgConvert, TargetFlagsMarkOnlyAreasHoldingTheirOwnCode) {
    // The flags stand in a fixed order: NA sets the first, EU the fourth and PA the ninth, which
    // is also how these fields are ordered in ilgTextFields.
    struct Case {
        std::map<QString, QString> areas;
        const char* flags;
    } cases[] = {
        {{{"EU", "EU"}}, "000100000"},
        {{{"NA", "NA"}, {"PA", "PA"}}, "100000001"},
        {{{"EU", "eu"}, {"AF", "X"}, {"ME", "EU"}}, "000000000"},  // only the exact own code counts
        {{}, "000000000"},
    };
    for (const Case& c : cases) {
        IlgFixtureRecord r = ilgRecord(9410, "0600-0700");
        // ilgRecord fills none of the area fields, so those a case does not name are stored as
        // null and give 0.
        for (const auto& [k, v] : c.areas) r.text[k] = v;
        const auto line = lineOf(r);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->mid(90, 9), QString(c.flags));
    }
}

TEST(IlgConvert, SkipsRecordsThatWouldBreakTheLayout) {
    // A time has to be exactly nine characters long and begin with a digit, and a frequency has to
    // fit "00000.00". 99999.99 just fits. 99999.999 is stored with two decimals as 100000.00 and
    // does not. A null frequency is no reason to skip: its column is left blank.
    struct Case {
        const char* what;
        std::optional<double> freq;
        std::optional<QString> utc;
        bool written;
    } cases[] = {
        {"null UTC", 6175, std::nullopt, false},
        {"UTC not starting with a digit", 6175, QString("Daily"), false},
        {"UTC of eight characters", 6175, QString("0000-240"), false},
        {"UTC of ten characters", 6175, QString("0000-24000"), false},
        {"FREQ of 100000", 100000, QString("0000-2400"), false},
        {"FREQ rounding up to 100000", 99999.999, QString("0000-2400"), false},
        {"negative FREQ", -5, QString("0000-2400"), false},
        {"largest FREQ", 99999.99, QString("0000-2400"), true},
        {"null FREQ", std::nullopt, QString("0000-2400"), true},
    };
    for (const Case& c : cases) {
        // The two arguments are placeholders; the case sets both values below, null included.
        IlgFixtureRecord r = ilgRecord(0, "");
        r.freq = c.freq;
        r.utc = c.utc;
        const auto line = lineOf(r);
        EXPECT_EQ(bool(line), c.written) << c.what;
        if (line) {
            EXPECT_EQ(line->size(), 112) << c.what;
        }
    }
}

TEST(IlgConvert, MissingValuesAndFieldsAreBlanks) {
    // Apart from the time nothing is set, and two fields are absent from the table altogether.
    // Null values and absent fields have to give the same blanks.
    IlgFixtureRecord r;
    r.utc = "1200-1300";
    IlgFolder f;
    DbfTable t = f.table({r}, {"LANGUAGE", "COUNTRY"});
    const auto line = ilg::buildTrackingLine(t, 0);
    ASSERT_TRUE(line);
    // 8 blanks for the frequency, 10 characters with the time, 72 blanks for columns 18 to 89, 9
    // flags and 13 blanks make 112. The flags are zeros and not blanks.
    EXPECT_EQ(*line, QString(8, ' ') + " 1200-1300" + QString(72, ' ') + "000000000" + QString(13, ' '));
}

TEST(IlgConvert, ConvertsInTableOrderStopsOnRequestAndReplacesTheFile) {
    IlgFolder f;
    std::vector<IlgFixtureRecord> recs;
    for (int i = 0; i < 40; ++i) recs.push_back(ilgRecord(5000 + i, "0100-0200"));
    recs[3].utc = std::nullopt;  // skipped, not counted
    recs[4].deleted = true;      // not part of the table
    DbfTable t = f.table(recs);
    const QString out = f.path("ILGSDATA.ftl");

    bool stop = false;
    int events = 0;
    QList<int> counts;
    // The hooks hold references to the locals above, which therefore have to outlive the
    // conversion.
    ilg::ConversionHooks hooks;
    hooks.processEvents = [&] { ++events; };
    hooks.stopRequested = [&] { return stop; };
    hooks.converted = [&](int n, const QString&) {
        counts << n;
        if (n == 25) stop = true;
    };
    ilg::ConversionResult r = ilg::ConvertIlgDatabase(t, out, hooks);
    EXPECT_TRUE(r.written);
    // A stopped conversion still counts as written: the lines made so far replace the file.
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.count, 25);
    // The expected 50 is 2 * 25, so neither the record without a time nor the deleted one adds to
    // it.
    EXPECT_EQ(events, 50);
    EXPECT_EQ(counts.size(), 25);
    auto lines = textfile::readLines(out).lines;
    ASSERT_EQ(lines.size(), 25);
    EXPECT_TRUE(lines[2].startsWith("05002.00"));
    EXPECT_TRUE(lines[3].startsWith("05005.00"));  // 5003 has no time, 5004 is deleted
    QFile raw(out);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // A line is 112 characters and its CR LF two bytes more, 114 together. The raw size is checked
    // because readLines gives the lines without their ends.
    EXPECT_EQ(raw.readAll().size(), 25 * 114);  // CR LF after every line

    // A second conversion of a smaller table replaces the file.
    DbfTable t2 = f.table({ilgRecord(153, "0000-2400"), ilgRecord(198, "0500-2300")});
    r = ilg::ConvertIlgDatabase(t2, out);
    EXPECT_EQ(r.count, 2);
    lines = textfile::readLines(out).lines;
    // If the new lines were added to the old file or written over its start, more than two would
    // be found here.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith("00198.00 0500-2300"));
    EXPECT_EQ(ilg::readyText(2), QString("CONVERSION READY ! ! ! Total number of records:  2"));
}

TEST(IlgConvert, FailedWriteIsReportedAndKeepsNothingHalfWritten) {
    IlgFolder f;
    DbfTable t = f.table({ilgRecord(6175, "0000-2400")});
    // The folder "missing" does not exist and the conversion is not expected to create it, so the
    // output cannot be opened.
    const auto r = ilg::ConvertIlgDatabase(t, f.path("missing/ILGSDATA.ftl"));
    EXPECT_FALSE(r.written);
    EXPECT_FALSE(r.error.isEmpty());
}

TEST(IlgConvert, OutputGoesToTheTrackingFolderWhateverItsCase) {
    QTemporaryDir dir;
    const QString data = dir.path() + "/";
    QDir(dir.path()).mkpath("zu2da");
    // The folder is found under the spelling it has on disk. No tracking file is there yet, so the
    // name is made from the table name.
    EXPECT_EQ(ilg::trackingOutputPath(data, "ILGSDATA"), data + "zu2da/ILGSDATA.ftl");
    QFile old(data + "zu2da/ilgsdata.FTL");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    // Once a file exists its own spelling is returned, which keeps a case-sensitive file system
    // from ending up with two files that differ just in case.
    EXPECT_EQ(ilg::trackingOutputPath(data, "ILGSDATA"), data + "zu2da/ilgsdata.FTL");
    EXPECT_EQ(ilg::tableName(1), QString("ILGADATA"));
    EXPECT_EQ(ilg::tableName(2), QString("ILGSDATA"));
}

TEST(DbfTable, OpensByTableNameWithoutRegardToCase) {
    IlgFolder f;
    ASSERT_TRUE(writeIlgTable(f.path("IlgAData.DBF"), {ilgRecord(153, "0000-2400", "Deutschlandfunk")}));
    DbfTable t;
    ASSERT_TRUE(t.openInFolder(f.dir.path(), "ILGADATA"));
    EXPECT_EQ(t.recordCount(), 1);
    // Field names are matched without regard to case as well.
    EXPECT_EQ(t.text(0, "station").value_or(""), QString("Deutschlandfunk"));
    EXPECT_EQ(t.number(0, "FREQ").value_or(-1), 153.0);
    // An unknown field and a row past the last record both give an empty optional, not an empty
    // text.
    EXPECT_FALSE(t.text(0, "NOSUCHFIELD"));
    EXPECT_FALSE(t.text(5, "STATION"));

    QString error;
    // The folder holds just the other table. t is still open from above, and after these failed
    // attempts it must not go on reporting the old table as open.
    EXPECT_FALSE(t.openInFolder(f.dir.path(), "ILGSDATA", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(t.openInFolder("", "ILGADATA"));
    EXPECT_FALSE(t.openInFolder(f.path("nowhere"), "ILGADATA"));
    EXPECT_FALSE(t.isOpen());
}

TEST(DbfTable, KeepsEachValueAndReadsSingleByteText) {
    IlgFolder f;
    // Single-byte codes for accented letters. The u and the r that follow are not hex digits, so
    // they end the escapes.
    IlgFixtureRecord a = ilgRecord(6175, "0000-2400", QString::fromLatin1("R\xe9union 1\xe8re"));
    IlgFixtureRecord b = ilgRecord(7000, "0100-0200", "Second");
    ASSERT_TRUE(writeIlgTable(f.path("ilgsdata.dbf"), {a, b}));
    DbfTable t;
    ASSERT_TRUE(t.openInFolder(f.dir.path(), "ILGSDATA"));
    // Values read one after the other stay what they were.
    const auto s0 = t.text(0, "STATION");
    const auto s1 = t.text(1, "STATION");
    const auto u0 = t.text(0, "UTC");
    EXPECT_EQ(s0.value_or(""), QString::fromLatin1("R\xe9union 1\xe8re"));
    EXPECT_EQ(s1.value_or(""), QString("Second"));
    EXPECT_EQ(u0.value_or(""), QString("0000-2400"));
}

TEST(DbfTable, CutOffFileGivesTheRecordsItHolds) {
    IlgFolder f;
    std::vector<IlgFixtureRecord> recs(10, ilgRecord(6175, "0000-2400"));
    ASSERT_TRUE(writeIlgTable(f.path("ilgsdata.dbf"), recs));
    QFile file(f.path("ilgsdata.dbf"));
    const qint64 size = file.size();
    // Ten records of 200 bytes lose 300, which leaves eight whole ones. The checks below ask just
    // for fewer than ten and more than none.
    ASSERT_TRUE(file.resize(size - 300));
    DbfTable t;
    ASSERT_TRUE(t.openFile(f.path("ilgsdata.dbf")));
    EXPECT_LT(t.recordCount(), 10);
    EXPECT_GT(t.recordCount(), 0);
    // The records still counted have to be complete enough to convert.
    for (int i = 0; i < t.recordCount(); ++i) EXPECT_TRUE(ilg::buildTrackingLine(t, i));

    QFile junk(f.path("junk.dbf"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // Eleven bytes are less than the 32 that a dBASE header begins with.
    junk.write("not a table");
    junk.close();
    EXPECT_FALSE(t.openFile(f.path("junk.dbf")));
}
