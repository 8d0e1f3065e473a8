// What the data-file reader and writer do with files that would lose or
// hang: a full disk, special files, files far too large, several files
// saved together.
#include "common/text_file.h"
#include "support/file_size_limit.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Hidden shows leftovers whose names start with a dot, and System is needed for the pipe, which Qt
// leaves out of a listing otherwise. Sorting by name lets the tests compare whole lists.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Uses EXPECT and not ASSERT because a fatal check returns without a value, which a function
// returning a QString cannot do.
QString makeFifo(const QTemporaryDir& dir, const char* name) {
    const QString path = dir.filePath(name);
    EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    return path;
}

TEST(TextFileSafety, AFullDiskKeepsTheOldFileAndSaysSo) {
    QTemporaryDir dir;
    const QString path = dir.filePath("MEM_A.TXT");
    writeBytes(path, "old contents\r\n");
    // Well under the write buffer: the bytes only reach the disk at the
    // final flush, which is where a full disk shows.
    const QStringList lines(40, QString(50, u'x'));
    QString error;
    {
        // The 40 lines of 50 characters take 52 bytes each with CR LF, 2080 in all, against a
        // limit of 1000. The braces end the limit's life before the checks below.
        FileSizeLimit full(1000);
        EXPECT_FALSE(textfile::writeLines(path, lines, &error));
    }
    EXPECT_EQ(readBytes(path), QByteArray("old contents\r\n"));
    EXPECT_TRUE(error.contains("MEM_A.TXT")) << error.toStdString();
    EXPECT_TRUE(error.contains("old file is kept")) << error.toStdString();
    EXPECT_EQ(entries(dir.path()), QStringList{"MEM_A.TXT"});  // no temporary file left

    // A new name on a full disk is not made at all.
    EXPECT_FALSE([&] {
        // The lambda keeps the limit alive for this one write only.
        FileSizeLimit full(1000);
        return textfile::writeLines(dir.filePath("NEW.TXT"), lines);
    }());
    EXPECT_EQ(entries(dir.path()), QStringList{"MEM_A.TXT"});
}

TEST(TextFileSafety, SpecialFilesAreNeitherReadNorReplaced) {
    QTemporaryDir dir;
    const QString fifo = makeFifo(dir, "pipe.txt");
    const struct {
        QString path;
        const char* what;
    } cases[] = {
        {fifo, "a pipe (would block for ever)"},
        {QStringLiteral("/dev/zero"), "an endless device"},
        {QStringLiteral("/dev/null"), "a device"},
    };
    for (const auto& c : cases) {
        // The kind of file has to be settled before reading: opening a pipe normally waits for a
        // writer, /dev/zero never ends, and /dev/null would pass for an empty file.
        const auto read = textfile::readLines(c.path);
        EXPECT_FALSE(read.ok) << c.what;
        EXPECT_TRUE(read.error.contains("not a regular file")) << c.what << ": " << read.error.toStdString();
        EXPECT_TRUE(read.lines.isEmpty()) << c.what;
    }
    // Writing onto the pipe leaves the pipe in place: no file replaces it.
    QString error;
    EXPECT_FALSE(textfile::writeLines(fifo, {"x"}, &error));
    EXPECT_TRUE(error.contains("pipe.txt")) << error.toStdString();
    // The type is asked of the file system itself, since a regular file put in the pipe's place
    // would have the same name in the listing.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(entries(dir.path()), QStringList{"pipe.txt"});
    // The reason is empty when the path can be written. That holds for a name that does not exist
    // yet, as long as its folder can take it.
    EXPECT_FALSE(textfile::unwritableReason(QStringLiteral("/dev/full")).isEmpty());
    EXPECT_TRUE(textfile::unwritableReason(dir.filePath("new.txt")).isEmpty());
}

