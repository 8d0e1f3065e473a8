#pragma once
// The receiver's address tables and the captions of its settings, each in
// one place. Address texts are two upper-case hexadecimal digits; they are
// turned into set-address bytes by ReceiverLink::addressBytes.

#include <QString>
#include <array>

namespace tables {

// VFO A registers and their VFO B partners on page 0, used by the VFO copy
// and swap.
extern const std::array<const char*, 15> VfoARegisters;
extern const std::array<const char*, 15> VfoBRegisters;

// Page 1: the current set-up block (0x1C + i) and the three stored set-ups
// (0x36 + 26 n + i); row i of column n is copied to CurrentSetupAddresses[i].
QString CurrentSetupAddress(int i);           // i 0..25
QString SetupBlockAddress(int i, int n);      // i 0..25, n 0..2
inline int CurrentSetupAddressValue(int i) { return 0x1C + i; }
inline int SetupBlockAddressValue(int i, int n) { return 0x36 + 26 * n + i; }

extern const std::array<const char*, 9> TargetAreaCodes;  // "NA" .. "PA"

// RF gain step 0..5.
extern const std::array<const char*, 6> RfGainTexts;

// IF grid: column 0 filter captions (the program's copy is mutable, see
// IfCaptions), column 1 AGC captions, column 2 level captions.
extern const std::array<const char*, 6> DefaultFilterCaptions;  // "2.0k" "5.0k" "6.0k" "9.0k" "" ""
extern const std::array<const char*, 6> AgcCaptions;            // "Fst" "Med" "Slw" "Off" "" ""
extern const std::array<const char*, 6> LevelCaptions;          // "99" "80" "60" "40" "20" "0"

// Mode names by mode number 1..7 (index 0 unused: ""), and the mode grid's
// captions [row 0..5][column 0..1].
extern const std::array<const char*, 8> ModeNames;
extern const std::array<std::array<const char*, 2>, 6> ModeGridCaptions;
// A mode name for a mode number, "" outside 1..7.
QString ModeName(int mode);

// AF grid [row 0..5][column 0 bass, 1 volume, 2 treble].
extern const std::array<std::array<const char*, 3>, 6> AfTable;

// Step grid [column][row] as the table keeps it; StepCaption(row, col)
// gives what the grid cell at row, col shows.
extern const std::array<std::array<const char*, 4>, 4> StepTable;
inline const char* StepCaption(int row, int col) { return StepTable[col][row]; }

// Passband-shift and BFO step captions [row 0..5][column 0..3].
QString ShiftStep(int row, int col);

}  // namespace tables

// The IF grid's captions as the program holds them: the filter column is
// replaced by the receiver's bandwidths at start-up.
class IfCaptions {
public:
    IfCaptions();
    // [row][column]: column 0 filter, 1 AGC, 2 level; rows 0..5. Indexes
    // outside the table give an empty text.
    QString at(int row, int column) const;
    void setFilterCaption(int row, const QString& caption);
    void resetFilterCaptions();

private:
    std::array<QString, 6> filter_;
};
