/*
 * Serves a shared, read-only schedule to a table view through rows_, a list of entry indices.
 * setSchedule lists every entry and applyFilter replaces the list with the matching ones, both
 * inside a model reset so that attached views drop their old indexes. A request for a cell's text
 * goes from data through cellText to entry, where the row is bounds-checked and mapped to its
 * entry.
 */
#include "schedules/eibi_grid_model.h"

using schedules::EibiEntry;

EibiGridModel::EibiGridModel(QObject* parent) : QAbstractTableModel(parent) {}

// A table's cells have no children, so a valid parent has no rows.
int EibiGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int EibiGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Columns; }

QVariant EibiGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return cellText(index.row(), index.column());
    if (role == Qt::TextAlignmentRole && index.column() == KHz) return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant EibiGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const names[Columns] = {"kHz",     "Time (UTC)", "Days",   "Country",
                                               "Station", "Language",   "Target", "Remarks"};
    if (section < 0 || section >= Columns) return {};
    return QString::fromLatin1(names[section]);
}

void EibiGridModel::setSchedule(std::shared_ptr<const schedules::EibiSchedule> schedule) {
    beginResetModel();
    schedule_ = std::move(schedule);
    rows_.clear();
    if (schedule_) {
        rows_.resize(schedule_->entries.size());
        for (size_t i = 0; i < rows_.size(); ++i) rows_[i] = int(i);
    }
    endResetModel();
}

void EibiGridModel::applyFilter(const schedules::EibiFilter& filter) {
    beginResetModel();
    // filterEntries goes through the whole schedule again, not the rows now shown, so loosening a
    // filter brings entries back.
    if (schedule_) rows_ = schedules::filterEntries(*schedule_, filter);
    else rows_.clear();
    endResetModel();
}

const EibiEntry* EibiGridModel::entry(int row) const {
    if (!schedule_ || row < 0 || row >= int(rows_.size())) return nullptr;
    // Row to entry in two steps: with rows_ {4, 9}, row 1 is entry 9 of the schedule. The pointer
    // is good only while that schedule is held.
    return &schedule_->entries[size_t(rows_[size_t(row)])];
}

QString EibiGridModel::cellText(int row, int column) const {
    const EibiEntry* e = entry(row);
    if (!e) return QString();
    switch (column) {
    case KHz: return e->kHzText;
    case Time: return e->timeText;
    case Days: return e->days;
    case Country: return e->country;
    case Station: return e->station;
    case Language: return e->language;
    case Target: return e->target;
    case Remarks: return e->remarks;
    default: return QString();
    }
}
