#pragma once
// The "Recordings" window: the recording folder's files (date, UTC, kHz,
// mode, station, length, size), newest first; Play opens one in the
// system's player and Show Folder opens the folder.

#include "recording/recordings_list.h"

#include <QAbstractTableModel>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <vector>

class AppContext;
class QLabel;
class QPushButton;
class QTableView;

class RecordingsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Date, Utc, KHz, Mode, Station, Length, Size, File, ColumnCount };
    void setEntries(std::vector<RecordingEntry> e);
    const RecordingEntry* entry(int row) const;
    int rowCount(const QModelIndex& = QModelIndex()) const override { return int(entries_.size()); }
    int columnCount(const QModelIndex& = QModelIndex()) const override { return ColumnCount; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    std::vector<RecordingEntry> entries_;
};

class RecordingsWindow : public QWidget {
    Q_OBJECT
public:
    explicit RecordingsWindow(AppContext& ctx, QWidget* parent = nullptr);

    // Reads the folder again.
    void refresh();
    RecordingsModel& model() { return model_; }

    // How a file or folder is opened (the system's player or file manager;
    // tests replace it). False when nothing could open it.
    using Opener = std::function<bool(const QUrl&)>;
    static void setOpener(Opener o);

private:
    void play();
    void showFolder();
    void open(const QUrl& url, const QString& what);

    AppContext& ctx_;
    RecordingsModel model_;
    QTableView* view_ = nullptr;
    QLabel* folder_ = nullptr;
    QPushButton* play_ = nullptr;
};

// Opens the window (or brings it to the front).
void openRecordingsWindow(AppContext& ctx, QWidget* mainWindow);
