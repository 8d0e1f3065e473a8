#include "common/grid_widths.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QStyle>
#include <QTableView>
#include <cmath>

int gridColumnWidth(const QAbstractItemView* grid, const QString& widest) {
    const QFontMetricsF metrics(grid->font());
    // An item view keeps the style's focus-frame margin plus one pixel
    // clear of the text on either side of a cell, and a table's grid line
    // takes one pixel of the column.
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    const auto* table = qobject_cast<const QTableView*>(grid);
    const int line = table && table->showGrid() ? 1 : 0;
    // One pixel more: the text is placed on whole pixels.
    return int(std::ceil(metrics.horizontalAdvance(widest))) + 2 * margin + line + 1;
}

int gridColumnWidth(const QAbstractItemView* grid, int chars) {
    const QFont& font = grid->font();
    const QChar widest = QFontInfo(font).fixedPitch() ? u'0' : u'W';
    return gridColumnWidth(grid, QString(qMax(chars, 0), widest));
}
