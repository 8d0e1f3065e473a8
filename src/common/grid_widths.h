#pragma once
// Grid column widths, from the font the grid really shows: a column is as
// wide as the widest text it holds plus the cell's margins and grid line,
// so no cell is cut short whatever font and size the desktop uses.

#include <QString>

class QAbstractItemView;

// The width that shows `widest` whole in a cell of grid.
int gridColumnWidth(const QAbstractItemView* grid, const QString& widest);
// The width of a column of `chars` characters in the grid's font (the
// grids that use this have a fixed-pitch font; in any other font the
// widest letter is counted, so the column is never too narrow).
int gridColumnWidth(const QAbstractItemView* grid, int chars);
