// schedule add, list and remove: the data folder's schedule by default,
// conflicts told, the runs of the next days with their marks, and bad
// values that exit 2 and leave the file as it was.
#include "cli/cli_run.h"
#include "common/clock.h"
#include "common/text_file.h"
#include "context/data_folder.h"
#include "recording/schedule_file.h"
#include "support/qstring_print.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The tests expect 0 or 2 as exit code, so the starting -1 can't pass for either if a result is
// never filled in.
struct Ctl {
    int code = -1;
    QString out, err;
};

// GoogleTest builds a new fixture for each test, so no test sees another's clock or folder. Within
// one test the calls of ctl() share both, and what one call leaves for the next lies in the
// schedule file.
struct ScheduleCli : ::testing::Test {
    // Monday 21 December 2026, 12:00, the PC on UTC.
    SettableClock clock{QDateTime(QDate(2026, 12, 21), QTime(12, 0, 0), Qt::UTC)};
    QTemporaryDir dir;
    // Only builds the path. No file exists there until the first add, so each test that uses it
    // also begins with a missing schedule. It lies in dir and goes when the fixture does.
    QString file() const { return dir.filePath("sched.txt"); }

    // Runs the command line inside the test process, with both outputs caught as text. The offset
    // goes in front, so args may begin with another global option such as --json. A zero offset
    // keeps the program's UTC equal to the clock above whatever the PC's time zone is.
    Ctl ctl(QStringList args) {
        Ctl r;
        cli::Environment env;
        // Opening a receiver fails here, with an error text and no channel, so the schedule
        // commands have to do their work without one.
        env.open = [](const ConnectionOptions&, QString* error) -> std::unique_ptr<ByteChannel> {
            *error = QStringLiteral("no receiver in this test");
            return nullptr;
        };
        // A pointer, not a copy: after clock.set() in a test, the next ctl() sees the new time.
        env.clock = &clock;
        env.version = QStringLiteral("1");
        QTextStream out(&r.out), err(&r.err);
        r.code = cli::run(QStringList{"--utc-offset", "0"} + args, out, err, env);
        out.flush();
        err.flush();
        return r;
    }
    // Opened without the Text flag, so the \r\n line ends stay visible to the comparisons. A file
    // that can't be opened reads as empty.
    QByteArray bytes() const {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

}  // namespace

TEST_F(ScheduleCli, AddsListsWithConflictsAndRemoves) {
    // The mode is given in small letters; the file compared at the end holds it as AM. The
    // schedule's path comes last, after the options.
    Ctl r = ctl({"schedule", "add", "--start", "1900", "--end", "1930", "--days", "Mo-Fr", "--khz", "9410", "--mode",
                 "am", "--station", "BBC World Service", file()});
    EXPECT_EQ(r.code, 0) << qPrintable(r.err);
    EXPECT_EQ(r.out, "added entry 1: 9410 kHz 1900-1930 Mo-Fr BBC World Service\n");
    // Without --days the entry is daily. 1915-2000 meets 1900-1930 from 19:15 to 19:30 on
    // weekdays. The conflict is only told: the exit code stays 0 and the entry is added, as the
    // list below shows.
    r = ctl({"schedule", "add", "--start", "1915", "--end", "2000", "--khz", "6195", "--station", "VOA", file()});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.contains("conflict: 6195 kHz 1915-2000 daily VOA overlaps entry 1 (9410 kHz 1900-1930 Mo-Fr "
                               "BBC World Service)"))
        << qPrintable(r.out);
    // An end before the start means the next day. A pre-roll of 0 must be kept as 0 and not
    // replaced by the default 30, while the post-roll, not given here, does become 30.
    r = ctl({"schedule", "add", "--start", "2330", "--end", "0030", "--days", "Sa", "--khz", "5975", "--pre-roll", "0",
             "--power-off", file()});
    EXPECT_EQ(r.code, 0) << qPrintable(r.err);

    // Friday to Sunday: Mo-Fr runs on Friday only, the Saturday night run
    // belongs to Saturday though it ends on Sunday.
    clock.set(QDateTime(QDate(2026, 12, 25), QTime(12, 0, 0), Qt::UTC));
    // The three days count from the clock's own date: 25, 26 and 27 December.
    r = ctl({"schedule", "list", "--days", "3", file()});
    EXPECT_EQ(r.code, 0) << qPrintable(r.err);
    // Only the later of two overlapping runs carries the mark, and its time is entry 1's written
    // end, 19:30:00, without the 30 s post-roll. On the 26th and 27th entry 1 does not run, so the
    // same daily entry is listed without a mark.
    EXPECT_EQ(r.out,
              "2026-12-25  1900-1930      9410 kHz  BBC World Service  (entry 1)\n"
              "2026-12-25  1915-2000      6195 kHz  VOA  (entry 2)  CONFLICT: from 19:30:00, after entry 1\n"
              "2026-12-26  1915-2000      6195 kHz  VOA  (entry 2)\n"
              "2026-12-26  2330-0030      5975 kHz  (entry 3)\n"
              "2026-12-27  1915-2000      6195 kHz  VOA  (entry 2)\n");
    // One day gives two runs. The first object is entry 1, with a null conflict; the 1 looked for
    // below belongs to entry 2.
    r = ctl({"--json", "schedule", "list", "--days", "1", file()});
    EXPECT_TRUE(r.out.startsWith("{\"command\":\"schedule list\",\"conflict_with\":null,\"date\":\"2026-12-25\","
                                 "\"end\":\"1930\",\"entry\":1,\"khz\":9410,"))
        << qPrintable(r.out);
    EXPECT_TRUE(r.out.contains("\"conflict_with\":1,"));

