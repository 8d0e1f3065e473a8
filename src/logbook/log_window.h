#pragma once
// The log window log ("Logging"): the log book in a grid, its file and
// editing buttons, and picks that tune the receiver to a logged frequency
// with the record's settings.

#include "logbook/log_export.h"
#include "logbook/log_record.h"

#include <QWidget>
#include <list>

class AppContext;
class BusyCursor;
class QLabel;
class QModelIndex;
class QPushButton;
class QTableView;

namespace logbook {

class LogGridModel;

class LogWindow final : public QWidget {
    Q_OBJECT
public:
    explicit LogWindow(AppContext& ctx, QWidget* parent = nullptr);
    ~LogWindow() override;

    // Opening: default screen format, buttons disabled, the receiver's
    // frequency read unless NoRx is on.
    void open();

    void LoadLog();
    void AddRecord();
    void ChangeRecord();
    void DeleteRecord();
    void Format();
    void Sort();
    // The "Save " path; a failed write is told by the log book.
    bool Save();
    void SaveAs();
    void CloseLog();
    void RxControl();
    void Exit();
    void PickCell(int row, int column);
    // "Store in memory channel" on the record of a grid row: its frequency
    // (the picked one among its frequencies) and its settings code's
    // filter and mode.
    void StoreInMemory(int row);

    void FillLogGrid();
    void ApplyScreenFormat();
    void EnableLogButtons(bool on);
    // "Export": the log book as an ADIF or CSV file in the log folder.
    void Export(ExportFormat format);

    LogGridModel* gridModel() const { return model_; }
    QTableView* grid() const { return grid_; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    // The record of the grid's current row, or -1 after telling
    // "No record Selected".
    int selectedRecord();
    void showFrequency(double kHz);
    int pixels(int chars) const;

    AppContext& ctx_;
    LogGridModel* model_;
    QTableView* grid_;
    QLabel* arf_;
    QList<QPushButton*> editButtons_;
    QPushButton* export_ = nullptr;
    std::list<BusyCursor> busy_;
    bool exiting_ = false;
};

// The opener for the main window's "Logging" entry: one window, brought to
// the front when it is already open.
void openLogWindow(AppContext& ctx, QWidget* mainWindow);

}  // namespace logbook
