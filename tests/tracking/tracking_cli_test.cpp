// lumivale-ctl's ilg2ftl and near, run as the program itself.
#include "cli/cli_e2e.h"
#include "support/file_size_limit.h"
#include "tracking/ilg_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Both tests look at this path first and skip when no executable is there, so a build without the
// program does not count as a failure.
QString ctlPath() { return e2e::binProgram(QStringLiteral("lumivale-ctl")); }

// lumivale-ctl run to its end, as the listener runs it.
using CtlRun = e2e::Run;
CtlRun ctl(const QStringList& args) { return e2e::runProgram(ctlPath(), args); }

}  // namespace

TEST(TrackingCli, ConvertsATableAndListsTheEntriesNearAFrequency) {
    if (!QFileInfo(ctlPath()).isExecutable()) GTEST_SKIP() << "lumivale-ctl not built";
    QTemporaryDir dir;
    // Six records go in and ilg2ftl reports 5. The only one whose hours are not an hhmm-hhmm span
    // is 9420 with "Daily".
    std::vector<IlgFixtureRecord> recs = {ilgRecord(9405, "0000-2400"), ilgRecord(9409.5, "1100-1300"),
                                          ilgRecord(9410, "1300-1400"), ilgRecord(9411.9, "1130-1230"),
                                          ilgRecord(9415, "0000-2400"), ilgRecord(9420, "Daily")};
    // The EU target is what turns 9409.5 red under --area 3. 9411.9 is on the air at 1200 as well,
    // but stays purple.
    recs[1].text["EU"] = "EU";
    ASSERT_TRUE(writeIlgTable(dir.path() + "/ilgsdata.dbf", recs));
    const QString ftl = dir.path() + "/ILGSDATA.ftl";

    CtlRun r = ctl({"ilg2ftl", dir.path() + "/ilgsdata.dbf", ftl});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QString("5\n"));

    // --all keeps entries that are off the air: 9410 runs 1300-1400, so at 1200 it is listed in
    // blue. The fourth line is the separator between the entries up to 9410 kHz and those above
    // it.
    r = ctl({"near", ftl, "9410", "--all", "--utc", "1200", "--area", "3", "--show", "disdir", "--lat", "5205N", "--lon",
             "0445E"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << r.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith("red\t09409.50 1100-1300 Station")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("00344 km 261"));
    EXPECT_TRUE(lines[1].startsWith("blue\t09410.00"));
    EXPECT_EQ(lines[2], QString("darkblue\t= = = = = = = = = = = = = = = = = = = = = = = = ="));
    EXPECT_TRUE(lines[3].startsWith("purple\t09411.90"));

    r = ctl({"near", ftl, "9410", "--utc", "1200", "--show", "ctry"});
    // Without --all the off-air 9410 drops out, which leaves 9409.5, the separator and 9411.9.
    EXPECT_EQ(r.out.split('\n', Qt::SkipEmptyParts).size(), 3) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(" HOL"));

    // Bad input: a clear message; exit code 1 for a file that failed, 2
    // for a command line refused.
    r = ctl({"ilg2ftl", dir.path() + "/none.dbf", ftl});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("Could not connect to database"));
    // The disdir display needs the receiver's position, so leaving out --lat and --lon is a
    // refused command line, not a failed file.
    r = ctl({"near", ftl, "9410", "--show", "disdir"});
    EXPECT_EQ(r.exitCode, 2);
    r = ctl({"near", dir.path() + "/none.ftl", "9410"});
    EXPECT_EQ(r.exitCode, 1);
}

TEST(TrackingCli, ConversionsThatCannotWriteTheWholeFileExitOneAndKeepTheOldFile) {
    if (!QFileInfo(ctlPath()).isExecutable()) GTEST_SKIP() << "lumivale-ctl not built";
    QTemporaryDir dir;
    std::vector<IlgFixtureRecord> recs(40, ilgRecord(9405, "0000-2400"));
    const QString dbf = dir.path() + "/ilgsdata.dbf";
    ASSERT_TRUE(writeIlgTable(dbf, recs));
    const QString ftl = dir.path() + "/ILGSDATA.ftl";
    const QByteArray old("the listener's tracking file\r\n");
    {
        // The inner scope closes the file, so the old content is on disk before the program runs.
        QFile f(ftl);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    QFile table(dbf);
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    // The second case names the table as its own output. Comparing all its bytes afterwards shows
    // that it was not emptied before the refusal.
    const QByteArray tableBytes = table.readAll();
    // Closed here and at the end of each round, because a QFile that is still open cannot be
    // opened again.
    table.close();

    const struct {
        const char* name;
        QString out;
        bool fullDisk;
        const char* reason;
    } cases[] = {
        {"full disk", ftl, true, "ILGSDATA.ftl"},
        {"input is output", dbf, false, "is the file read"},
    };
    for (const auto& c : cases) {
        CtlRun r;
        {
            // The limit is inherited by lumivale-ctl: its 40 lines of 114
            // bytes do not fit in 2000.
            std::optional<FileSizeLimit> full;
            // Only the full disk case creates the limit. It must exist before the program starts,
            // and it goes out of scope before the files are checked. The whole output would be 40
            // * 114 = 4560 bytes.
            if (c.fullDisk) full.emplace(2000);
            r = ctl({"ilg2ftl", dbf, c.out});
        }
        EXPECT_EQ(r.exitCode, 1) << c.name;
        EXPECT_TRUE(r.err.contains(c.reason)) << c.name << ": " << r.err.toStdString();
        QFile f(ftl);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Checked in both cases, even where the output was the table: a failed conversion leaves
        // the earlier tracking file as it was.
        EXPECT_EQ(f.readAll(), old) << c.name;
        ASSERT_TRUE(table.open(QIODevice::ReadOnly));
        EXPECT_EQ(table.readAll(), tableBytes) << c.name;
        table.close();
    }
}
