#pragma once
// Whether the texts of a grid show whole: each cell's text, measured in the
// grid's font with the room an item view keeps around a cell's text (the
// style's focus-frame margin and one pixel on either side, one pixel of
// grid line), must fit its column. Measured with fractional widths, so a
// width rule that rounds a character's width down or forgets a margin shows.

#include <QAbstractItemModel>
#include <QFontMetricsF>
#include <QString>
#include <QStyle>
#include <QTableView>

// The cells whose text would be cut, as "row,column 'text'"; empty when
// every shown cell fits.
inline QString cutCells(const QTableView* grid) {
    const QFontMetricsF metrics(grid->font());
    const double room = 2.0 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) +
                        (grid->showGrid() ? 1.0 : 0.0);
    const QAbstractItemModel* m = grid->model();
    QString cut;
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c) {
            if (grid->isColumnHidden(c)) continue;
            const QString text = m->index(r, c).data().toString();
            if (metrics.horizontalAdvance(text) + room > grid->columnWidth(c))
                cut += QStringLiteral("%1,%2 '%3' ").arg(r).arg(c).arg(text);
        }
    return cut;
}
