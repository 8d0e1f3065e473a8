// The log book core: record reformatting, the line layout, reading and
// writing files, sorting, the screen format and the save paths.
#include "common/prompter.h"
#include "common/text_file.h"
#include "logbook/log_book.h"
#include "logbook/log_file.h"
#include "logbook/log_screen.h"
#include "logbook/log_sort.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace logbook;

namespace {

// Fields not listed stay empty strings, and a field listed twice keeps the last value. The keys
// index the record directly, so they have to be valid field numbers.
LogRecord rec(std::initializer_list<std::pair<int, QString>> fields) {
    LogRecord r;
    for (const auto& [k, v] : fields) r[k] = v;
    return r;
}

// A file that cannot be opened and an empty file both come back as an empty array. The callers
// therefore compare against known content or a non-zero size. Opening without text mode keeps CR
// LF visible as two bytes.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE returns only from this helper, which is why it must be void; the calling test runs
// on after a failure. The file is flushed and closed when f goes out of scope, so the next read
// sees all the bytes.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

TEST(LogRecord, EditorReformatsTimesAndFrequencies) {
    // Whole numbers are zero-padded to five digits, and a fraction is written with three decimals.
    // Longer numbers keep all their digits. Empty or non-numeric text reads as 0 and becomes
    // "00000".
    const std::pair<const char*, const char*> frequencies[] = {
        {"9410", "09410"}, {"6185.5", "06185.500"}, {"", "00000"}, {"ab", "00000"},
        {"15100.25", "15100.250"}, {" 930", "00930"}, {"30000", "30000"}, {"123456", "123456"},
    };
    for (const auto& [typed, stored] : frequencies) EXPECT_EQ(storedFrequency(typed), stored) << typed;
    // Unlike a frequency, an empty time stays empty and text that is not a number is left alone.
    // Numbers are only padded to four digits, so "2400" passes here; the range is judged by
    // isStorableTime.
    const std::pair<const char*, const char*> times[] = {
        {"930", "0930"}, {"21", "0021"}, {"0", "0000"}, {"", ""}, {"ab", "ab"}, {"9h", "9h"}, {"2400", "2400"},
    };
    for (const auto& [typed, stored] : times) EXPECT_EQ(storedTime(typed), stored) << typed;
    const LogRecord r = storedRecord(rec({{FStart, "930"}, {FEnd, ""}, {FFrequency, "6185.5"}, {FSinpo, "35433"}}));
    EXPECT_EQ(r[FStart], "0930");
    EXPECT_EQ(r[FEnd], "");
    EXPECT_EQ(r[FFrequency], "06185.500");
    EXPECT_EQ(r[FSinpo], "35433");  // as typed
}

TEST(LogRecord, EditorTakesOnlyTimesAndFrequenciesItCanStore) {
    // A time may be blank, or a whole number with hours up to 23 and minutes up to 59 once outer
    // blanks are dropped: "1275" fails on minute 75. A frequency must still be below 100000 after
    // rounding to three decimals, so 99999.999 passes while 99999.9996, which would round up to
    // 100000.000, does not.
    const struct {
        const char* typed;
        bool time, frequency;
    } cases[] = {
        {"", true, true},          {"0", true, true},          {"930", true, true},
        {"0000", true, true},      {"2359", true, true},       {" 1200 ", true, true},
        {"2360", false, true},     {"2400", false, true},      {"1275", false, true},
        {"-7", false, false},      {"+5", false, false},       {"ab", false, false},
        {"9h", false, false},      {"12.5", false, true},      {"12345", false, true},
        {"6185.5", false, true},   {".5", false, true},        {"99999.999", false, true},
        {"100000", false, false},  {"99999.9996", false, false}, {"1e400", false, false},
        {"inf", false, false},     {"9410kHz", false, false},  {"1,5", false, false},
        {"1.2.3", false, false},   {".", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isStorableTime(c.typed), c.time) << c.typed;
        EXPECT_EQ(isStorableFrequency(c.typed), c.frequency) << c.typed;
    }

    // The first field that cannot be stored is named; an empty record passes.
    EXPECT_FALSE(typedRecordProblem(LogRecord{}));
    // Both the end time and the frequency are bad here. The end time is reported because it comes
    // first in field order, not because of its place in the list.
    const auto late = typedRecordProblem(rec({{FStart, "930"}, {FEnd, "-7"}, {FFrequency, "1e400"}}));
    ASSERT_TRUE(late);
    EXPECT_EQ(late->field, FEnd);
    EXPECT_TRUE(late->message.startsWith("\"End UTC (hhmm)\": \"-7\" is not a time.")) << late->message.toStdString();
    // With the end time gone, the same bad frequency is now the first problem, which shows that
    // the check goes on past a valid start time.
    const auto huge = typedRecordProblem(rec({{FStart, "930"}, {FFrequency, "1e400"}}));
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->field, FFrequency);
    EXPECT_TRUE(huge->message.startsWith("\"frequency (kHz)\": \"1e400\" is not a frequency."));

