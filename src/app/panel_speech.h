#pragma once
// What the front panel's keys say to a screen reader: the key's choice in
// words ("Filter 2, 2.4 kHz", "AGC, slow", "Recall set-up B") for each
// grid of the main window, and each grid's column names. Texts only, so
// they are tested without a window.

#include <QString>
#include <QStringList>

namespace panelspeech {

enum class Grid { Step, RfGain, If, Mode, Af };

// The name of the key at row, column that shows caption; empty for a
// blank slot.
QString keyName(Grid grid, int row, int column, const QString& caption);
// The grid's column names, one per column.
QStringList columnNames(Grid grid);
// The grid itself ("Tuning step keys").
QString gridName(Grid grid);

}  // namespace panelspeech
