/*
 * Checks the text-file helpers against real files in temporary folders, comparing raw bytes for
 * writing and lists of lines for reading. Decoding turns one byte into one character, which is
 * what lets fixed columns be cut by position afterwards. Reading and writing report failure
 * through a flag and an error text, and a failed write must leave the folder as it was. Looking up
 * names and paths ignores case but prefers the exact spelling. Each test makes its own folder, so
 * none depends on another having run.
 */
#include "common/text_file.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(TextFile, EveryByteSurvivesDecodeAndEncode) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(char(b));
    // The codes 0 to 255 stand at their own positions, so text[b] below is the character that byte
    // b decodes to.
    const QString text = textfile::decode(all);
    ASSERT_EQ(text.size(), 256);  // one character per byte
    EXPECT_EQ(textfile::encode(text), all);

    EXPECT_EQ(text[0x80], QChar(0x20AC));  // euro sign
    EXPECT_EQ(text[0x85], QChar(0x2026));  // ellipsis
    EXPECT_EQ(text[0x93], QChar(0x201C));  // left double quote
    EXPECT_EQ(text[0x9F], QChar(0x0178));  // Y with diaeresis
    EXPECT_EQ(text[0x81], QChar(0x0081));  // unassigned: kept as the control
    EXPECT_EQ(text[0xA0], QChar(0x00A0));
    EXPECT_EQ(text[0xE9], QChar(0x00E9));
    EXPECT_EQ(text[0x41], QChar(u'A'));
}

TEST(TextFile, EncodeMarksWhatTheCodePageCannotHold) {
    const QString text = QString::fromUtf8("\xE2\x82\xAC\xC3\xBC\xE2\x9C\x93\xF0\x9F\x98\x80-\xC2\x80");
    // euro, u-umlaut, check mark, an emoji (one character, one '?'), '-',
    // U+0080 (its byte is the euro's)
    EXPECT_EQ(textfile::encode(text), QByteArray("\x80\xFC?" "?-?"));
}

TEST(TextFile, ReadLinesAcceptsEveryLineEnd) {
    // A line end closes a line and does not open another: "a\nb\n" is two lines, while "\r\n"
    // alone is one empty line. A last line without an end still counts. Blanks at either side
    // stay, since they are part of the columns, and the byte 1A ends the text without making a
    // line of its own.
    const struct {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"\r\n", {""}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"a\nb\r\nc", {"a", "b", "c"}},
        {"a\rb\r", {"a", "b"}},
        {"  12 ab \r\n", {"  12 ab "}},
        {"a\r\n\x1A", {"a"}},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("LIST.TXT");
    for (const auto& c : cases) {
        writeBytes(path, c.bytes);
        const auto r = textfile::readLines(path);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.lines, c.lines) << testing::PrintToString(c.bytes.toStdString());
    }
}

TEST(TextFile, ReadLinesKeepsSingleByteColumns) {
    QTemporaryDir dir;
    const QString path = dir.filePath("own.txt");
    // A lone E9 or 80 is not valid UTF-8. Read as UTF-8, these lines would not come back as one
    // known character per byte, and the columns after them could not be relied on.
    writeBytes(path, "caf\xE9 06070\r\n\x80\x80 9\n");
    const auto r = textfile::readLines(path);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.lines.size(), 2);
    EXPECT_EQ(r.lines[0].size(), 10);
    // Columns count from 0: "caf" and the accented letter take 0 to 3, the blank is 4, so the
    // number starts at 5.
    EXPECT_EQ(textfile::slice(r.lines[0], 5, 5), "06070");
    EXPECT_EQ(r.lines[0][3], QChar(0xE9));
    EXPECT_EQ(textfile::slice(r.lines[1], 3, 1), "9");
}

TEST(TextFile, ReadLinesReportsWhatCannotBeRead) {
    QTemporaryDir dir;
    const auto missing = textfile::readLines(dir.filePath("nothere.txt"));
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.error.contains("nothere.txt")) << missing.error.toStdString();
    EXPECT_TRUE(missing.lines.isEmpty());

    // A folder exists but holds no lines, so it has to be told apart from an empty file, which
    // reads as ok with no lines.
    const auto folder = textfile::readLines(dir.path());
    EXPECT_FALSE(folder.ok);
    EXPECT_FALSE(folder.error.isEmpty());
}

