// Log book export: the ADI file read back by a small ADIF reader, field by
// field; the ASCII forms of the characters a log file can hold; the CSV
// file read back by an RFC 4180 reader; the export path's questions.
#include "logbook/log_export.h"
#include "logbook/log_file.h"

#include "common/prompter.h"
#include "common/text_file.h"
#include "support/qstring_print.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace logbook;

namespace {

// Fields not listed stay empty strings, and values are taken exactly as given, so padding has to
// be written out where a test needs it.
LogRecord rec(std::initializer_list<std::pair<int, QString>> fields) {
    LogRecord r;
    for (const auto& [k, v] : fields) r[size_t(k)] = v;
    return r;
}

// A small ADIF reader: the header fields up to <EOH>, then the records,
// each a map of field names (upper case) to values, up to <EOR>. Every
// length is checked against the text, and the text must be ASCII.
struct Adif {
    QString preamble;
    QHash<QString, QString> header;
    QList<QHash<QString, QString>> records;
    // Empty as long as the text could be read. Records found before a fault are still returned, so
    // tests that depend on the lengths check this first.
    QString error;
};

Adif readAdif(const QByteArray& bytes) {
    Adif a;
    // The cast matters where char is signed: a byte such as 0xE9 would be negative there and slip
    // through the comparison. Reading goes on after such a byte; only the error text records it.
    for (const char c : bytes)
        if (quint8(c) > 0x7E && c != '\r' && c != '\n') a.error = "non-ASCII byte";
    // Latin-1 turns each byte into one character, so the lengths in the tags can be used directly
    // as offsets.
    const QString text = QString::fromLatin1(bytes);
    qsizetype i = text.indexOf('<');
    a.preamble = text.left(i);
    bool inHeader = true;
    QHash<QString, QString> current;
    while (i >= 0 && i < text.size()) {
        const qsizetype close = text.indexOf('>', i);
        if (close < 0) {
            a.error = "unclosed tag";
            break;
        }
        // A tag such as <FREQ:6> splits into name and length. Further parts after a second colon
        // are ignored.
        const QStringList tag = text.mid(i + 1, close - i - 1).split(':');
        const QString name = tag[0].toUpper();
        qsizetype next = close + 1;
        if (name == "EOH") {
            inHeader = false;
        } else if (name == "EOR") {
            // The record is added even when it has no fields. Fields after the last EOR are never
            // added, so a missing end mark shows up as a wrong record count.
            a.records << current;
            current.clear();
        } else {
            bool ok = false;
            // A tag without a length yields an empty string here, which fails the conversion and
            // ends in the error below instead of an index fault.
            const int len = tag.value(1).toInt(&ok);
            if (!ok || close + 1 + len > text.size()) {
                a.error = "bad length in " + name;
                break;
            }
            // The value is cut by its length and not at the next '<', so it may contain that
            // character. For <FREQ:6>6.1855 starting at 0, the '>' is at 7, the value covers 8 to
            // 13 and the search resumes at 14.
            const QString value = text.mid(close + 1, len);
            (inHeader ? a.header : current).insert(name, value);
            next = close + 1 + len;
        }
        // Text between a value and the next tag is skipped. A length that is too short therefore
        // raises no error, but cuts the value and fails the comparison in the test.
        i = text.indexOf('<', next);
    }
    return a;
}

// An RFC 4180 reader: quoted cells with doubled quotes, CR LF rows.
QList<QStringList> readCsv(const QByteArray& bytes) {
    const QString t = QString::fromUtf8(bytes);
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (quoted) {
            // The doubled quote has to be tested before the single one, otherwise the first of the
            // pair would close the cell. Both are consumed and one quote is kept.
            if (c == '"' && i + 1 < t.size() && t[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row << cell;
            cell.clear();
        } else if (c == '\r' && i + 1 < t.size() && t[i + 1] == '\n') {
            // Only CR LF outside quotes ends a row; a lone CR or LF becomes part of the cell. A
            // last row without CR LF is not returned, so the row count also checks the final line
            // end.
            row << cell;
            rows << row;
            row.clear();
            cell.clear();
            ++i;
        } else {
            cell += c;
        }
    }
    return rows;
}

// The creation time is handed to the export instead of being taken from the clock, so the header
// timestamp can be compared exactly.
const QDateTime Created(QDate(2026, 12, 21), QTime(14, 5, 0), Qt::UTC);

}  // namespace

TEST(AdifExport, HeaderAndOneRecordReadBack) {
    // Several values carry the blanks of their file columns, and one parallel frequency is nothing
    // but blanks. None of that padding may reach the exported values.
    const LogRecord r = rec({{FDate, "20261221"}, {FStart, "1200"}, {FEnd, "1230"}, {FFrequency, "06185.500"},
                             {FSinpo, "45444"}, {FLanguage, "ENG"}, {FOrganisation, "BBC World Service   "},
                             {FLocation, "Woofferton          "}, {FParallel1, "9410 "}, {FParallel1 + 1, "     "},
                             {FParallel1 + 2, "12095"}, {FRemarks, "strong, some fading"}, {FSettings, "1210"}});
    const Adif a = readAdif(adifText({r}, Created));
    ASSERT_TRUE(a.error.isEmpty()) << a.error.toStdString();
    EXPECT_FALSE(a.preamble.isEmpty());  // a header starts with text, not a tag
    EXPECT_EQ(a.header.value("ADIF_VER"), "3.1.4");
    EXPECT_EQ(a.header.value("CREATED_TIMESTAMP"), "20261221 140500");
    EXPECT_EQ(a.header.value("PROGRAMID"), "Lumivale");
    ASSERT_EQ(a.records.size(), 1);
    const auto& f = a.records[0];
    EXPECT_EQ(f.value("CALL"), "BBC World Service");
    EXPECT_EQ(f.value("QSO_DATE"), "20261221");
    EXPECT_EQ(f.value("TIME_ON"), "1200");
    EXPECT_EQ(f.value("TIME_OFF"), "1230");
    // The log book stores kHz and ADIF wants MHz: 6185.500 / 1000 is 6.1855, written without
    // trailing zeros.
    EXPECT_EQ(f.value("FREQ"), "6.1855");
    EXPECT_EQ(f.value("MODE"), "AM");
    EXPECT_FALSE(f.contains("SUBMODE"));
    EXPECT_EQ(f.value("QTH"), "Woofferton");
    EXPECT_EQ(f.value("RST_RCVD"), "45444");
    EXPECT_EQ(f.value("SWL"), "Y");
    // Fields without an ADIF tag of their own in this export are gathered here, separated by
    // semicolons. The blank second parallel frequency leaves no gap between the other two.
    EXPECT_EQ(f.value("COMMENT"), "Language ENG; Parallel 9410 12095; strong, some fading");
}

TEST(AdifExport, ModeFromTheSettingsCode) {
    // The third digit of the code selects the mode: 1 and 2 give AM, 3 FM, 4 RTTY, 5 CW, and 6 and
    // 7 the two sidebands, which need MODE and SUBMODE together. An 8 or a code that is too short
    // gives neither.
    const struct {
        const char* code;
        const char* mode;
        const char* submode;
    } cases[] = {
        {"1210", "AM", ""}, {"1220", "AM", ""}, {"1230", "FM", ""},  {"1240", "RTTY", ""},
        {"1250", "CW", ""}, {"1260", "SSB", "LSB"}, {"1270", "SSB", "USB"}, {"1280", "", ""},
        {"12", "", ""},     {"", "", ""},
    };
    for (const auto& c : cases) {
        const Adif a = readAdif(adifText({rec({{FOrganisation, "X"}, {FSettings, c.code}})}, Created));
        ASSERT_EQ(a.records.size(), 1);
        EXPECT_EQ(a.records[0].value("MODE"), c.mode) << c.code;
        EXPECT_EQ(a.records[0].value("SUBMODE"), c.submode) << c.code;
        // value() returns an empty string for a missing tag as well as for an empty one, so
        // contains() is needed to prove that no MODE tag is written at all.
        EXPECT_EQ(a.records[0].contains("MODE"), *c.mode != 0) << c.code;
    }
}

TEST(AdifExport, EmptyFieldsAreLeftOutAndBadValuesKeptInTheComment) {
    // The date has seven digits, the time has hour 25 and the frequency is not a number. None of
    // them may go into a typed ADIF field, but the text must not get lost either, so each appears
    // in the comment behind its label.
    const Adif a = readAdif(adifText({rec({{FDate, "2026122"}, {FStart, "2560"}, {FFrequency, "abc"}}), LogRecord{}},
                                     Created));
    ASSERT_EQ(a.records.size(), 2);
    const auto& bad = a.records[0];
    EXPECT_FALSE(bad.contains("QSO_DATE"));
    EXPECT_FALSE(bad.contains("TIME_ON"));
    EXPECT_FALSE(bad.contains("FREQ"));
    EXPECT_EQ(bad.value("COMMENT"), "Date 2026122; Start 2560; Frequency abc");
    // An all-empty record is only the listener's mark.
    EXPECT_EQ(a.records[1].keys(), QStringList{"SWL"});
}

TEST(AdifExport, EveryWindows1252CharacterHasAnAsciiForm) {
    // Every character a log file can hold, read the way a log file is.
    QByteArray all;
    // The counter is an int because a one-byte counter could never pass 0xFF and the loop would
    // not end.
    for (int b = 0x20; b <= 0xFF; ++b) all += char(b);
    int unmapped = 0;
    const QString ascii = asciiForm(textfile::decode(all), &unmapped);
    EXPECT_EQ(unmapped, 0) << ascii.toStdString();
    for (const QChar c : ascii) EXPECT_TRUE(c.unicode() >= 0x20 && c.unicode() < 0x7F) << ascii.toStdString();

    // One character may turn into several, such as the euro sign into EUR or ½ into 1/2. The
    // Polish letters are outside Windows-1252, so typed text is covered beyond what a log file can
    // hold.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Radio Österreich", "Radio Osterreich"}, {"Hörby ÅÄÖ åäö", "Horby AAO aao"}, {"Straße", "Strasse"},
        {"Ærø Ø Þórshöfn", "AEro O Thorshofn"},   {"€ £ °", "EUR GBP deg"},         {"½ ² ©", "1/2 2 (c)"},
        {"“quoted” ‘x’ – —", "\"quoted\" 'x' - -"}, {"Ł Żagań", "L Zagan"},         {"tab\there", "tab here"},
    };
    for (const auto& c : cases) EXPECT_EQ(asciiForm(QString::fromUtf8(c.in)), c.out) << c.in;