    // The editor shows a file's field without the blanks of its column.
    EXPECT_EQ(editorText("BBC                 "), "BBC");
    // Only trailing blanks are column padding; leading ones belong to the text and stay.
    EXPECT_EQ(editorText("  two words  "), "  two words");
    EXPECT_EQ(editorText("    "), "");
}

TEST(LogFile, LineLayoutKeepsEveryColumn) {
    // An all-empty record: the record number and 157 spaces.
    EXPECT_EQ(formatLogLine(0, LogRecord{}), "000" + QString(157, ' '));
    // The record number has three digits and wraps at 1000, so records 1000 and 0 carry the same
    // number. The last three digits remain: 1234 gives "234".
    EXPECT_EQ(formatLogLine(1000, LogRecord{}).left(3), "000");
    EXPECT_EQ(formatLogLine(999, LogRecord{}).left(3), "999");
    EXPECT_EQ(formatLogLine(1234, LogRecord{}).left(3), "234");

    LogRecord full;
    // Each field is filled to its full width with its own letter, 'a' for field 0, 'b' for field 1
    // and so on. A column that is shifted or overlaps its neighbour then shows up as a wrong
    // letter.
    for (int k = 0; k < FieldCount; ++k) full[k] = QString(fieldInfo(k).maxLength, QChar('a' + k));
    const QString line = formatLogLine(7, full);
    // This has to be an ASSERT, because the position checks below would index past the end of a
    // shorter line.
    ASSERT_EQ(line.size(), LineLength);
    EXPECT_EQ(line.left(4), "007 ");
    // 1-based positions that are always spaces.
    for (int pos : {13, 18, 23, 33, 39, 43, 64, 85, 91, 97, 103, 109, 150, 155, 160})
        EXPECT_EQ(line.at(pos - 1), ' ') << pos;
    // These are 1-based start columns, hence the - 1 in the loop below. Each start is the previous
    // one plus that field's width plus one blank: the eight-character date fills 5 to 12, 13 is
    // blank, and the start time begins at 14.
    const int starts[FieldCount] = {5, 14, 19, 24, 34, 40, 44, 65, 86, 92, 98, 104, 110, 151, 156};
    for (int k = 0; k < FieldCount; ++k) EXPECT_EQ(line.mid(starts[k] - 1, fieldInfo(k).maxLength), full[k]) << k;

    // A frequency that grew past its column is cut to it; the layout holds.
    const QString cut = formatLogLine(0, rec({{FFrequency, storedFrequency("123456.7")}, {FSinpo, "45444"}}));
    EXPECT_EQ(cut.size(), LineLength);
    EXPECT_EQ(cut.mid(23, 10), "123456.70 ");
    EXPECT_EQ(cut.mid(33, 5), "45444");
}

TEST(LogFile, ReadingSlicesShortLongAndEmptyLines) {
    // The line ends after 28 characters, inside the nine-character frequency column. The part that
    // is there is returned without padding, and fields beyond the end come back empty.
    const LogRecord shortLine = parseLogLine("000 20261221 0930 1000 09410");
    EXPECT_EQ(shortLine[FDate], "20261221");
    EXPECT_EQ(shortLine[FStart], "0930");
    EXPECT_EQ(shortLine[FFrequency], "09410");
    EXPECT_EQ(shortLine[FSinpo], "");
    // The last field covers positions 156 to 159, so it gets four x. The y characters start at
    // position 160 and are ignored.
    const LogRecord longLine = parseLogLine(QString(159, 'x') + "yyyyyy");
    EXPECT_EQ(longLine[FSettings2], "xxxx");
    EXPECT_EQ(parseLogLine("")[FDate], "");
    // The record number is not read: positions 1 to 4 carry no meaning.
    EXPECT_EQ(parseLogLine("abcd20261221")[FDate], "20261221");
}

