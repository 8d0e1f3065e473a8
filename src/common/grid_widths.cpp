#include "common/grid_widths.h"

#include <QFontMetrics>
#include <QWidget>
#include <cmath>

int gridColumnWidth(const QWidget* grid, double points, double pointsPerChar) {
    const int charWidth = grid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    return (int(std::ceil(points / pointsPerChar)) + 1) * charWidth;
}
