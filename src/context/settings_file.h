#pragma once
// The settings file "KORVANV2.INI": the data folder, the receiver's
// position and the eleven values, one item a line, CR LF line ends.

#include "context/settings.h"

#include <QString>
#include <QStringList>

namespace settingsfile {

inline const char* FileName = "KORVANV2.INI";

// The data folder line is written in Windows-1252 like every line when the
// code page holds the path (as other programs and older files expect), and
// in UTF-8 when it does not; on reading, a first line whose bytes are valid
// UTF-8 with bytes above 0x7F is taken as UTF-8, any other as Windows-1252.
QByteArray fileBytes(Settings& s);
QString storedPath(const QString& line);

// The file's lines for a record. Values 8 to 11 below 1 are raised to 1
// first, in the record too. Lines 15 and 16, network control (1 on, 0 off)
// and its port, line 17, the S-meter (0 off), and lines 18 to 22, the
// recording settings, follow only when one of them is not at its default
// (off, 4532, on, recording as it comes), each with the lines before it.
QStringList linesFor(Settings& s);

// The lines every file holds: the three texts and the eleven values; the
// network and S-meter lines after them are there only when not at their
// defaults, and so are the tagged lines that follow (the web page's).
inline constexpr int LineCount = 14;
inline constexpr int MaxLines = 32;
// Lines 18 to 22 (0-based 17 to 21): recording's input, folder, format
// ("WAV" or "FLAC"), split minutes and sidecar (1 on, 0 off), written only
// when one differs from its default (with the lines before them), or when
// tagged lines follow.
inline constexpr int RecInputLine = 17;
inline constexpr int RecFolderLine = 18;
inline constexpr int RecFormatLine = 19;
inline constexpr int RecSplitLine = 20;
inline constexpr int RecSidecarLine = 21;

// The name of line 0..13 as the listener knows it ("serial port",
// "tracking table size").
QString lineName(int line);

// Whether a value (1 to 11) read from a file is one the program can use:
// finite and inside the setting's range. Capacities may be below 1 (they
// are raised when written) but not negative or beyond a million records.
bool valueAccepted(int index, double value);

// Fills the record from the lines: the three texts, then each further line
// the leading number of the next value (1 to 11). Values without a line
// keep what they held. A value valueAccepted() refuses becomes the
// default's value; the names of those lines go to *reset with the text read
// ("serial port (1e400)"). Lines 15 and 16 give network control (on when 1)
// and its port (1 to 65535); without them, or out of range, it is off on
// 4532. Line 17 is the S-meter, lines 18 to 22 the recording settings. The
// web page's tagged lines are read by applyWebLines; other lines after the
// twenty-second are ignored.
void applyLines(Settings& s, const QStringList& lines, QStringList* reset = nullptr);
// "Web=on ADDR:PORT" and "WebPassword=HASH", wherever they stand after the
// fourteenth line; without them the page is off on 127.0.0.1:8073 with no
// password.
void applyWebLines(Settings& s, const QStringList& lines);
// The recording schedule's "RecSchedule=off" (the desktop does not run
// it) and "RecScheduleLog=off" (no log records), after the web page's
// lines, written only when off; applyLines reads them.

struct ReadOutcome {
    bool ok = false;
    QString error;  // why the file could not be read
    QStringList missing;  // names of the lines the file does not have
    QStringList reset;    // lines whose value could not be used, and their text
    // What the listener is told about missing or reset settings; empty
    // when the file was whole and sound.
    QString notice(const QString& path) const;
};
// Reads the file into the record. A file that is missing, unreadable or
// shorter than three lines leaves the record as it was and says why.
ReadOutcome read(const QString& path, Settings& s);

// Writes the record (raising the capacities as linesFor does), atomically.
bool write(const QString& path, Settings& s, QString* error = nullptr);
// Writes the record to every path, all or none: when one cannot be written
// none is changed, and error names that one.
bool writeAll(const QStringList& paths, Settings& s, QString* error = nullptr);

// The record the setup dialog offers by default: the platform's default
// data folder, 5205N, 0445E, port 1, all options off, target area NA,
// capacities 2, 1, 1 and 15.
Settings defaults(const QString& dataFolder);

}  // namespace settingsfile