TEST(LogFile, WriteThenReadGivesTheFieldsPaddedToTheirLengths) {
    QTemporaryDir dir;
    const QString path = dir.filePath("LOG_A.TXT");
    // The empty record in the middle must keep its own line, otherwise the third record would move
    // up. The accented letter in the last one checks the text encoding.
    QList<LogRecord> in = {
        rec({{FDate, "20261221"}, {FStart, "0930"}, {FFrequency, "09410"}, {FOrganisation, "BBC"}, {FRemarks, "fine"}}),
        LogRecord{},
        rec({{FSettings, "1210"}, {FSettings2, "ab"}, {FLanguage, QString("E") + QChar(0xE9)}}),
    };
    ASSERT_TRUE(writeLogFile(path, in));
    const QByteArray bytes = fileBytes(path);
    // Each line is 160 characters plus CR LF, 162 bytes in all. Offset 160 is therefore the first
    // line end and offset 162 the number of the second record.
    EXPECT_EQ(bytes.size(), 3 * 162);
    EXPECT_EQ(bytes.mid(160, 2), "\r\n");
    EXPECT_EQ(bytes.mid(162, 3), "001");
    // The language column starts at position 40 of the third line, so E is at offset 39 and the
    // accented letter at offset 40. In UTF-8 that letter would take two bytes and push the later
    // columns along.
    EXPECT_EQ(bytes.at(2 * 162 + 40), '\xe9') << "single-byte text";

    const LogReadResult back = readLogFile(path, 10);
    ASSERT_EQ(back.status, LogReadResult::Ok);
    ASSERT_EQ(back.records.size(), 3);
    // Reading returns whole columns, trailing blanks included, so the short input values have to
    // be padded before they can match. Code that compares typed records with loaded ones has to
    // allow for this.
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < FieldCount; ++k)
            EXPECT_EQ(back.records[i][k], textfile::padTo(in[i][k], fieldInfo(k).maxLength)) << i << " " << k;

    // An empty file is an empty log book; more lines than the table takes
    // are refused as a whole.
    writeFile(dir.filePath("empty.txt"), "");
    EXPECT_EQ(readLogFile(dir.filePath("empty.txt"), 10).records.size(), 0);
    EXPECT_EQ(readLogFile(dir.filePath("empty.txt"), 10).status, LogReadResult::Ok);
    // Three lines against a limit of two: no partial list is returned, but lineCount still gives
    // the full number so that the user can be told how much room is needed.
    const LogReadResult tooMany = readLogFile(path, 2);
    EXPECT_EQ(tooMany.status, LogReadResult::TooManyRecords);
    EXPECT_EQ(tooMany.lineCount, 3);
    EXPECT_TRUE(tooMany.records.isEmpty());
    // A missing file must be told apart from an empty one, which is Ok with no records.
    EXPECT_EQ(readLogFile(dir.filePath("missing.txt"), 10).status, LogReadResult::Unreadable);
}

TEST(LogSort, KeysFollowTheChosenOrder) {
    // The list is taken by value because SortLog sorts in place, so each call starts from the
    // original order. The remarks field serves as a tag that shows where each record ended up.
    auto sorted = [](QList<LogRecord> rs, int order) {
        SortLog(rs, order);
        QStringList tags;
        for (const LogRecord& r : rs) tags << r[FRemarks];
        return tags.join(',');
    };
    // The values are chosen so that the five orders give five different sequences; a key built
    // from the wrong field would be noticed.
    const QList<LogRecord> rs = {
        rec({{FDate, "20261222"}, {FStart, "0930"}, {FFrequency, "09410"}, {FOrganisation, "bbc"}, {FLanguage, "E"}, {FRemarks, "a"}}),
        rec({{FDate, "20261220"}, {FStart, "1200"}, {FFrequency, "06185.500"}, {FOrganisation, "RFI"}, {FLanguage, "F"}, {FRemarks, "b"}}),
        rec({{FDate, "20261221"}, {FStart, "2100"}, {FFrequency, "15100"}, {FOrganisation, "Dw"}, {FLanguage, "D"}, {FRemarks, "c"}}),
    };
    EXPECT_EQ(sorted(rs, ByDate), "b,c,a");
    EXPECT_EQ(sorted(rs, ByTime), "a,b,c");  // 0930 before 1200 whatever the dates
    // Keys are compared as text, which works for frequencies because of the leading zeros:
    // "06185.500" sorts before "09410". Without the zero, "6185.500" would come after "15100".
    EXPECT_EQ(sorted(rs, ByFrequency), "b,a,c");
    // Compared as typed, "bbc" would land behind "RFI", since lower-case letters have higher codes
    // than capitals.
    EXPECT_EQ(sorted(rs, ByOrganisation), "a,c,b");  // upper-cased: BBC, DW, RFI
    EXPECT_EQ(sorted(rs, ByLanguage), "c,a,b");
    EXPECT_EQ(sorted(rs, 7), "a,b,c");

    // BBC typed in the editor against BBC read from a file (trailing
    // spaces): the space sorts before the digits of the date that follows.
    const QList<LogRecord> bbc = {
        rec({{FDate, "20200101"}, {FOrganisation, "BBC"}, {FRemarks, "typed"}}),
        rec({{FDate, "20991231"}, {FOrganisation, textfile::padTo("BBC", 20)}, {FRemarks, "file"}}),
    };
    EXPECT_EQ(sorted(bbc, ByOrganisation), "file,typed");
    EXPECT_EQ(sortKey(bbc[0], ByOrganisation), "BBC20200101");

    // Equal keys keep their order; two records are put in key order.
    const QList<LogRecord> same = {rec({{FRemarks, "1"}}), rec({{FRemarks, "2"}}), rec({{FRemarks, "3"}})};
    // All three dates are empty, so the keys are equal and only a stable sort keeps 1,2,3.
    EXPECT_EQ(sorted(same, ByDate), "1,2,3");
    EXPECT_EQ(sorted({rec({{FDate, "2"}, {FRemarks, "x"}}), rec({{FDate, "1"}, {FRemarks, "y"}})}, ByDate), "y,x");
}

