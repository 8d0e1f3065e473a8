/*
 * Holds the grid's texts as a copy taken from the records, so later changes to the table show only
 * after fill or append. fill also remembers the format and the fields it shows; cellText and
 * fieldAt then translate grid positions, where row 0 is blank and column 0 is the record number.
 */
#include "logbook/log_grid_model.h"

#include "logbook/log_screen.h"

namespace logbook {

QVariant LogGridModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return cellText(index.row(), index.column());
}

QVariant LogGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    if (section == 0) return QStringLiteral("Record number");
    const int field = fieldAt(section);
    return field >= 0 ? QString::fromLatin1(fieldInfo(field).editorLabel) : QStringLiteral("Blank");
}

QString LogGridModel::cellText(int row, int column) const {
    // Grid row 1 is rows_[0]; row 0 and anything past the last record give an empty text.
    if (row < 1 || row > rows_.size()) return QString();
    const QStringList& r = rows_[row - 1];
    return (column >= 0 && column < r.size()) ? r[column] : QString();
}

int LogGridModel::fieldAt(int column) const {
    return (column >= 1 && column <= fields_.size()) ? fields_[column - 1] : -1;
}

void LogGridModel::clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

void LogGridModel::fill(const QList<LogRecord>& records, const QString& screenFormat) {
    beginResetModel();
    format_ = screenFormat;
    fields_ = shownFields(screenFormat);
    rows_.clear();
    rows_.reserve(records.size());
    for (int i = 0; i < records.size(); ++i) rows_.append(gridRow(i, records[i], screenFormat));
    endResetModel();
}

bool LogGridModel::append(int index, const LogRecord& r, const QString& screenFormat) {
    // Rows of two formats would not share the columns described by fields_.
    if (screenFormat != format_) return false;
    const int row = 1 + int(rows_.size());
    // The new row's number is the old rowCount: with 3 records it is row 4. The view must be told
    // before the list grows.
    beginInsertRows({}, row, row);
    rows_.append(gridRow(index, r, screenFormat));
    endInsertRows();
    return true;
}

}  // namespace logbook
