/*
 * Reads and writes whole files, converts between QString and Windows-1252 bytes, and looks up
 * paths without regard to case. Text read as lines passes through decode() unless a UTF-8 mark was
 * accepted, and lines to be written pass through encode(). The write functions all end in
 * writeAllOrNone(), which prepares temporary files before it replaces a target. Readers refuse
 * folders, devices and files over the caller's limit, and failures come back as a message for the
 * user rather than as an exception.
 */
#include "common/text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>
#include <vector>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace textfile {
namespace {

// Windows-1252 bytes 0x80..0x9F. The five bytes the code page leaves
// unassigned (81, 8D, 8F, 90, 9D) map to the control characters of the same
// number, as Windows itself does, so every byte survives a round trip.
constexpr char16_t kHighTable[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

// Gives the byte for a character, or -1 when the code page has none. U+0080 to U+009F skip the
// direct range on purpose: only the five that stand in the table have a byte, so U+0081 gives 0x81
// but U+0080 gives -1.
int encodeChar(char32_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return int(u);
    for (int i = 0; i < 32; ++i)
        if (kHighTable[i] == u) return 0x80 + i;
    return -1;
}

}  // namespace

// Collects the characters encode() would turn into '?', each once and in order of first
// appearance, so a message can show them. A surrogate pair is tested and listed as one character.
QString unencodable(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype len = 1;
        char32_t u = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            u = QChar::surrogateToUcs4(text[i], text[i + 1]);
            len = 2;
        }
        if (encodeChar(u) < 0) {
            const QString c = text.mid(i, len);
            if (!out.contains(c)) out += c;
        }
        i += len - 1;
    }
    return out;
}

bool encodable(const QString& text) { return unencodable(text).isEmpty(); }

// One byte becomes exactly one QChar, so column positions in the bytes and in the text agree.
QString decode(const QByteArray& bytes) {
    QString out;
    out.resize(bytes.size());
    QChar* dst = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = quint8(bytes[i]);
        dst[i] = (b >= 0x80 && b <= 0x9F) ? QChar(kHighTable[b - 0x80]) : QChar(char16_t(b));
    }
    return out;
}

// Characters without a byte are lost as '?'; a caller that must not lose text asks encodable()
// first.
QByteArray encode(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t u = text[i].unicode();
        // A character outside the 16-bit range is one character: one '?'.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            u = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        const int b = encodeChar(u);
        out.append(b < 0 ? '?' : char(b));
    }
    return out;
}

namespace {

QString shownPath(const QString& path) { return QDir::toNativeSeparators(path); }

QString notRegularReason(const QFileInfo& info) {
    if (info.isDir()) return QStringLiteral("a folder of that name exists");
    return QStringLiteral("it is not a regular file (a device, a pipe or a socket)");
}

}  // namespace