TEST(LogScreen, FormatLengthAndShownFields) {
    // Each shown field counts its width plus one blank, and the record number is not counted. The
    // eight default fields are 59 characters wide together, so 59 + 8 gives "067"; the remarks
    // alone give 40 + 1. All fields give 156, the 160-character line less the number and its
    // blank.
    EXPECT_EQ(formatLength(defaultScreenFormat()), "067");
    EXPECT_EQ(formatLength("000000000000000"), "000");
    EXPECT_EQ(formatLength("000000000000100"), "041");
    EXPECT_EQ(formatLength("111111111111111"), "156");
    EXPECT_EQ(shownFields(defaultScreenFormat()), (QList<int>{0, 1, 3, 4, 5, 6, 8, 9}));
    // Character k of the format switches field k on or off. Only that character changes, here the
    // one for the remarks.
    EXPECT_EQ(withField(defaultScreenFormat(), 12, true), "110111101100100");
    EXPECT_EQ(withField(defaultScreenFormat(), 0, false), "010111101100000");
    const LogRecord r = rec({{FDate, "20261221"}, {FRemarks, "fine"}});
    // The first cell is the record number, wrapped at 1000 as in the file, and it is there even
    // when no field is shown. The date is set but switched off in this format, so it gets no cell
    // at all.
    EXPECT_EQ(gridRow(1000, r, "000000000000100"), (QStringList{"000", "fine"}));
    EXPECT_EQ(gridRow(3, r, "000000000000000"), (QStringList{"003"}));
    EXPECT_EQ(fieldChars(12), 40);
    EXPECT_EQ(fieldChars(FFrequency), 9);
}

// GoogleTest builds a new fixture for each test, so the folder, the queued answers and the book
// never carry over from one test to the next.
class LogBookTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString folder;
    QueuedPrompter prompter;
    LogBook book;
    // The trailing slash is needed because paths are made by plain concatenation of folder and
    // file name.
    void SetUp() override { folder = dir.path() + "/"; }
    // The two records stand in frequency order but in reverse date order, so a sort by date is
    // visible as "early" moving to the front.
    QList<LogRecord> sample() {
        return {
            rec({{FDate, "20261222"}, {FFrequency, "09410"}, {FRemarks, "late"}}),
            rec({{FDate, "20261220"}, {FFrequency, "15100"}, {FRemarks, "early"}}),
        };
    }
};

TEST_F(LogBookTest, LoadingAnEmptyFileStartsABookThatIsNotSaved) {
    writeFile(folder + "LOG_NEW.TXT", "");
    ASSERT_TRUE(book.LoadLogFile(folder, "LOG_NEW.TXT", 1001, prompter));
    // The last index is one less than the number of records, so -1 means an empty book.
    EXPECT_EQ(book.LastLogIndex(), -1);
    EXPECT_TRUE(book.LogChanged);
    EXPECT_TRUE(prompter.prompts.isEmpty());
}