    unmapped = 0;
    // Each character without an ASCII form becomes one question mark and is counted, which gives 2
    // here.
    EXPECT_EQ(asciiForm(QString::fromUtf8("北京 Radio"), &unmapped), "?? Radio");
    EXPECT_EQ(unmapped, 2);
}

TEST(AdifExport, LengthsCountTheAsciiForm) {
    const Adif a = readAdif(adifText({rec({{FOrganisation, QString::fromUtf8("Deutschlandfunk Köln")},
                                           {FLocation, QString::fromUtf8("Nauen ß")}})},
                                     Created));
    ASSERT_TRUE(a.error.isEmpty()) << a.error.toStdString();
    EXPECT_EQ(a.records[0].value("CALL"), "Deutschlandfunk Koln");
    // The sharp s grows to two letters, so the seven typed characters become eight. A length taken
    // before the conversion would read back as "Nauen s".
    EXPECT_EQ(a.records[0].value("QTH"), "Nauen ss");
}

TEST(CsvExport, HeaderEveryFieldQuotingAndUtf8RoundTrip) {
    // The values cover what can break a CSV row: a comma, quotes, a letter outside ASCII and
    // trailing blanks.
    const LogRecord r = rec({{FDate, "20261221"}, {FFrequency, "09410    "}, {FOrganisation, "BBC, London  "},
                             {FLocation, QString::fromUtf8("Österreich")}, {FRemarks, "said \"hello\""},
                             {FSettings2, "abcd"}});
    const QByteArray bytes = csvText({r, LogRecord{}});
    EXPECT_TRUE(bytes.contains(QString::fromUtf8("Österreich").toUtf8()));
    EXPECT_TRUE(bytes.contains("\"BBC, London\""));
    EXPECT_TRUE(bytes.contains("\"said \"\"hello\"\"\""));
    const QList<QStringList> rows = readCsv(bytes);
    ASSERT_EQ(rows.size(), 3);
    ASSERT_EQ(rows[0].size(), FieldCount);
    EXPECT_EQ(rows[0][0], "Date (yyyymmdd)");
    EXPECT_EQ(rows[0][13], "Settings abmg");
    ASSERT_EQ(rows[1].size(), FieldCount);
    for (int k = 0; k < FieldCount; ++k) {
        // Trailing blanks are column padding and are dropped in the export, so the expected value
        // is trimmed the same way before comparing.
        QString expected = r[size_t(k)];
        while (expected.endsWith(' ')) expected.chop(1);
        EXPECT_EQ(rows[1][k], expected) << k;
    }
    // An empty record still produces a full row of empty cells, so rows and records stay in step.
    EXPECT_EQ(rows[2], QStringList(FieldCount, QString()));
}