TEST(TextFile, WriteLinesEndsEveryLineInCrLf) {
    QTemporaryDir dir;
    const QString path = dir.filePath("KORVANV2.INI");
    // Starts with a text in it to show that a successful write clears the error.
    QString error = "stale";
    ASSERT_TRUE(textfile::writeLines(path, {"C:\\KORVANV2\\", "5205N", " .5", QString::fromUtf8("caf\xC3\xA9")}, &error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(readBytes(path), QByteArray("C:\\KORVANV2\\\r\n5205N\r\n .5\r\ncaf\xE9\r\n"));

    // Replacing keeps nothing of the old contents, and reads back the same.
    const QStringList lines{"", "x", " 000", ""};
    ASSERT_TRUE(textfile::writeLines(path, lines));
    // Empty lines at the start and the end are written too: four lines give four CR LF pairs, and
    // reading them back gives four lines again.
    EXPECT_EQ(readBytes(path), QByteArray("\r\nx\r\n 000\r\n\r\n"));
    EXPECT_EQ(textfile::readLines(path).lines, lines);

    // No lines means a file of zero bytes, not one with a single empty line.
    ASSERT_TRUE(textfile::writeLines(path, {}));
    EXPECT_EQ(readBytes(path), QByteArray());
}

TEST(TextFile, FailedWriteOntoAFolderLosesNothing) {
    QTemporaryDir dir;
    const QString target = dir.filePath("LOG");
    ASSERT_TRUE(QDir(dir.path()).mkdir("LOG"));
    writeBytes(target + "/LOG_A.TXT", "old\r\n");

    QString error;
    EXPECT_FALSE(textfile::writeLines(target, {"new"}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(target).isDir());
    EXPECT_EQ(readBytes(target + "/LOG_A.TXT"), QByteArray("old\r\n"));
    // Listing the parent folder shows that the failed write left no temporary file beside the
    // target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"LOG"});
}

TEST(TextFile, FailedWriteIntoAMissingFolderCreatesNothing) {
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(textfile::writeLines(dir.filePath("SAN/san_a.txt"), {"x"}, &error));
    EXPECT_TRUE(error.contains("san_a.txt")) << error.toStdString();
    // The writer does not make the missing SAN folder on its own.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(TextFile, FailedWriteInAReadOnlyFolderKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString sub = dir.filePath("MEM");
    ASSERT_TRUE(QDir(dir.path()).mkdir("MEM"));
    const QString path = sub + "/mem_a.txt";
    writeBytes(path, "old\r\n");
    // Without write permission on the folder no new file can be made in it, though the old file
    // itself could still be opened for writing.
    QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Gives the permission back on every way out, the skip included. It is declared after dir and
    // so destroyed before it; otherwise the temporary folder could not remove mem_a.txt.
    struct Restore {
        QString p;
        ~Restore() { QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner); }
    } restore{sub};
    {
        // Some users, root among them, are not held back by permission bits. If the probe can be
        // made, the write below would succeed and the test would prove nothing.
        QFile probe(sub + "/probe");
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            GTEST_SKIP() << "folder permissions are not enforced for this user";
        }
    }
    QString error;
    EXPECT_FALSE(textfile::writeLines(path, {"new"}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readBytes(path), QByteArray("old\r\n"));
    // Hidden entries are listed as well, so a temporary file whose name starts with a dot would
    // show up.
    EXPECT_EQ(QDir(sub).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"mem_a.txt"});
}

TEST(TextFile, FindInFolderIgnoresCase) {
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    ASSERT_TRUE(dir.mkdir("BDXC"));
    writeBytes(dir.filePath("BDXC/List_A.txt"), "x\r\n");
    writeBytes(dir.filePath("abc.txt"), "lower");
    // These two need a file system that tells case apart; elsewhere they would be one file.
    writeBytes(dir.filePath("ABC.txt"), "upper");

    EXPECT_EQ(textfile::findInFolder(tmp.path(), "bdxc"), dir.filePath("BDXC"));
    EXPECT_EQ(textfile::findInFolder(tmp.path(), "BDXC"), dir.filePath("BDXC"));
    EXPECT_EQ(textfile::findInFolder(dir.filePath("BDXC"), "LIST_a.TXT"), dir.filePath("BDXC/List_A.txt"));
    // The exact name wins over another that differs only in case.
    EXPECT_EQ(textfile::findInFolder(tmp.path(), "abc.txt"), dir.filePath("abc.txt"));
    EXPECT_EQ(textfile::findInFolder(tmp.path(), "ABC.txt"), dir.filePath("ABC.txt"));
    // Neither name matches exactly here, so either file is a right answer and the test does not
    // fix which one.
    const auto either = textfile::findInFolder(tmp.path(), "Abc.TXT");
    ASSERT_TRUE(either.has_value());
    EXPECT_TRUE(*either == dir.filePath("abc.txt") || *either == dir.filePath("ABC.txt"));

    EXPECT_FALSE(textfile::findInFolder(tmp.path(), "list_a.txt"));  // not in this folder
    EXPECT_FALSE(textfile::findInFolder(tmp.path(), ""));
    EXPECT_FALSE(textfile::findInFolder(dir.filePath("NOPE"), "abc.txt"));

    // findPath matches a path part by part, so the folder's case may be wrong as well as the
    // file's. It takes backslashes and slashes, and a slash at the end changes nothing. One part
    // that is not found, such as "own", makes the whole path not found.
    EXPECT_EQ(textfile::findPath(tmp.path(), "bdxc\\list_a.TXT"), dir.filePath("BDXC/List_A.txt"));
    EXPECT_EQ(textfile::findPath(tmp.path(), "Bdxc/"), dir.filePath("BDXC"));
    EXPECT_FALSE(textfile::findPath(tmp.path(), "own\\list_a.txt"));
}

TEST(TextFile, SliceAndPadWorkOnFixedColumns) {
    // A slice is the part of the wanted columns that the line really has. Start -1 with length 2
    // asks for columns -1 and 0, so "abc" gives "a"; moving the start to 0 first would wrongly
    // give "ab".
    const struct {
        const char* line;
        int start, len;
        const char* out;
    } slices[] = {
        {"abcdef", 1, 3, "bcd"}, {"abc", 2, 5, "c"}, {"abc", 5, 2, ""},
        {"abc", 0, 0, ""},       {"abc", -1, 2, "a"}, {"", 0, 4, ""},
    };
    for (const auto& s : slices)
        EXPECT_EQ(textfile::slice(s.line, s.start, s.len), QString::fromLatin1(s.out))
            << s.line << " " << s.start << "," << s.len;

    // padTo gives exactly the length asked for: it fills up with blanks on the right and cuts what
    // is too long.
    const struct {
        const char* text;
        int len;
        const char* out;
    } pads[] = {
        {"ab", 4, "ab  "}, {"abcdef", 3, "abc"}, {"", 2, "  "}, {"abc", 3, "abc"}, {"abc", 0, ""},
    };
    for (const auto& p : pads)
        EXPECT_EQ(textfile::padTo(p.text, p.len), QString::fromLatin1(p.out)) << p.text << " " << p.len;
}

}  // namespace
