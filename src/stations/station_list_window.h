#pragma once
// What the two station list windows share: the grid of 14 columns in a
// fixed-pitch font with its empty first row, the receiver's frequency in
// lbl_arf, the load, "RX Control" and "Exit" buttons, the caption timer,
// and the pick that tunes and applies the row's settings code. The bdxc
// and own windows only give their differences.

#include "files/file_kinds.h"
#include "stations/station_list.h"

using stations::BusyHook;
using stations::LoadRequest;
using stations::StationTable;

#include <QWidget>
#include <array>

class AppContext;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;
class RowActions;
class StationGridModel;

struct StationListLook {
    QString caption;          // "BDXC" until the caption timer first fires
    QString loadCaption;      // "Load BDX/ADX File"
    QString loadName;         // "cmd_load"
    QString gridName;         // "grd_bdx"
    QString timerName;        // "bdxcutc"
    int timerMs = 4500;
    FileKind kind = FileKind::Bdxc;
    int tuneFirst = 3, tuneLast = 9;  // the columns a pick tunes from
    int settingsColumn = 10;
    // Where "Record this broadcast" finds the times ("hhmm-hhmm") and the
    // station; -1: the list has no times.
    int timesColumn = -1;
    int stationColumn = 0;
    // Column widths in characters of the grid's font: the widest text the
    // column holds. A loaded list widens a column whose texts are longer
    // (a frequency with decimals). Hidden hides the column.
    static constexpr int Hidden = -1;
    std::array<int, 14> chars{};
    // What each column holds, for a screen reader (the grid shows no
    // headings).
    QStringList columnNames;
};

class StationListWindow : public QWidget {
    Q_OBJECT
public:
    StationListWindow(AppContext& ctx, const StationListLook& look, QWidget* parent);

    AppContext& context() const { return ctx_; }
    StationGridModel* model() const { return model_; }
    QTableView* grid() const { return grid_; }

    // Opening: reads the receiver's frequency into lbl_arf unless NoRx.
    void showFrequencyAtOpen();
    // A pick on a cell: tunes from a frequency column in range, reads the
    // frequency back, applies the row's settings code. The grid stays where
    // it is; a pick that tunes nothing says so in lbl_note.
    void pickCell(int row, int column);
    // The caption timer's tick: file name, "      UTC :  " and UtcText.
    void captionTick();
    // The load button.
    void load();
    // "Exit": forgets the file name and the table and closes for good.
    void exitWindow();
    // "RX Control": the main window to the front.
    void showMainWindow();
    // "Record this broadcast": the schedule's entry editor filled from the
    // row (times, station, the picked or first frequency, the settings
    // code's filter and mode).
    void recordRow(int row);
    // "Store in memory channel": the row's frequency (the picked one, or
    // the row's first) and the filter and mode of its settings code.
    void storeRow(int row);

protected:
    StationTable& table() const;
    int capacity() const;
    // The kind's loader; returns the rows for the grid, or nothing when the
    // grid stays as it was.
    virtual std::optional<QStringList> runLoader(const LoadRequest& request, const BusyHook& busy) = 0;

private:
    void loadFile(const QString& folder, const QString& name);
    // The kHz text of the row's picked frequency cell, else of its first.
    QString rowFrequencyText(int row) const;
    // Every column as wide as the widest text it holds.
    void fitColumns();

    AppContext& ctx_;
    StationListLook look_;
    StationGridModel* model_;
    QTableView* grid_;
    QLabel* arf_;
    QLabel* note_;  // what a pick did not do
    QPushButton* load_;
    QProgressBar* progress_;  // lines put into the table while a file loads
    QPushButton* top_;
    QPushButton* exit_;
    QTimer* timer_;
    RowActions* rowActions_;
};
