#pragma once
// The 100 memory channels as CSV, for spreadsheets and other radio
// programs. The columns, in this order:
//   Location            the channel, 0..99
//   Name                written empty: the receiver keeps no names
//   Frequency           MHz with six decimals ("9.410000"), as radio programs write it
//   Mode                AM, SAM, FM, DATA, CW, LSB, USB
//   AR7030 Filter       the receiver's filter 1..6
//   AR7030 PBS          the passband shift in receiver steps (0.033 kHz), -128..127
//   AR7030 Squelch/BFO  the squelch byte, or the BFO byte in DATA and CW, 0..255
//   AR7030 Scan         "incl" or "excl": the channel in the receiver's scan or not
// An empty channel is a row with its Location only.
//
// Import takes the columns it knows in any order, whatever else a file
// holds; names are matched without regard to case. From other programs'
// files it also takes "Skip" ("S": left out of the scan). Every row it
// cannot use, and every name it cannot keep, is counted with its row
// number for a message: nothing is dropped without a word.

#include "common/prompter.h"
#include "memory/memory_file.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace memcsv {

// The header row's column names, in the order written.
QStringList columnNames();

// The CSV of the channels as a memory file holds them (MemorySaveCopy):
// the header row, then one row per channel, CR LF ends, UTF-8.
QByteArray csvText(const MemoryChannels& channels);

// What an import found. Rows are numbered by the file line they start on,
// 1 for the header row, as a spreadsheet numbers them.
struct ImportResult {
    bool ok = false;
    QString error;  // no CSV at all, or no Frequency column: nothing imported

    // The channels the file names, each with what it holds (an empty row
    // names a channel as empty).
    std::array<std::optional<MemoryChannel>, MemoryTable::Size> channels{};
    int named() const;

    QList<int> outOfRange;     // a frequency outside 10..32016 kHz, or none that reads
    QList<int> unknownMode;    // a mode the receiver does not have
    QList<int> beyondTable;    // a location beyond 99, or rows after the 100th
    QList<int> badLocation;    // a location that is not a channel number
    QList<int> duplicate;      // a location named again: the later row is taken
    QList<int> badValue;       // an AR7030 field outside its range: its default is taken
    QList<int> namesNotKept;   // a name in the Name column
    int rowsNotRead = 0;       // rows far past the table, counted only
    bool modeColumnMissing = false;  // every channel taken as AM

    // The lines of the message that tells what was not taken, empty when
    // everything was.
    QStringList notices() const;
};

ImportResult parseCsv(const QByteArray& bytes);
// Reads a CSV file (a regular file, at most 4 MB) and parses it; a file
// that cannot be read gives ok = false and the reason.
ImportResult readCsvFile(const QString& path);

// The channels of an import laid over a base: the channels the file names
// replace the base's; the others stay as they are (keep = true) or become
// empty.
MemoryChannels mergeImport(const ImportResult& import, const MemoryChannels& base, bool keep);

// Writes an import into the receiver as Load writes a memory file: the
// channels the file names, and unless keep the others as empty channels,
// one channel per step of the gate (WriteMemoryChannels). With keep, a
// channel the file does not name keeps what it holds, in the receiver and
// in the table. Told at the end: how many channels were written, or how
// far it got when the receiver stopped answering. The notices of the
// import are the caller's to tell, before it starts.
struct MemoryImportResult {
    MemoryWriteResult write;
    int toWrite = 0;
};
MemoryImportResult ImportIntoReceiver(const ImportResult& import, bool keep, const QString& name, Receiver& rx,
                                      MemoryTable& table, Prompter& prompter, const MemoryLoadHooks& hooks = {});
// The question before an import that leaves channels unnamed: keep them
// (Yes), empty them (No) or not import (Cancel).
Prompt keepUnnamedPrompt(int named);

// "9.410000" of 9410 kHz, and back: the MHz text to kHz, exact to the Hz.
QString megahertzText(double kHz);
std::optional<double> kilohertzOfMegahertz(const QString& text);

}  // namespace memcsv