ReadResult readLines(const QString& path, const ReadLimits& limits) {
    ReadResult result;
    const QFileInfo info(path);
    if (info.isDir()) {
        result.error = QStringLiteral("%1 is a folder, not a file").arg(shownPath(path));
        return result;
    }
    if (info.exists() && !info.isFile()) {
        result.error = QStringLiteral("%1 is not a regular file (a device, a pipe or a socket); only files are read")
                           .arg(shownPath(path));
        return result;
    }
    // The limit can also be hit halfway through reading, so lines already taken are dropped: a
    // failed read hands back no partial text.
    auto tooLarge = [&] {
        result.error = QStringLiteral("%1 is larger than %2 MB, far larger than any file of this kind; it was not read")
                           .arg(shownPath(path))
                           .arg(limits.maxBytes / (1024 * 1024));
        result.lines.clear();
        result.lineCount = 0;
        return result;
    };
    // A missing file has size 0 and passes here; the open below then reports it.
    if (info.size() > limits.maxBytes) return tooLarge();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("Cannot open %1: %2").arg(shownPath(path), file.errorString());
        return result;
    }

    // Lines end in CR LF, LF alone or CR alone. The line being read is kept
    // only while lines are still taken; after that only its length counts.
    QByteArray line;
    qsizetype pending = 0;  // bytes of the line being read
    bool afterCr = false;
    char last = 0;
    // A negative maxLines means no limit. Past the limit lines are no longer stored, but lineCount
    // still counts them, so the caller learns the full number.
    auto keep = [&] { return limits.maxLines < 0 || result.lines.size() < limits.maxLines; };
    auto endLine = [&] {
        if (keep()) result.lines << (result.utf8 ? QString::fromUtf8(line) : decode(line));
        ++result.lineCount;
        line.clear();
        pending = 0;
    };
    QByteArray block(64 * 1024, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 n = file.read(block.data(), block.size());
        if (n < 0) {
            result.error = QStringLiteral("Cannot read %1: %2").arg(shownPath(path), file.errorString());
            result.lines.clear();
            result.lineCount = 0;
            return result;
        }
        if (n == 0) break;
        total += n;
        if (total > limits.maxBytes) return tooLarge();  // it grew while being read
        const char* p = block.constData();
        qint64 i = 0;
        // total equals n only in the first block, so these three bytes count as a mark at the
        // start of the file and nowhere else.
        if (total == n && limits.utf8Mark && n >= 3 && quint8(p[0]) == 0xEF && quint8(p[1]) == 0xBB &&
            quint8(p[2]) == 0xBF) {
            result.utf8 = true;
            i = 3;
        }
        // The previous block ended in CR, so an LF here completes that same line end. Without
        // this, "a\r" followed by "\nb" in the next block would give an empty line between a and
        // b.
        if (afterCr && p[0] == '\n') i = 1;
        afterCr = false;
        while (i < n) {
            qint64 j = i;
            while (j < n && p[j] != '\n' && p[j] != '\r') ++j;
            if (keep()) line.append(p + i, j - i);
            pending += j - i;
            // The block ended inside a line: its start stays in line and pending, and the next
            // block continues it.
            if (j == n) break;
            endLine();
            if (p[j] == '\r') {
                if (j + 1 < n) {
                    if (p[j + 1] == '\n') ++j;
                } else {
                    afterCr = true;
                }
            }
            i = j + 1;
        }
        last = p[n - 1];
    }
    // An old DOS end-of-file mark is not part of the text.
    if (last == '\x1A' && pending > 0) {
        --pending;
        if (!line.isEmpty()) line.chop(1);
    }
    // A last line without a line end still counts, while a file that ends in one gets no empty
    // line after it.
    if (pending > 0) endLine();
    result.ok = true;
    return result;
}

// Returns nothing on failure, with the reason in error if the caller passed one; error is left
// alone on success.
std::optional<QByteArray> readBytes(const QString& path, qint64 maxBytes, QString* error) {
    auto fail = [&](const QString& why) -> std::optional<QByteArray> {
        if (error) *error = why;
        return std::nullopt;
    };
    const QFileInfo info(path);
    if (info.isDir()) return fail(QStringLiteral("%1 is a folder, not a file").arg(shownPath(path)));
    if (info.exists() && !info.isFile())
        return fail(QStringLiteral("%1 is not a regular file (a device, a pipe or a socket); only files are read")
                        .arg(shownPath(path)));
    const QString tooLarge = QStringLiteral("%1 is larger than %2 kB, far larger than any file of this kind; it was not read")
                                 .arg(shownPath(path))
                                 .arg(maxBytes / 1024);
    if (info.size() > maxBytes) return fail(tooLarge);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return fail(QStringLiteral("Cannot open %1: %2").arg(shownPath(path), file.errorString()));
    // One byte more than the limit shows a file that grew while being read.
    QByteArray bytes = file.read(maxBytes + 1);
    // A failed read can return an empty array just as an empty file does; only the error state
    // tells them apart.
    if (file.error() != QFileDevice::NoError)
        return fail(QStringLiteral("Cannot read %1: %2").arg(shownPath(path), file.errorString()));
    if (bytes.size() > maxBytes) return fail(tooLarge);
    return bytes;
}

// An empty result means only that nothing but a regular file stands at the path. A missing file
// passes, and permissions show up when the file is opened.
QString unwritableReason(const QString& path) {
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) return notRegularReason(info);
    return QString();
}

