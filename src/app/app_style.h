#pragma once
// One look for every window of the program: the dark panel colours of the
// main window, also for the list windows, dialogs and message boxes.

#include <QColor>

class QApplication;
class QPalette;
class QStyle;

// The colours of a radio button's ring or a check box's box and of its mark,
// chosen from the palette so they stand out on the dark panel.
struct IndicatorColors {
    QColor Ring;  // ring / box outline
    QColor Fill;  // inside of the ring / box
    QColor Mark;  // dot / tick when checked (also the "partly" bar)
};
IndicatorColors indicatorColors(const QPalette& palette, bool enabled);

// Fusion with light rings and boxes and bright marks for radio buttons and
// check boxes (also in menus and item views), a focus ring plain to see on
// the dark panel, Alt to the menu bar, and Tab out of every grid.
QStyle* createAppStyle();

// The dark panel colours.
QPalette appPalette();

void applyAppStyle(QApplication& app);
