/*
 * Holds the fixed register lists and caption texts, plus the IF caption grid whose filter column
 * can change at run time. Settings operations take a row, fetch its caption here and convert that
 * text into the register value, so editing a level or AF caption can also change what is sent.
 * Bandwidths read from the receiver replace the default filter captions through IfCaptions.
 */
#include "link/tables.h"

namespace tables {

const std::array<const char*, 15> VfoARegisters = {"18", "1A", "1B", "1C", "1D", "1E", "21", "22",
                                                   "30", "31", "32", "33", "34", "35", "36"};
// Paired by index with VfoARegisters, so both lists must keep the same order: "1A" goes with "A1",
// "30" with "AA".
const std::array<const char*, 15> VfoBRegisters = {"9F", "A1", "A2", "A3", "A4", "A5", "A8", "A9",
                                                   "AA", "AB", "AC", "AD", "AE", "AF", "B0"};

QString CurrentSetupAddress(int i) {
    return QString::asprintf("%02X", CurrentSetupAddressValue(i));
}
QString SetupBlockAddress(int i, int n) { return QString::asprintf("%02X", SetupBlockAddressValue(i, n)); }

const std::array<const char*, 9> TargetAreaCodes = {"NA", "CA", "SA", "EU", "AF", "ME", "AS", "AU", "PA"};

const std::array<const char*, 6> RfGainTexts = {"+10", "  0", " -10", " -20", " -30", " -40"};

// Row 0 belongs to filter 1. Labels take the first three characters, so "2.0k" shows as "F2.0".
const std::array<const char*, 6> DefaultFilterCaptions = {"2.0k", "5.0k", "6.0k", "9.0k", "", ""};
const std::array<const char*, 6> AgcCaptions = {"Fst", "Med", "Slw", "Off", "", ""};
const std::array<const char*, 6> LevelCaptions = {"99", "80", "60", "40", "20", "0"};

// Modes count from 1; the empty entry 0 keeps the number usable as the index.
const std::array<const char*, 8> ModeNames = {"", "AM", "Syn", "NFM", "Data", "CW", "LSB", "USB"};
// Laid out for display, not by mode number: USB comes before LSB here, but is mode 7 against 6.
const std::array<std::array<const char*, 2>, 6> ModeGridCaptions = {{
    {"  AM", " SYN"},
    {" USB", " LSB"},
    {"  CW", " DAT"},
    {" NFM", ""},
    {"Set A", "Set B"},
    {"Set C", ""},
}};

QString ModeName(int mode) { return (mode >= 1 && mode <= 7) ? QString(ModeNames[mode]) : QString(); }

const std::array<std::array<const char*, 3>, 6> AfTable = {{
    {" +8", " 99", " +8"},
    {" +4", " 80", " +4"},
    {" +2", " 60", " +2"},
    {"  0", " 40", "  0"},
    {" -4", " 20", " -4"},
    {" -8", "  0", " -8"},
}};

// StepTable[column][row].
const std::array<std::array<const char*, 4>, 4> StepTable = {{
    {"0.01", "0.2", "3", "12.5"},
    {"0.02", "0.5", "5", "25"},
    {"0.05", "1", "9", "50"},
    {"0.1", "2", "10", "100"},
}};

// Row 3 gives "+.5" in columns 0 and 2 and "-.5" in columns 1 and 3.
QString ShiftStep(int row, int col) {
    static const std::array<const char*, 6> up = {"+ 4", "+ 2", "+ 1", "+.5", "+.2", "+.1"};
    if (row < 0 || row > 5 || col < 0 || col > 3) return QString();
    QString u = up[row];
    // Columns 1 and 3: "-" followed by the last two characters of column 0.
    return (col % 2 == 0) ? u : QStringLiteral("-") + u.right(2);
}

}  // namespace tables

IfCaptions::IfCaptions() { resetFilterCaptions(); }

// An empty result can mean a bad row or column, or just a row without a caption.
QString IfCaptions::at(int row, int column) const {
    if (row < 0 || row > 5) return QString();
    switch (column) {
    case 0: return filter_[row];
    case 1: return tables::AgcCaptions[row];
    case 2: return tables::LevelCaptions[row];
    default: return QString();
    }
}

void IfCaptions::setFilterCaption(int row, const QString& caption) {
    if (row >= 0 && row < 6) filter_[row] = caption;
}

// Restores the filter column only; the AGC and level columns are constant.
void IfCaptions::resetFilterCaptions() {
    for (int i = 0; i < 6; ++i) filter_[i] = tables::DefaultFilterCaptions[i];
}
