// The recording schedule's core: the run rule as one table, the checks
// that name their box, the schedule file (bad lines told with their
// number and kept), and the plan with its conflicts.
#include "recording/schedule_file.h"
#include "recording/schedule_plan.h"

#include "common/text_file.h"

#include <QFile>
#include <QTemporaryDir>
#include "support/qstring_print.h"

#include <gtest/gtest.h>

using namespace recsched;

namespace {

// Builds an entry through the same text checks the tests below examine. A refused text marks the
// test as failed with the message and returns a default entry, so a wrong helper call shows up as
// its own failure and not as a crash.
ScheduleEntry entry(const QString& start, const QString& end, const QString& days = {}, const QString& from = {},
                    const QString& to = {}, const QString& kHz = "9410", const QString& station = "BBC") {
    EntryTexts t;
    t.start = start;
    t.end = end;
    t.days = days;
    t.from = from;
    t.to = to;
    t.kHz = kHz;
    t.station = station;
    auto r = entryFromTexts(t);
    if (auto* p = std::get_if<EntryProblem>(&r)) ADD_FAILURE() << p->message.toStdString();
    return std::get_if<ScheduleEntry>(&r) ? std::get<ScheduleEntry>(r) : ScheduleEntry{};
}

QDate date(const char* d) { return QDate::fromString(QString::fromLatin1(d), QStringLiteral("yyyy-MM-dd")); }
QDateTime utc(const char* d, int h, int m, int s = 0) { return QDateTime(date(d), QTime(h, m, s), Qt::UTC); }

}  // namespace

TEST(ScheduleRunRule, RunsOnTheDayItStartsAsATable) {
    // Rows that do not run leave both times empty, since the loop stops after the yes-or-no check
    // for them.
    struct Case {
        const char* start;
        const char* end;
        const char* days;
        const char* from;
        const char* to;
        const char* day;  // the UTC day asked about
        bool runs;
        const char* recordStart;  // the broadcast's UTC start that day
        const char* recordEnd;
    };
    // Days given as digits count from Monday as 1: 1245 leaves out 3, so Wednesday 2026-12-23 does
    // not run and Thursday 2026-12-24 does. An end of 2400 is midnight at the start of the next
    // day.
    const Case cases[] = {
        // Every day; 2026-12-21 is a Monday.
        {"1900", "1930", "", "", "", "2026-12-21", true, "2026-12-21 19:00", "2026-12-21 19:30"},
        {"1900", "1930", "Mo-Fr", "", "", "2026-12-26", false, "", ""},  // Saturday
        {"1900", "1930", "Mo-Fr", "", "", "2026-12-25", true, "2026-12-25 19:00", "2026-12-25 19:30"},
        {"1900", "1930", "1245", "", "", "2026-12-23", false, "", ""},  // Wednesday
        {"1900", "1930", "1245", "", "", "2026-12-24", true, "2026-12-24 19:00", "2026-12-24 19:30"},
        // Sa-Mo wraps past Sunday.
        {"1900", "1930", "Sa-Mo", "", "", "2026-12-21", true, "2026-12-21 19:00", "2026-12-21 19:30"},
        {"1900", "1930", "Sa-Mo", "", "", "2026-12-22", false, "", ""},
        // Past midnight: the run belongs to the day it starts on, so a
        // Saturday 2300-0100 runs into Sunday and nothing starts on Sunday.
        {"2300", "0100", "Sa", "", "", "2026-12-26", true, "2026-12-26 23:00", "2026-12-27 01:00"},
        {"2300", "0100", "Sa", "", "", "2026-12-27", false, "", ""},
        {"0000", "2400", "", "", "", "2026-12-21", true, "2026-12-21 00:00", "2026-12-22 00:00"},
        // Date ranges, both ends included; the last day's run may end the next day.
        {"2330", "0030", "", "2026-12-20", "2026-12-31", "2026-12-31", true, "2026-12-31 23:30", "2027-01-01 00:30"},
        {"2330", "0030", "", "2026-12-20", "2026-12-31", "2027-01-01", false, "", ""},
        {"1200", "1300", "", "2026-12-20", "", "2026-12-19", false, "", ""},
        {"1200", "1300", "", "", "2026-12-20", "2026-12-20", true, "2026-12-20 12:00", "2026-12-20 13:00"},
        // Leap days: 2028-02-29 is a Tuesday.
        {"0600", "0700", "Tu", "2028-02-29", "2028-02-29", "2028-02-29", true, "2028-02-29 06:00", "2028-02-29 07:00"},
        {"2350", "0010", "", "", "", "2028-02-28", true, "2028-02-28 23:50", "2028-02-29 00:10"},
        {"2350", "0010", "", "", "", "2027-02-28", true, "2027-02-28 23:50", "2027-03-01 00:10"},
    };
    for (const Case& c : cases) {
        const ScheduleEntry e = entry(c.start, c.end, c.days, c.from, c.to);
        const QDate day = date(c.day);
        // Names the row in every failure message, as all rows share the same three checks.
        SCOPED_TRACE(QStringLiteral("%1-%2 %3 on %4").arg(c.start, c.end, c.days, c.day).toStdString());
        EXPECT_EQ(runsOn(e, day), c.runs);
        if (!c.runs) continue;
        // These are the broadcast's times without the rolls: the first row gives 19:00, although
        // the default pre-roll of 30 s would start its recording at 18:59:30.
        EXPECT_EQ(runStart(e, day).toString("yyyy-MM-dd hh:mm"), c.recordStart);
        EXPECT_EQ(runEnd(e, day).toString("yyyy-MM-dd hh:mm"), c.recordEnd);
    }
}

