#pragma once
// Spectrum files: one sweep in a single-byte CR LF text file. Line 1 the
// date label, lines 2 to 4 the lower limit, upper limit and step (bare
// numbers with their trailing blank), line 5 the point count N, then N + 1
// lines of levels in tenths of an S-unit ("000").

#include "spectrum/sweep_state.h"

#include <QString>
#include <QStringList>
#include <array>

class Prompter;

namespace spectrum {

// The lines of a file for the current sweep data: levels 0 to PointCount.
QStringList spectrumFileLines(const QString& dateLabel, const SweepState& s);

// Writes the sweep data to folder + name. Asks before replacing a file of
// that name (found without regard to case), writes atomically and tells
// the user the outcome. Returns true when the file was written.
bool SaveSpectrumFile(const QString& folder, const QString& name, const QString& dateLabel, const SweepState& s,
                      Prompter& prompter);

struct SpectrumFileData {
    QString dateText;
    double lower = 0, upper = 0, step = 0;
    int pointCount = 0;  // N, at most LevelCount - 1
    std::array<float, LevelCount> levels{};
    int levelsRead = 0;  // how many of the N + 1 levels the file held
    // Empty for a complete file; else what was wrong, for the user. What
    // could be read is kept.
    QString problem;
};

// Reads the items of a spectrum file from its lines. Never reads past the
// lines or the levels array.
SpectrumFileData parseSpectrumLines(const QStringList& lines);

struct SpectrumFileRead {
    bool ok = false;  // false: the file could not be read at all
    QString error;
    SpectrumFileData data;
};
SpectrumFileRead readSpectrumFile(const QString& path);

// Makes a file's data the current sweep data: Levels (cleared first), the
// limits and PointCount. ScanFrequency becomes the frequency of index N.
void applySpectrumFile(SweepState& s, const SpectrumFileData& d);

// The legend of a loaded file: characters 5 to 8 of its name, three blanks
// and the file's date text.
QString legendText(const QString& fileName, const QString& dateText);

// Why a file's data cannot be drawn or exported as a sweep, or empty when
// it can: a file without a single level (empty, or not a spectrum file at
// all), or limits the spectrum window's loader refuses with "Input ERROR"
// (a step of 0, a lower limit above the upper one, limits outside the
// receiver's range or more steps than a sweep holds).
QString unusableFileText(const SpectrumFileData& d);

// What the user is told about a file that could only be read in part.
QString incompleteFileMessage(const QString& fileName, const QString& problem);

}  // namespace spectrum
