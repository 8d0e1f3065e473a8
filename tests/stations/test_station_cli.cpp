// lumivale-ctl on-air and own-list: the real program on real files prints
// the rows the list windows show.
#include "stations/station_list.h"

#include "cli/cli_e2e.h"
#include "common/text_file.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// lumivale-ctl run to its end, as the listener runs it.
using CtlRun = e2e::Run;
CtlRun ctl(const QStringList& args) { return e2e::runProgram(e2e::binProgram(QStringLiteral("lumivale-ctl")), args); }

QString bdxLine(const QString& first, const QString& start, const QString& end, const QString& freqs) {
    return textfile::padTo(first, 17) + textfile::padTo("English", 18) + start + "-" + end + "    " + freqs;
}

}  // namespace

TEST(StationCli, OnAirPrintsTheSelectedRows) {
    if (qEnvironmentVariableIsEmpty("LUMIVALE_BIN_DIR")) GTEST_SKIP() << "LUMIVALE_BIN_DIR not set";
    QTemporaryDir dir;
    const QString path = dir.filePath("BDX1TOE.TXT");
    const QStringList lines = {bdxLine("Radio A", "1200", "1300", "9400,11750"),
                               bdxLine(".", "1100", "1200", "6000"), bdxLine("Radio B", "0000", "2400", "32017")};
    ASSERT_TRUE(textfile::writeLines(path, lines));

    stations::StationTable table;
    stations::fillTable(table, stations::ListKind::Bdxc, lines, 100);
    const CtlRun at = ctl({"on-air", path, "1200"});
    EXPECT_EQ(at.exitCode, 0) << at.err.toStdString();
    EXPECT_EQ(at.out, stations::bdxcRow(table.records[0]) + "\n" + stations::bdxcRow(table.records[2]) + "\n");

    const CtlRun all = ctl({"on-air", path, "All"});
    EXPECT_EQ(all.out.count('\n'), 3);
    EXPECT_EQ(all.out.split('\n')[1].split('\t')[0], "Radio A         ");  // the continued first field

    // A time the selection does not take is a usage error (2); a missing
    // file a failure (1).
    const CtlRun bad = ctl({"on-air", path, "0000"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains("hhmm"));
    const CtlRun missing = ctl({"on-air", dir.filePath("NONE.TXT"), "all"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("NONE.TXT"));
}

TEST(StationCli, OwnListPrintsEveryRow) {
    if (qEnvironmentVariableIsEmpty("LUMIVALE_BIN_DIR")) GTEST_SKIP() << "LUMIVALE_BIN_DIR not set";
    QTemporaryDir dir;
    const QString path = dir.filePath("OWN_A.TXT");
    const QString line = textfile::padTo("Station One", 19) + " GER USB Evening   2320        9400,6000";
    ASSERT_TRUE(textfile::writeLines(path, {line, ""}));
    const CtlRun r = ctl({"own-list", path});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList rows = r.out.split('\n');
    ASSERT_EQ(rows.size(), 3);  // two rows and the end of the last
    EXPECT_EQ(rows[0], stations::ownRow(line));
    EXPECT_EQ(rows[0].split('\t').size(), 14);
    EXPECT_EQ(rows[1], stations::ownRow(""));
}
