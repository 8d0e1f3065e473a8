#pragma once
// The rows of the log grid grd_log: an empty first row, then one row per
// record (record number and the shown fields), as they were when the grid
// was last filled.

#include "logbook/log_record.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

namespace logbook {

class LogGridModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    // Room for the record number and all 15 fields.
    static constexpr int ColumnCount = FieldCount + 1;

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1 + int(rows_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Each column's field by its editor label (not shown: the grid has no
    // headings; a screen reader reads them).
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Empties the grid down to its first row.
    void clear();
    // Fills it with the records in the given format.
    void fill(const QList<LogRecord>& records, const QString& screenFormat);
    // Adds the row of record index at the bottom; false when the grid was
    // filled in another format (the caller fills it again then).
    bool append(int index, const LogRecord& r, const QString& screenFormat);

    // The text of a cell ("" outside the rows).
    QString cellText(int row, int column) const;
    // The field a column shows, -1 for the record number column and the
    // empty columns to the right.
    int fieldAt(int column) const;
    QString screenFormat() const { return format_; }
    int recordRows() const { return int(rows_.size()); }

private:
    QList<QStringList> rows_;
    QList<int> fields_;
    QString format_;
};

}  // namespace logbook