namespace {

// Every file is written and flushed to its temporary file; the first
// failure cancels them all, so no target has been touched yet. Only then
// does each replace its target.
bool writeAllOrNone(const QList<FileBytes>& files, QString* error) {
    auto fail = [&](const QString& path, const QString& why) {
        if (error) *error = QStringLiteral("Cannot write %1: %2").arg(shownPath(path), why);
        return false;
    };
    // All targets are checked before the first temporary file is made.
    for (const FileBytes& f : files) {
        const QString why = unwritableReason(f.path);
        if (!why.isEmpty()) return fail(f.path, why);
    }
    std::vector<std::unique_ptr<QSaveFile>> open;
    auto cancelAll = [&] {
        for (auto& f : open) f->cancelWriting();
    };
    for (const FileBytes& f : files) {
        auto file = std::make_unique<QSaveFile>(f.path);
        if (!file->open(QIODevice::WriteOnly)) {
            // The file that failed to open is not in the list yet, so this cancels just the
            // earlier ones.
            cancelAll();
            return fail(f.path, file->errorString());
        }
        // commit() on its own does not report a failed final flush (a full
        // disk): the data is pushed out and checked here first.
        if (file->write(f.bytes) != f.bytes.size() || !file->flush() || file->error() != QFileDevice::NoError) {
            const QString why = file->errorString();
            file->cancelWriting();
            cancelAll();
            return fail(f.path, why);
        }
        open.push_back(std::move(file));
    }
    // open and files run in the same order, so k also finds the path. When a commit fails, targets
    // before k have already been replaced, and those after it are cancelled and keep their old
    // content.
    for (size_t k = 0; k < open.size(); ++k) {
        if (!open[k]->commit()) {
            const QString why = open[k]->errorString();
            for (size_t m = k + 1; m < open.size(); ++m) open[m]->cancelWriting();
            return fail(files[qsizetype(k)].path, why);
        }
    }
    if (error) error->clear();
    return true;
}

// Every line gets CR LF, the last one included; an empty list gives an empty file.
QByteArray linesBytes(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += encode(line);
        bytes += "\r\n";
    }
    return bytes;
}

}  // namespace

bool writeFileBytes(const QList<FileBytes>& files, QString* error) { return writeAllOrNone(files, error); }

bool writeFiles(const QList<FileLines>& files, QString* error) {
    QList<FileBytes> all;
    for (const FileLines& f : files) all << FileBytes{f.path, linesBytes(f.lines)};
    return writeAllOrNone(all, error);
}

bool writeBytes(const QString& path, const QByteArray& bytes, QString* error) {
    if (writeAllOrNone({FileBytes{path, bytes}}, error)) return true;
    // The note is added only when a regular file stands at the path, since otherwise there is no
    // old file to speak of.
    if (error && QFileInfo(path).isFile()) *error += QStringLiteral("\nThe old file is kept as it was.");
    return false;
}

bool writeLines(const QString& path, const QStringList& lines, QString* error) {
    return writeBytes(path, linesBytes(lines), error);
}

// The canonical path sees through symbolic links and relative paths; on Unix, device and inode
// numbers also catch two hard links to one file. A path that does not exist equals nothing, not
// even itself.
bool sameFile(const QString& a, const QString& b) {
    const QFileInfo fa(a), fb(b);
    if (!fa.exists() || !fb.exists()) return false;
    const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
    if (!ca.isEmpty() && ca == cb) return true;
#ifdef Q_OS_UNIX
    struct stat sa {}, sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
#endif
    return false;
}

// An exact match wins. Otherwise the first entry in name order that differs only in case is taken,
// which matters where a folder can hold both "Log.txt" and "LOG.TXT".
std::optional<QString> findInFolder(const QString& folder, const QString& name) {
    if (name.isEmpty()) return std::nullopt;
    const QDir dir(folder);
    const QString exact = dir.filePath(name);
    if (QFileInfo::exists(exact)) return exact;
    if (!dir.exists()) return std::nullopt;
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
    }
    return std::nullopt;
}

// Walks down one part at a time, so each folder name may differ in case as well. "data\log.txt"
// looks for data in folder, then for log.txt in what was found, and the result carries the names
// as found. Empty parts are skipped, so a leading slash still stays under folder.
std::optional<QString> findPath(const QString& folder, const QString& relative) {
    QString current = folder;
    const QStringList parts = QString(relative).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty()) return QFileInfo::exists(folder) ? std::optional<QString>(folder) : std::nullopt;
    for (const QString& part : parts) {
        const auto found = findInFolder(current, part);
        if (!found) return std::nullopt;
        current = *found;
    }
    return current;
}

// Characters before the start of the line count towards len but yield nothing: start -2 with len 5
// gives the first 3 characters. A range past the end gives what is there, or an empty text.
QString slice(const QString& line, int start, int len) {
    if (start < 0) {
        len += start;
        start = 0;
    }
    if (len <= 0 || start >= line.size()) return QString();
    return line.mid(start, len);
}

// The result has exactly len characters: for 4, "ab" gets two blanks and "abcdef" is cut to
// "abcd".
QString padTo(const QString& text, int len) {
    if (len <= 0) return QString();
    if (text.size() >= len) return text.left(len);
    return text + QString(len - text.size(), u' ');
}

}  // namespace textfile