    // An entry's number is its place in the schedule and is not stored in the file, so after this
    // the Saturday entry, until now number 3, is the second.
    r = ctl({"schedule", "remove", "2", file()});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "removed entry 2: 6195 kHz 1915-2000 daily VOA\n");
    // Compared byte for byte: the heading line, the line ends, and empty fields for what was not
    // given, such as the mode and station of the last entry.
    EXPECT_EQ(bytes(),
              "# Recording schedule: HHMM-HHMM;days;from;to;kHz;mode;filter;station;language;pre-roll s;post-roll "
              "s;options\r\n"
              "1900-1930;Mo-Fr;;;9410;AM;;BBC World Service;;30;30;\r\n"
              "2330-0030;Sa;;;5975;;;;;0;30;poweroff\r\n");
}

// One good entry goes in first, so that there is something to damage, and so that the number range
// told for remove is 1 to 1.
TEST_F(ScheduleCli, BadValuesExitTwoAndChangeNothing) {
    ASSERT_EQ(ctl({"schedule", "add", "--start", "1900", "--end", "1930", "--khz", "9410", file()}).code, 0);
    const QByteArray before = bytes();
    // err is a part of the expected message, not the whole of it.
    struct Case {
        QStringList args;
        const char* err;
    };
    // Each row breaks one rule: 1960 has minute 60, 2027 is no leap year, an end equal to the
    // start leaves no length, and a ";" in the station would split the field in the file. In the
    // last row the path added by the loop stands where add, list or remove belongs.
    const Case cases[] = {
        {{"schedule", "add", "--start", "1960", "--end", "2000", "--khz", "9410"},
         "schedule add --start takes a UTC time hhmm, 0000 to 2359"},
        {{"schedule", "add", "--start", "1900", "--end", "2000", "--khz", "9410", "--days", "irr"},
         "schedule add --days takes days as EiBi writes them"},
        {{"schedule", "add", "--start", "1900", "--end", "2000", "--khz", "40000"},
         "schedule add --khz takes a frequency in kHz from 10 to 32016"},
        {{"schedule", "add", "--start", "1900", "--end", "2000", "--khz", "9410", "--from", "2027-02-29"},
         "schedule add --from takes a date YYYY-MM-DD"},
        {{"schedule", "add", "--start", "1900", "--end", "2000", "--khz", "9410", "--from", "2027-02-01", "--to",
          "2027-01-01"},
         "is before the first date (2027-02-01)"},
        {{"schedule", "add", "--start", "1900", "--end", "1900", "--khz", "9410"}, "is the start time"},
        {{"schedule", "add", "--start", "1900", "--khz", "9410"}, "schedule add needs --start HHMM, --end HHMM"},
        {{"schedule", "add", "--start", "1900", "--end", "2000", "--khz", "9410", "--station", "A;B"}, "\";\""},
        {{"schedule", "add", "--start", "1900", "--end", "2000", "--khz", "9410", "--mode", "SSB"},
         "schedule add --mode takes a mode: AM, Syn, NFM, Data, CW, LSB or USB"},
        {{"schedule", "remove", "2"}, "schedule remove N takes an entry number from 1 to 1"},
        {{"schedule", "remove", "0"}, "schedule remove N takes a whole number from 1"},
        {{"schedule", "list", "--days", "0"}, "schedule list --days takes a whole number from 1 to 366"},
        {{"schedule"}, "schedule is followed by add, list, remove"},
    };
    for (const Case& c : cases) {
        const Ctl r = ctl(c.args + QStringList{file()});
        EXPECT_EQ(r.code, 2) << qPrintable(c.args.join(' ')) << "\n" << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.err))) << qPrintable(r.err);
        // Checked after every row against the same bytes, so a row that wrote anything is caught
        // at once.
        EXPECT_EQ(bytes(), before) << qPrintable(c.args.join(" "));
    }
}

TEST_F(ScheduleCli, TheDataFoldersScheduleByDefaultAndUnreadableLinesAreToldAndKept) {
    // No settings file: the default data folder in this test's home.
    const QString folder = datafolder::defaultDataFolder();
    // This folder lies outside dir, so the fixture does not clean it up; the end of the test does.
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "RECSCHED.TXT";
    // The second line is wrong on purpose: 1990 would be minute 90.
    ASSERT_TRUE(textfile::writeLines(path, {"1900-1930;;;;9410;;;BBC", "1900-1990;;;;9410;;;typo"}));
    // No path at the end this time, so the command has to find the data folder's schedule itself.
    Ctl r = ctl({"schedule", "add", "--start", "0600", "--end", "0700", "--khz", "6000"});
    EXPECT_EQ(r.code, 0) << qPrintable(r.err);
    EXPECT_EQ(r.out, "added entry 2: 6000 kHz 0600-0700 daily\n");
    EXPECT_TRUE(r.err.contains("line 2: \"End (UTC, hhmm)\": \"1990\" is not a time.")) << qPrintable(r.err);
    const textfile::ReadResult back = textfile::readLines(path);
    EXPECT_TRUE(back.lines.contains("1900-1990;;;;9410;;;typo"));
    EXPECT_EQ(back.lines.last(), "0600-0700;;;;6000;;;;;30;30;");
    // Left in place, the folder would be found by later tests in the same process, which share its
    // home.
    QFile::remove(path);
    QDir(folder).removeRecursively();
}
