#pragma once
// Data files: single-byte text (Windows-1252) with CR LF line ends, read
// whole and written whole. Column positions are positions in the single-byte
// text, so lines are decoded one byte to one character, never as UTF-8.

#include <QString>
#include <QStringList>
#include <optional>

namespace textfile {

// Decodes Windows-1252 bytes, one character per byte.
QString decode(const QByteArray& bytes);
// Encodes to Windows-1252; characters it cannot hold become '?'.
QByteArray encode(const QString& text);
// Whether Windows-1252 holds every character of the text, so that encode
// changes nothing into '?'.
bool encodable(const QString& text);
// The characters of the text Windows-1252 cannot hold, each once, in order.
QString unencodable(const QString& text);

// No data file of this program comes near this size; a larger one is not
// read at all (it would only be a wrong file, or a device's endless data).
inline constexpr qint64 MaxFileBytes = qint64(256) * 1024 * 1024;

struct ReadLimits {
    // Lines kept; the lines after them are counted but not kept. -1: all.
    qsizetype maxLines = -1;
    qint64 maxBytes = MaxFileBytes;
    // A file that begins with the UTF-8 byte-order mark is read as UTF-8,
    // without the mark (one character per character, not per byte).
    bool utf8Mark = false;
};

struct ReadResult {
    bool ok = false;
    QString error;          // why it could not be read, for a message
    QStringList lines;      // without their CR LF / LF ends; at most maxLines
    qsizetype lineCount = 0;  // every line in the file, kept or not
    bool utf8 = false;        // read as UTF-8 (limits.utf8Mark and the mark was there)
    bool moreLines() const { return lineCount > lines.size(); }
};
// Reads the file block by block, line by line; lines ending in LF alone are
// read as well. A last line without an end is kept; an empty file gives no
// lines. A CR alone also ends a line, and a DOS end-of-file mark (0x1A) as
// the file's last byte is dropped. Only regular files are read: a folder, a
// device, a pipe or a socket gets an error, as does a file beyond
// limits.maxBytes. Lines past limits.maxLines are only counted, so a huge
// file costs time but not memory.
ReadResult readLines(const QString& path, const ReadLimits& limits = {});

// Reads a whole file as bytes, for formats read whole (a CSV import): only
// a regular file, and none beyond maxBytes. On failure error says why.
std::optional<QByteArray> readBytes(const QString& path, qint64 maxBytes, QString* error);

// Why a path cannot be written as a data file, or empty when it can: an
// existing folder, device, pipe or socket is never replaced.
QString unwritableReason(const QString& path);

// Writes the lines, each followed by CR LF, through a temporary file that
// replaces the target only when everything was written, flushed and
// checked (QSaveFile). On failure the old file is untouched and error says
// why and that the old file is kept.
bool writeLines(const QString& path, const QStringList& lines, QString* error = nullptr);
// The same for bytes as they are (exports in other encodings).
bool writeBytes(const QString& path, const QByteArray& bytes, QString* error = nullptr);

struct FileLines {
    QString path;
    QStringList lines;
};
// Writes several files all or none: every file is written in full to its
// temporary file first, and only when all of them were written does any
// replace its target. On failure none is changed and error names the file
// that could not be written.
bool writeFiles(const QList<FileLines>& files, QString* error = nullptr);

struct FileBytes {
    QString path;
    QByteArray bytes;
};
// The same for files whose bytes the caller made (a line in another
// encoding).
bool writeFileBytes(const QList<FileBytes>& files, QString* error = nullptr);

// Whether two paths name the same file (through links and case as the file
// system sees them); false when either does not exist.
bool sameFile(const QString& a, const QString& b);

// Finds name in folder without regard to case: the exact path when it
// exists, else the first entry whose name matches case-insensitively.
// Returns nothing when there is none.
std::optional<QString> findInFolder(const QString& folder, const QString& name);
// The same for a relative path of several names ("BDXC\LIST.TXT" or
// "bdxc/list.txt"): each one looked up in the folder found before it.
std::optional<QString> findPath(const QString& folder, const QString& relative);

// Fixed-width field helpers on single-byte text: take the characters
// [start, start+len) (short lines give what is there), and pad or cut a
// text to exactly len characters.
QString slice(const QString& line, int start, int len);
QString padTo(const QString& text, int len);

}  // namespace textfile