TEST(TextFileSafety, LinesPastTheLimitAreCountedNotKept) {
    QTemporaryDir dir;
    // Line ends placed across the reader's 64 KB blocks: a CR LF split by
    // the block edge is one line end, not two.
    const qsizetype block = 64 * 1024;
    // With one byte less than a block of letters, the CR is the last byte of the first block and
    // the LF the first byte of the second.
    QByteArray big(block - 1, 'a');
    big += "\r\nb\rc\n";
    // Here the first CR LF ends exactly at the block edge and the second opens the next block. The
    // reader must not join the two, or the empty line between them is lost.
    QByteArray split(block - 2, 'a');
    split += "\r\n\r\nz";
    const struct {
        const char* name;
        QByteArray bytes;
        // -1 keeps every line and 0 keeps none; in both cases the lines are still counted.
        qsizetype maxLines;
        QStringList lines;
        qsizetype count;
    } cases[] = {
        {"ten", QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n"), 3, {"1", "2", "3"}, 10},
        {"all", QByteArray("1\n2\n"), -1, {"1", "2"}, 2},
        {"zero kept", QByteArray("1\n2\n3"), 0, {}, 3},
        {"eof mark past the limit", QByteArray("1\n2\n3\x1A"), 1, {"1"}, 3},
        {"eof mark alone", QByteArray("1\r\n\x1A"), -1, {"1"}, 1},
        {"empty lines", QByteArray("\n\n\n\n"), 2, {"", ""}, 4},
        {"block edge", big, -1, {QString(block - 1, u'a'), "b", "c"}, 3},
        {"crlf across blocks", split, -1, {QString(block - 2, u'a'), "", "z"}, 3},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath("lines.txt");
        writeBytes(path, c.bytes);
        const auto r = textfile::readLines(path, {c.maxLines});
        ASSERT_TRUE(r.ok) << c.name;
        EXPECT_EQ(r.lines, c.lines) << c.name;
        EXPECT_EQ(r.lineCount, c.count) << c.name;
        // There are more lines exactly when the count is higher than the number kept: "ten" keeps
        // 3 of 10, so true.
        EXPECT_EQ(r.moreLines(), c.count > c.lines.size()) << c.name;
    }
}

TEST(TextFileSafety, AFileBeyondAnySaneSizeIsRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath("huge.txt");
    // The second option is the largest size in bytes, and the limit itself is still allowed: 100
    // bytes pass at 100 and are refused at 99. A refused file gives no lines at all, not the first
    // part of it.
    writeBytes(path, QByteArray(100, '\n'));
    EXPECT_TRUE(textfile::readLines(path, {-1, 100}).ok);
    const auto r = textfile::readLines(path, {-1, 99});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains("huge.txt")) << r.error.toStdString();
    EXPECT_TRUE(r.lines.isEmpty());
}

TEST(TextFileSafety, SeveralFilesAreSavedAllOrNone) {
    QTemporaryDir dir;
    const QString first = dir.filePath("KORVANV2.INI");
    const QString home = dir.filePath("home.ini");
    writeBytes(first, "first\r\n");
    writeBytes(home, "home\r\n");
    const struct {
        const char* name;
        QString failing;
        qsizetype lineLength;  // with a 1000-byte file size limit
    } cases[] = {
        {"folder missing", dir.filePath("NOPE/KORVANV2.INI"), 10},
        {"a folder of that name", dir.path(), 10},
        {"full disk", QString(), 2000},
    };
    for (const auto& c : cases) {
        // The entry that fails comes after good ones, so a writer that replaced files one by one
        // would already have changed the first when it meets the failure.
        QList<textfile::FileLines> files{{first, {"new first"}}, {home, {"new home"}}};
        if (!c.failing.isEmpty()) files << textfile::FileLines{c.failing, {"new"}};
        else files[1].lines << QString(c.lineLength, u'y');
        QString error;
        {
            FileSizeLimit full(1000);
            EXPECT_FALSE(textfile::writeFiles(files, &error)) << c.name;
        }
        EXPECT_EQ(readBytes(first), QByteArray("first\r\n")) << c.name;
        EXPECT_EQ(readBytes(home), QByteArray("home\r\n")) << c.name;
        // The error names the file that could not be written, not the first of the list.
        const QString named = c.failing.isEmpty() ? QStringLiteral("home.ini") : QDir::toNativeSeparators(c.failing);
        EXPECT_TRUE(error.contains(named)) << c.name << ": " << error.toStdString();
        EXPECT_EQ(entries(dir.path()), (QStringList{"KORVANV2.INI", "home.ini"})) << c.name;
    }
    // The same two files without a limit are both replaced, so the failures above come from the
    // third entry or the size.
    ASSERT_TRUE(textfile::writeFiles({{first, {"a"}}, {home, {"b"}}}));
    EXPECT_EQ(readBytes(first), QByteArray("a\r\n"));
    EXPECT_EQ(readBytes(home), QByteArray("b\r\n"));
}

TEST(TextFileSafety, SameFileSeesThroughLinksAndSpellings) {
    QTemporaryDir dir;
    const QString a = dir.filePath("table.dbf");
    writeBytes(a, "x");
    writeBytes(dir.filePath("other.dbf"), "x");
    ASSERT_TRUE(QFile::link(a, dir.filePath("link.dbf")));
    EXPECT_TRUE(textfile::sameFile(a, a));
    // A different spelling of the same path.
    EXPECT_TRUE(textfile::sameFile(a, dir.path() + "/./table.dbf"));
    EXPECT_TRUE(textfile::sameFile(a, dir.filePath("link.dbf")));
    // A hard link is a second name with no target to follow, so resolving paths is not enough; the
    // files' identity on the disk has to be compared.
    ASSERT_EQ(::link(QFile::encodeName(a).constData(), QFile::encodeName(dir.filePath("hard2.dbf")).constData()), 0);
    EXPECT_TRUE(textfile::sameFile(a, dir.filePath("hard2.dbf")));
    // Equal contents do not make two files the same.
    EXPECT_FALSE(textfile::sameFile(a, dir.filePath("other.dbf")));
    EXPECT_FALSE(textfile::sameFile(a, dir.filePath("missing.ftl")));
}

}  // namespace