TEST(ScheduleEntryChecks, RefuseABadBoxByName) {
    // Each row spoils one thing and expects the box that is blamed. The last field is only a part
    // of the message, so the rest of the wording may change without breaking the table.
    struct Case {
        EntryTexts t;
        EntryProblem::Box box;
        const char* named;
    };
    // Fills the four boxes that most rows vary; the rest stay empty, which is accepted. Rows that
    // spoil another box set it afterwards.
    auto texts = [](QString start, QString end, QString days, QString kHz) {
        EntryTexts t;
        t.start = start;
        t.end = end;
        t.days = days;
        t.kHz = kHz;
        return t;
    };
    EntryTexts badFrom = texts("1900", "1930", "", "9410");
    // Well formed, but February has no 30th, so the form alone is not enough.
    badFrom.from = "2026-02-30";
    EntryTexts backwards = texts("1900", "1930", "", "9410");
    // Each date is valid by itself, so the problem belongs to the pair and is reported as Dates,
    // not as From or To.
    backwards.from = "2026-12-20";
    backwards.to = "2026-12-01";
    EntryTexts badMode = texts("1900", "1930", "", "9410");
    badMode.mode = "SSB";
    EntryTexts badStation = texts("1900", "1930", "", "9410");
    // A semicolon separates the fields of a line in the schedule file, so one inside a station
    // name would shift the fields after it.
    badStation.station = "BBC; WS";
    EntryTexts badRoll = texts("1900", "1930", "", "9410");
    badRoll.preRoll = "601";
    // 2400 is refused as a start, yet the good entry further down uses it as an end. A decimal
    // comma, as in 9410,5, is refused, while 6185.5 passes.
    const Case cases[] = {
        {texts("2400", "0100", "", "9410"), EntryProblem::Start, "\"Start (UTC, hhmm)\": \"2400\""},
        {texts("19:00", "1930", "", "9410"), EntryProblem::Start, "\"Start (UTC, hhmm)\""},
        {texts("1900", "1960", "", "9410"), EntryProblem::End, "\"End (UTC, hhmm)\": \"1960\""},
        {texts("1900", "1900", "", "9410"), EntryProblem::End, "is the start time"},
        {texts("1900", "1930", "irr", "9410"), EntryProblem::Days, "\"Days\": \"irr\" is not a day rule"},
        {texts("1900", "1930", "Mo-Xx", "9410"), EntryProblem::Days, "\"Days\""},
        {texts("1900", "1930", "", "5"), EntryProblem::KHz, "\"Frequency (kHz)\": \"5\""},
        {texts("1900", "1930", "", "9410,5"), EntryProblem::KHz, "\"Frequency (kHz)\""},
        {texts("1900", "1930", "", "40000"), EntryProblem::KHz, "from 10 to 32016"},
        {badFrom, EntryProblem::From, "\"From (yyyy-mm-dd)\": \"2026-02-30\""},
        {backwards, EntryProblem::Dates, "is before the first date (2026-12-20)"},
        {badMode, EntryProblem::Mode, "\"Mode\": \"SSB\""},
        {badStation, EntryProblem::Station, "\";\""},
        {badRoll, EntryProblem::PreRoll, "\"Pre-roll (s)\": \"601\""},
    };
    for (const Case& c : cases) {
        const auto r = entryFromTexts(c.t);
        const auto* p = std::get_if<EntryProblem>(&r);
        // Must be an ASSERT, because the pointer is null when a bad text was accepted and the next
        // lines read through it.
        ASSERT_NE(p, nullptr) << c.named;
        EXPECT_EQ(p->box, c.box) << p->message.toStdString();
        EXPECT_TRUE(p->message.contains(QString::fromUtf8(c.named))) << p->message.toStdString();
    }
    // The good forms: modes by name in any case, EiBi's day forms, 2400.
    EntryTexts good = texts("2300", "2400", "Sa,Su", "6185.5");
    good.mode = "usb";
    good.filter = "3";
    const auto r = entryFromTexts(good);
    ASSERT_TRUE(std::holds_alternative<ScheduleEntry>(r));
    const ScheduleEntry& e = std::get<ScheduleEntry>(r);
    // The lower-case name usb was turned into mode number 7.
    EXPECT_EQ(e.mode, 7);
    EXPECT_EQ(e.filter, 3);
    // 2400 is kept as minute 1440, not as 0, so the length is 1440 - 1380 = 60 minutes without a
    // wrap past midnight.
    EXPECT_EQ(e.endMinute, 1440);
    EXPECT_EQ(e.durationMinutes(), 60);
    // The roll boxes were left empty, which gives 30 seconds each.
    EXPECT_EQ(e.preRollS, 30);
    EXPECT_EQ(e.postRollS, 30);
}

