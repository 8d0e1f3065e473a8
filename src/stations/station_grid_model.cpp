#include "stations/station_grid_model.h"

StationGridModel::StationGridModel(QObject* parent) : QAbstractTableModel(parent) {}

int StationGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size()) + 1;
}

int StationGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Columns; }

QVariant StationGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    return cellText(index.row(), index.column());
}

void StationGridModel::setRows(const QStringList& rows) {
    beginResetModel();
    rows_ = rows;
    endResetModel();
}

QString StationGridModel::rowText(int row) const {
    if (row < 1 || row > rows_.size()) return QString();
    return rows_.at(row - 1);
}

QString StationGridModel::cellText(int row, int column) const {
    if (row < 1 || row > rows_.size() || column < 0) return QString();
    const QString& text = rows_.at(row - 1);
    qsizetype start = 0;
    for (int c = 0; c < column; ++c) {
        start = text.indexOf(u'\t', start);
        if (start < 0) return QString();
        ++start;
    }
    qsizetype end = text.indexOf(u'\t', start);
    if (end < 0) end = text.size();
    return text.mid(start, end - start);
}