TEST(LogExportFile, AsReadFromALogFileAndTheQuestionsOfTheExport) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    // Through a log file: fields come back padded to their columns.
    const LogRecord typed = rec({{FDate, "20261221"}, {FStart, "0930"}, {FFrequency, "09410"},
                                 {FOrganisation, QString::fromUtf8("Radio Grünau")}, {FSettings, "1270"}});
    ASSERT_TRUE(writeLogFile(folder + "LOG_A.TXT", {typed}));
    const LogReadResult read = readLogFile(folder + "LOG_A.TXT", 10);
    ASSERT_EQ(read.status, LogReadResult::Ok);

    QueuedPrompter prompter;
    ASSERT_TRUE(ExportLog(folder, "log_a.adi", ExportFormat::Adif, read.records, Created, prompter));
    EXPECT_EQ(prompter.last().text, "1 log record(s) are exported to the file log_a.adi");
    QFile f(folder + "log_a.adi");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const Adif a = readAdif(f.readAll());
    ASSERT_EQ(a.records.size(), 1);
    EXPECT_EQ(a.records[0].value("CALL"), "Radio Grunau");
    EXPECT_EQ(a.records[0].value("FREQ"), "9.41");
    EXPECT_EQ(a.records[0].value("SUBMODE"), "USB");
    // The same QFile is opened again further down, and open() fails on a file that is still open.
    f.close();

    // Replacing asks first; No keeps the old file.
    prompter.clear();
    prompter.answer(Answer::No);
    // The name differs from the existing file only in case, and that is enough to bring up the
    // question.
    EXPECT_FALSE(ExportLog(folder, "LOG_A.ADI", ExportFormat::Csv, read.records, Created, prompter));
    EXPECT_EQ(prompter.prompts[0].text, "This file already exist\nYou want to replace ?");
    EXPECT_EQ(prompter.last().text, "File save action aborted");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The old content begins with the ADIF header text. A CSV file would begin with the column
    // headings, so this proves that nothing was overwritten.
    EXPECT_TRUE(f.readAll().startsWith("Lumivale"));
    f.close();

    // A character without an ASCII form (typed in the editor) is asked about.
    const LogRecord wide = rec({{FOrganisation, QString::fromUtf8("北京")}});
    prompter.clear();
    prompter.answer(Answer::No);
    EXPECT_FALSE(ExportLog(folder, "log_b.adi", ExportFormat::Adif, {wide}, Created, prompter));
    EXPECT_EQ(prompter.prompts[0].text, unmappedQuestion(2));
    // The question comes before anything is written, so a No leaves no file behind, not even an
    // empty one.
    EXPECT_FALSE(QFile::exists(folder + "log_b.adi"));
    prompter.clear();
    prompter.answer(Answer::Yes);
    EXPECT_TRUE(ExportLog(folder, "log_b.adi", ExportFormat::Adif, {wide}, Created, prompter));
    // CSV holds every character as it is.
    prompter.clear();
    EXPECT_TRUE(ExportLog(folder, "log_b.csv", ExportFormat::Csv, {wide}, Created, prompter));
    // The single prompt is the closing message; CSV is written as UTF-8 and has no need to ask
    // about characters.
    EXPECT_EQ(prompter.prompts.size(), 1);

    // A failed write is told and leaves nothing.
    QDir(folder).mkpath("log_c.adi");
    prompter.clear();
    prompter.answer(Answer::Yes);
    EXPECT_FALSE(ExportLog(folder, "log_c.adi", ExportFormat::Adif, {typed}, Created, prompter));
    EXPECT_EQ(prompter.last().icon, PromptIcon::Warning);
}