TEST_F(LogBookTest, AFileThatCannotBeTakenLeavesTheTableAsItWas) {
    book.records = sample();
    // Cleared first, so that a refused load that marks the book as changed would be caught at the
    // end.
    book.LogChanged = false;
    // Records without any text still take a line each, so five of them exceed the limit of four.
    ASSERT_TRUE(writeLogFile(folder + "LOG_BIG.TXT", QList<LogRecord>(5)));
    EXPECT_FALSE(book.LoadLogFile(folder, "LOG_BIG.TXT", 4, prompter));
    ASSERT_EQ(prompter.prompts.size(), 1);
    EXPECT_EQ(prompter.last().text,
              "The log file LOG_BIG.TXT holds 5 records,\nmore than the log book takes (4).\n"
              "Raise the log book size in the setup and load it again.");
    EXPECT_FALSE(book.LoadLogFile(folder, "LOG_NONE.TXT", 4, prompter));
    EXPECT_EQ(prompter.prompts.size(), 2);
    // Checked after both refusals, too many records and a missing file, because neither may touch
    // the records already in the table.
    EXPECT_EQ(book.records, sample());
    EXPECT_FALSE(book.LogChanged);
}

TEST_F(LogBookTest, WritingAfterAnotherSortPutsTheTableBackInDateOrder) {
    book.records = sample();
    book.SortOrder = ByFrequency;
    book.LogChanged = true;
    int refills = 0;
    // The callback stands in for a grid that must refill when rows move. It has to run once for
    // the re-sort and not at all for a write that leaves the order alone.
    book.onReordered = [&] { ++refills; };
    ASSERT_TRUE(book.WriteLogFile(folder + "LOG_A.TXT", prompter));
    EXPECT_EQ(book.SortOrder, ByDate);
    EXPECT_EQ(refills, 1);
    EXPECT_FALSE(book.LogChanged);
    EXPECT_EQ(book.records[0][FRemarks], "early");
    const LogReadResult back = readLogFile(folder + "LOG_A.TXT", 10);
    EXPECT_EQ(back.records[0][FDate], "20261220");
    EXPECT_EQ(back.records[1][FDate], "20261222");

    // Order 0 keeps the table as it stands, records added since included.
    book.records.append(rec({{FDate, "20000101"}}));
    ASSERT_TRUE(book.WriteLogFile(folder + "LOG_A.TXT", prompter));
    EXPECT_EQ(refills, 1);
    EXPECT_EQ(readLogFile(folder + "LOG_A.TXT", 10).records[2][FDate], "20000101");
}

TEST_F(LogBookTest, AFailedWriteIsToldAndKeepsTheChanges) {
    book.records = sample();
    book.LogChanged = true;
    EXPECT_FALSE(book.WriteLogFile(folder + "no/such/folder/LOG_A.TXT", prompter));
    // The flag may be cleared only after a successful write, otherwise the unsaved records would
    // pass as saved.
    EXPECT_TRUE(book.LogChanged);
    ASSERT_EQ(prompter.prompts.size(), 1);
    EXPECT_EQ(prompter.last().title, "Save File");
    EXPECT_TRUE(prompter.last().text.startsWith("The log file could not be written:\n"));
}

TEST_F(LogBookTest, SaveAsksToReplaceTheLoadedFile) {
    writeFile(folder + "LOG_A.TXT", "old\r\n");
    book.records = sample();
    book.LogChanged = true;
    // No and Cancel have the same effect here: the old bytes stay, and the book still counts as
    // changed. The answer is queued before the call because the save asks its question while it
    // runs.
    for (Answer a : {Answer::No, Answer::Cancel}) {
        prompter.answer(a);
        EXPECT_EQ(book.SaveLog(folder, "LOG_A.TXT", prompter), LogBook::SaveResult::Declined);
        EXPECT_EQ(fileBytes(folder + "LOG_A.TXT"), "old\r\n");
        EXPECT_TRUE(book.LogChanged);
    }
    prompter.answer(Answer::Yes);
    EXPECT_EQ(book.SaveLog(folder, "LOG_A.TXT", prompter), LogBook::SaveResult::Written);
    const Prompt& p = prompter.last();
    // This title has a small f, while the other save prompts use "Save File". The comparison is
    // exact, so the two spellings must not be merged by accident.
    EXPECT_EQ(p.title, "Save file");
    EXPECT_EQ(p.text, "File LOG_A.TXT already exist.\nDo you want to replace it ?");
    EXPECT_EQ(p.icon, PromptIcon::Question);
    EXPECT_EQ(p.buttons, PromptButtons::YesNoCancel);
    EXPECT_EQ(fileBytes(folder + "LOG_A.TXT").size(), 2 * 162);
    EXPECT_FALSE(book.LogChanged);
    // The loaded file went missing meanwhile: it is simply written again.
    QFile::remove(folder + "LOG_A.TXT");
    prompter.answer(Answer::Yes);
    EXPECT_EQ(book.SaveLog(folder, "LOG_A.TXT", prompter), LogBook::SaveResult::Written);
    EXPECT_EQ(fileBytes(folder + "LOG_A.TXT").size(), 2 * 162);
}

