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

struct ReadResult {
    bool ok = false;
    QString error;      // why it could not be read, for a message
    QStringList lines;  // without their CR LF / LF ends
};
// Reads every line; lines ending in LF alone are read as well. A last line
// without an end is kept; an empty file gives no lines. A CR alone also ends
// a line, and a DOS end-of-file mark (0x1A) as the file's last byte is
// dropped.
ReadResult readLines(const QString& path);

// Writes the lines, each followed by CR LF, through a temporary file that
// replaces the target only when everything was written (QSaveFile). On
// failure the old file is untouched and error says why.
bool writeLines(const QString& path, const QStringList& lines, QString* error = nullptr);
// The same for bytes as they are (exports in other encodings).
bool writeBytes(const QString& path, const QByteArray& bytes, QString* error = nullptr);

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
