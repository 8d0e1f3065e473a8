#pragma once
// "Recording schedule": the entries of the data folder's schedule with
// each one's last result, New / Change / Remove, the runs of the next 7
// days expanded from the rules with their conflicts, and the run log's
// newest lines (started, finished, failed, cut, skipped, missed).

#include <QWidget>

class AppContext;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTimer;

class ScheduleWindow final : public QWidget {
    Q_OBJECT
public:
    explicit ScheduleWindow(AppContext& ctx, QWidget* parent = nullptr);
    AppContext& context() const { return ctx_; }

    // Fills both grids and the run log from the schedule and the run log file.
    void refresh();
    void newEntry();
    void changeEntry();
    void removeEntry();

    static constexpr int RunDays = 7;

private:
    int currentEntryNumber() const;
    AppContext& ctx_;
    QLabel* status_;
    QLabel* problems_;
    QTableWidget* entries_;
    QTableWidget* runs_;
    QPlainTextEdit* log_;
    QPushButton *new_, *change_, *remove_, *exit_;
    QTimer* timer_;
};

void openScheduleWindow(AppContext& ctx, QWidget* mainWindow);
