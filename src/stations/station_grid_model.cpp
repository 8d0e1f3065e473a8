/*
 * Serves TAB-separated row texts to a Qt view and cuts a cell out only when it is asked for.
 * setRows replaces the texts and measures the columns in one pass, so longestText needs no search.
 * Grid row r is list entry r - 1, as row 0 is the empty first row.
 */
#include "stations/station_grid_model.h"

#include <algorithm>

StationGridModel::StationGridModel(QObject* parent) : QAbstractTableModel(parent) {}

int StationGridModel::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children, so a valid parent gets 0.
    return parent.isValid() ? 0 : int(rows_.size()) + 1;
}

int StationGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Columns; }

QVariant StationGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    return cellText(index.row(), index.column());
}

void StationGridModel::setRows(const QStringList& rows) {
    // The reset pair makes attached views drop their old indexes; rows_ may change only between
    // the two calls.
    beginResetModel();
    rows_ = rows;
    longest_.fill(0);
    for (const QString& row : rows_) {
        int column = 0;
        qsizetype start = 0;
        while (column < Columns) {
            qsizetype end = row.indexOf(u'\t', start);
            if (end < 0) end = row.size();
            longest_[size_t(column)] = std::max(longest_[size_t(column)], int(end - start));
            // The row's last cell ends at the text's end, not at a TAB. Cells past column 13 are
            // not measured.
            if (end == row.size()) break;
            start = end + 1;
            ++column;
        }
    }
    endResetModel();
}

int StationGridModel::longestText(int column) const {
    return column >= 0 && column < Columns ? longest_[size_t(column)] : 0;
}

QString StationGridModel::rowText(int row) const {
    if (row < 1 || row > rows_.size()) return QString();
    return rows_.at(row - 1);
}

QString StationGridModel::cellText(int row, int column) const {
    if (row < 1 || row > rows_.size() || column < 0) return QString();
    const QString& text = rows_.at(row - 1);
    qsizetype start = 0;
    // Skips one TAB for each column to the left: in "A", "BC", "D" joined by TABs, column 1 starts
    // at 2 and ends at 4.
    for (int c = 0; c < column; ++c) {
        start = text.indexOf(u'\t', start);
        if (start < 0) return QString();
        ++start;
    }
    qsizetype end = text.indexOf(u'\t', start);
    if (end < 0) end = text.size();
    return text.mid(start, end - start);
}

QVariant StationGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnNames_.size())
        return columnNames_[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}