TEST(ScheduleFile, WritesAndReadsBackAndKeepsBadLinesWithTheirNumbers) {
    QTemporaryDir dir;
    const QString path = scheduleFileIn(dir.path() + '/');
    // No file yet: an empty schedule.
    ScheduleRead none = readSchedule(path);
    // A missing file is a good read with no entries, unlike the folder in the next test, which is
    // an error.
    ASSERT_TRUE(none.ok);
    EXPECT_EQ(none.schedule.entryCount(), 0);

    Schedule s;
    ScheduleEntry a = entry("1900", "1930", "Mo-Fr", "", "", "9410", "BBC World Service");
    a.mode = 1;
    a.powerOff = true;
    ScheduleEntry b = entry("2330", "0030", "Sa-Mo", "2026-12-01", "2027-03-28", "6185.5", "Radio Educación");
    b.filter = 4;
    // Zero is a real setting: it must be written as 0 and not be replaced by the default of 30.
    b.preRollS = 0;
    b.receiverTimer = true;
    s.add(a);
    s.add(b);
    ASSERT_TRUE(writeSchedule(path, s));
    // The file is read raw, so that the line ends and the encoding are checked as they are on
    // disk. The lambda returns a value and so can only use EXPECT, as ASSERT needs a void
    // function.
    const QByteArray bytes = [&] {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }();
    EXPECT_TRUE(bytes.startsWith("# Recording schedule:"));
    EXPECT_TRUE(bytes.contains("\r\n1900-1930;Mo-Fr;;;9410;AM;;BBC World Service;;30;30;poweroff\r\n"));
    // Windows-1252, one byte a character.
    EXPECT_TRUE(bytes.contains("2330-0030;Sa-Mo;2026-12-01;2027-03-28;6185.5;;4;Radio Educaci\xF3n;;0;30;timer\r\n"));

    // A hand-edited file: a comment, a bad time, too few fields and an
    // unknown option between good lines.
    ASSERT_TRUE(textfile::writeLines(path, {"# mine", "1900-1930;;;;9410;;;BBC", "1900-1990;;;;9410;;;Bad end",
                                            "just words", "0600-0700;Mo;;;6000;;;X;;;;sometimes",
                                            "0700-0800;;;;7000;;;Y"}));
    ScheduleRead read = readSchedule(path);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.schedule.entryCount(), 2);
    const QStringList problems = read.schedule.problems();
    ASSERT_EQ(problems.size(), 3);
    EXPECT_TRUE(problems[0].startsWith("line 3: \"End (UTC, hhmm)\": \"1990\"")) << problems[0].toStdString();
    EXPECT_TRUE(problems[1].startsWith("line 4: ")) << problems[1].toStdString();
    EXPECT_TRUE(problems[2].startsWith("line 5: \"sometimes\" is not an option")) << problems[2].toStdString();

    // Removing an entry rewrites the file; the lines it could not read stay
    // as the listener wrote them, in their places.
    ASSERT_TRUE(read.schedule.remove(1));
    // Entries are numbered from 1 here: remove(1) took the BBC line and left Y. There is no fifth
    // entry, so this call reports false.
    EXPECT_FALSE(read.schedule.remove(5));
    ASSERT_TRUE(writeSchedule(path, read.schedule));
    const textfile::ReadResult back = textfile::readLines(path);
    // The hand-edited file had no header line, and writing puts one first. Y's missing fields come
    // back filled in, with the default rolls as 30;30 and empty options.
    EXPECT_EQ(back.lines, (QStringList{"# Recording schedule: HHMM-HHMM;days;from;to;kHz;mode;filter;station;language;"
                                       "pre-roll s;post-roll s;options",
                                       "# mine", "1900-1990;;;;9410;;;Bad end", "just words",
                                       "0600-0700;Mo;;;6000;;;X;;;;sometimes", "0700-0800;;;;7000;;;Y;;30;30;"}));
}

