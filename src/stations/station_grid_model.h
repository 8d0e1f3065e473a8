#pragma once
// The grid of a station list window as a table model: 14 columns, an
// empty first row, then one row per list row (cells separated by TAB).
// Rows are kept as their row texts; cells are cut out when shown, so a list
// of 30,000 rows costs little more than its text.

#include <QAbstractTableModel>
#include <QStringList>
#include <array>

class StationGridModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int Columns = 14;

    explicit StationGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The column names (not shown: the grid has no headings; a screen
    // reader reads them).
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void setColumnNames(const QStringList& names) { columnNames_ = names; }

    // Empties the grid down to its first row and adds the rows below it.
    void setRows(const QStringList& rows);
    // Empties the grid down to its first row.
    void clearRows() { setRows({}); }

    // The text of a cell; empty outside the rows or past the row's cells.
    QString cellText(int row, int column) const;
    // The whole text of a row (cells joined by TAB); row 0 is empty.
    QString rowText(int row) const;
    // The length of the longest text in a column, in characters.
    int longestText(int column) const;

private:
    QStringList rows_;  // without the empty first row
    QStringList columnNames_;
    std::array<int, Columns> longest_{};
};
