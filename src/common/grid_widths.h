#pragma once
// Grid column widths. The windows describe their columns in points of a
// small grid font; a column keeps that many characters (plus one for the
// cell's margins) in the font the grid really shows, so no cell is cut
// short whatever font size the desktop uses.

class QWidget;

// pointsPerChar: how many points one character took in the described grid.
int gridColumnWidth(const QWidget* grid, double points, double pointsPerChar);