TEST(ScheduleFile, RefusesWhatIsNoScheduleFile) {
    QTemporaryDir dir;
    EXPECT_FALSE(readSchedule(dir.path()).ok);  // a folder
    const QString path = dir.filePath("RECSCHED.TXT");
    QStringList many;
    // Comment lines alone go over the limit by one, so the limit is on the lines of the file and
    // not on its entries.
    for (int i = 0; i < MaxLines + 1; ++i) many << "# comment";
    ASSERT_TRUE(textfile::writeLines(path, many));
    const ScheduleRead r = readSchedule(path);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains("more than a schedule holds")) << r.error.toStdString();
    // Found without regard to case.
    EXPECT_EQ(scheduleFileIn(dir.path() + '/'), path);
}

TEST(SchedulePlan, OverlapsResolveByWhoStartsFirstAndRollsGiveWay) {
    std::vector<ScheduleEntry> es{
        entry("1900", "1930", "", "", "", "9410", "A"),
        entry("1930", "2000", "", "", "", "6195", "B"),  // back to back with A
        entry("1945", "2030", "", "", "", "7325", "C"),  // overlaps B: starts when B ends
        entry("1950", "2000", "", "", "", "5975", "D"),  // wholly inside B: skipped
        entry("2200", "2300", "", "", "", "9410", "E"),  // alone: full rolls
    };
    // Skipped runs are in the plan too, so five entries give five runs for the day.
    const auto runs = planRuns(es, utc("2026-12-21", 0, 0), utc("2026-12-22", 0, 0));
    ASSERT_EQ(runs.size(), 5u);
    auto span = [](const PlannedRun& r) {
        return (r.recordFrom.toString("hh:mm:ss") + '-' + r.recordTo.toString("hh:mm:ss")).toStdString();
    };
    EXPECT_EQ(span(runs[0]), "18:59:30-19:30:00");  // post-roll gives way to B
    EXPECT_EQ(span(runs[1]), "19:30:00-20:00:00");  // pre-roll gives way to A, post-roll to C
    // The entry and conflictWith are indexes into the vector from 0: C is 2 and the B it gives way
    // to is 1.
    EXPECT_EQ(runs[2].entry, 2);
    EXPECT_EQ(runs[2].conflictWith, 1);
    EXPECT_FALSE(runs[2].skipped);
    // C should begin at 19:45, but B records until 20:00, so C loses its first 15 minutes and its
    // pre-roll and keeps its post-roll.
    EXPECT_EQ(span(runs[2]), "20:00:00-20:30:30");
    EXPECT_EQ(runs[3].entry, 3);
    // D would end at 20:00, just when B does, so nothing of it is left to record.
    EXPECT_TRUE(runs[3].skipped);
    EXPECT_EQ(runs[3].conflictWith, 1);
    EXPECT_EQ(span(runs[4]), "21:59:30-23:00:30");

    // A week of daily runs still names each entry once. A and B only touch at 19:30, and A's
    // post-roll to 19:30:30 does not count as an overlap, so A has no conflicts.
    EXPECT_EQ(conflictingEntries(es, 1, utc("2026-12-21", 0, 0), utc("2026-12-28", 0, 0)), (std::vector<int>{2, 3}));
    EXPECT_TRUE(conflictingEntries(es, 0, utc("2026-12-21", 0, 0), utc("2026-12-28", 0, 0)).empty());
    // The arguments are indexes from 0, while the text counts from 1: index 1 is told as entry 2.
    const QString warning = conflictText(es, 2, {1});
    EXPECT_TRUE(warning.contains("7325 kHz 1945-2030 daily C overlaps entry 2 (6195 kHz 1930-2000 daily B)"))
        << warning.toStdString();

    // A run of the day before that runs past midnight is in the plan of
    // the new day, and settles its first run.
    std::vector<ScheduleEntry> night{entry("2330", "0030", "", "", "", "9410", "N"),
                                     entry("0000", "0100", "", "", "", "6000", "M")};
    // The window ends at noon, so N's next run at 23:30 on January 1 stays out and only two runs
    // are planned.
    const auto nightRuns = planRuns(night, utc("2027-01-01", 0, 0), utc("2027-01-01", 12, 0));
    ASSERT_EQ(nightRuns.size(), 2u);
    EXPECT_EQ(nightRuns[0].day, date("2026-12-31"));
    EXPECT_EQ(nightRuns[1].conflictWith, 0);
    // N holds the time until 00:30, so M starts half an hour late. N's post-roll gives way to it,
    // and M's own runs to 01:00:30.
    EXPECT_EQ(span(nightRuns[1]), "00:30:00-01:00:30");
}
