#pragma once
// The grid of the EiBi schedule window as a table model: the entries that
// pass the filters, one a row, in the columns kHz, time, days, country,
// station, language, target and remarks. The rows are indices into the
// schedule, so filtering a season of 12,000 entries only swaps a list of
// numbers.

#include "schedules/eibi_schedule.h"

#include <QAbstractTableModel>
#include <memory>
#include <vector>

class EibiGridModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { KHz, Time, Days, Country, Station, Language, Target, Remarks, Columns };

    explicit EibiGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // A new schedule, all of it shown until the next filter.
    void setSchedule(std::shared_ptr<const schedules::EibiSchedule> schedule);
    // Shows the entries that pass the filter.
    void applyFilter(const schedules::EibiFilter& filter);

    const schedules::EibiSchedule* schedule() const { return schedule_.get(); }
    int entryCount() const { return schedule_ ? int(schedule_->entries.size()) : 0; }
    // The entry shown in a row, or nothing outside the rows.
    const schedules::EibiEntry* entry(int row) const;
    QString cellText(int row, int column) const;

private:
    std::shared_ptr<const schedules::EibiSchedule> schedule_;
    std::vector<int> rows_;
};