TEST_F(LogBookTest, SaveAsAsksBeforeReplacingAnySpellingOfTheName) {
    book.records = sample();
    book.LogChanged = true;
    // A new name: written without a question.
    EXPECT_TRUE(book.SaveLogAs(folder, "log_new.txt", prompter));
    EXPECT_TRUE(prompter.prompts.isEmpty());
    EXPECT_FALSE(book.LogChanged);

    // The existing file differs from the requested name only in case, and it must still count as
    // the same file and bring up the question.
    writeFile(folder + "LOG_XYXY.TXT", "old\r\n");
    book.LogChanged = true;
    prompter.answer(Answer::No);
    EXPECT_FALSE(book.SaveLogAs(folder, "log_xyxy.txt", prompter));
    // A refusal leads to two prompts, first the question and then a notice that nothing was saved.
    ASSERT_EQ(prompter.prompts.size(), 2);
    EXPECT_EQ(prompter.prompts[0].title, "Save File");
    EXPECT_EQ(prompter.prompts[0].text, "This file already exist\nYou want to replace ?");
    EXPECT_EQ(prompter.prompts[1].title, "Save File");
    EXPECT_EQ(prompter.prompts[1].text, "File save action aborted");
    EXPECT_EQ(prompter.prompts[1].icon, PromptIcon::Information);
    EXPECT_EQ(fileBytes(folder + "LOG_XYXY.TXT"), "old\r\n");
    EXPECT_FALSE(QFile::exists(folder + "log_xyxy.txt"));
    EXPECT_TRUE(book.LogChanged);

    prompter.answer(Answer::Yes);
    EXPECT_TRUE(book.SaveLogAs(folder, "log_xyxy.txt", prompter));
    EXPECT_EQ(fileBytes(folder + "log_xyxy.txt").size(), 2 * 162);
    // QDir name filters ignore case unless told otherwise, so a leftover LOG_XYXY.TXT would be
    // listed here as a second entry.
    const QStringList left = QDir(folder).entryList({"log_xyxy.txt"}, QDir::Files);
    EXPECT_EQ(left, QStringList{"log_xyxy.txt"});  // one file under the name, whatever its spelling
}

TEST_F(LogBookTest, EditorRecordsAreReformattedAndTheCapacityHolds) {
    book.capacity = 2;
    // Emptiness has to be judged on the text as typed: reformatting turns an empty frequency into
    // "00000", after which no record would look empty.
    EXPECT_FALSE(book.addRecord(LogRecord{}));  // every box empty: dropped
    EXPECT_TRUE(book.LogChanged);
    EXPECT_EQ(book.LastLogIndex(), -1);
    EXPECT_TRUE(book.addRecord(rec({{FStart, "930"}, {FFrequency, "9410"}})));
    EXPECT_TRUE(book.addRecord(rec({{FRemarks, "only a remark"}})));
    EXPECT_EQ(book.records[1][FFrequency], "00000");  // an empty frequency reads as 0
    EXPECT_TRUE(book.isFull());
    // The book holds its two records, so the third is refused and the last index stays at 1.
    EXPECT_FALSE(book.addRecord(rec({{FRemarks, "one too many"}})));
    EXPECT_EQ(book.LastLogIndex(), 1);
    book.LogChanged = false;
    // The whole record is replaced, not merged: the start time "0930" from before is gone because
    // the new record has none. The new values go through the same reformatting as added ones, "5"
    // becoming "0005".
    book.changeRecord(0, rec({{FEnd, "5"}, {FFrequency, "6185.5"}}));
    EXPECT_EQ(book.records[0][FStart], "");
    EXPECT_EQ(book.records[0][FEnd], "0005");
    EXPECT_EQ(book.records[0][FFrequency], "06185.500");
    EXPECT_TRUE(book.LogChanged);
    EXPECT_EQ(book.CurrentLogIndex, 0);
}
