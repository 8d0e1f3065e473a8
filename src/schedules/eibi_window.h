#pragma once
// "EiBi schedule": an EiBi season file in a grid, with the filters "on the
// air now" (UTC from the clock, looked at again every few seconds so the
// grid follows each new minute) or at a typed time, a kHz range and a text
// found in the station, language or target. A pick on a row tunes the
// receiver to the entry's frequency.

#include "schedules/eibi_schedule.h"

#include <QWidget>
#include <memory>
#include <optional>

class AppContext;
class EibiGridModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QTimer;
class RowActions;

class EibiWindow final : public QWidget {
    Q_OBJECT
public:
    explicit EibiWindow(AppContext& ctx, QWidget* parent = nullptr);

    AppContext& context() const { return ctx_; }
    EibiGridModel* model() const { return model_; }

    // Opening: reads the receiver's frequency into lbl_arf unless NoRx.
    void showFrequencyAtOpen();
    // The load button.
    void load();
    // Reads folder + name and shows it; a file that cannot be read is told
    // and the grid keeps what it had.
    void loadFile(const QString& folder, const QString& name);
    // The filter as the controls set it, at the clock's UTC minute.
    schedules::EibiFilter currentFilter() const;
    // Shows the entries that pass the current filter.
    void refilter();
    // The clock timer's tick: with "on the air now", a new UTC minute
    // filters the grid again.
    void clockTick();
    // A pick on a row: tunes to its frequency and reads it back.
    void pickRow(int row);
    void showMainWindow();
    void exitWindow();
    // "Record this broadcast": the schedule's entry editor filled from the
    // row's entry (times, days, dates, kHz, station, language).
    void recordRow(int row);
    // "Store in memory channel": the entry's frequency, AM.
    void storeRow(int row);

private:
    void updateCount();

    AppContext& ctx_;
    std::shared_ptr<schedules::EibiSchedule> schedule_;
    EibiGridModel* model_;
    QTableView* grid_;
    QPushButton* load_;
    QLabel* file_;
    QRadioButton* all_;
    QRadioButton* now_;
    QRadioButton* at_;
    QLineEdit* atTime_;
    QLineEdit* kHzLow_;
    QLineEdit* kHzHigh_;
    QLineEdit* find_;
    QLabel* shown_;
    QLabel* note_;  // lbl_note: why a pick did not tune
    QLabel* arf_;
    QPushButton* top_;
    QPushButton* exit_;
    QTimer* timer_;
    RowActions* rowActions_;
    std::optional<qint64> filteredMinute_;  // the UTC minute "now" last filtered at
};

// The window registry's opener: brings the open window to the front, or
// opens a new, empty one.
void openEibiWindow(AppContext& ctx, QWidget* mainWindow);
