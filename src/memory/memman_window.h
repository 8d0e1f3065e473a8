#pragma once
// The memory manager window MemMan, "Memory Management": fetches the 100
// channels, lists them, edits one in a panel of spin buttons and stores it
// back, empties, dumps, recalls and copies channels into VFO B, and saves
// and loads memory files. It has no close box: "Cancel" hides it, and it
// lives on for the whole run, so no handler ever runs on a dead window.

#include "memory/memory_edit.h"
#include "memory/memory_file.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

class AppContext;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QStackedLayout;
class QProgressBar;
class QPushButton;
class SpinArrows;

class MemManWindow : public QWidget {
    Q_OBJECT
public:
    explicit MemManWindow(AppContext& ctx, QWidget* parent = nullptr);

    // The window of the run: created on first use, brought to the front
    // when open, started empty again when it was left.
    static MemManWindow* open(AppContext& ctx, QWidget* parent);

    // After a channel was stored or read from elsewhere (a list's "Store in
    // memory channel"): the open window's line n shows the table's entry,
    // and so does the panel when it shows n without edits of its own.
    static void showChannelIfOpen(int n);

    // Fills the panel from the table's entry n and selects its line.
    void ShowMemoryChannel(int n);
    const MemoryEditPanel& editPanel() const { return edit_; }
    // True while a fetch or a file load may still update the window.
    bool MemManActive() const { return active_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct TransferButtonsOff;
    void build();
    void startEmpty();
    void setEditingEnabled(bool on);
    void enterTransferring(const QString& second, const QString& third);
    void finishTransfer();
    void showProgress(bool on);
    void showNotice(const QString& text);
    QListWidgetItem* lineItem(int n) const;
    // "Set Rx" and "Set vfo B" on a channel with nothing to send: told in
    // the notice, and true.
    bool refusedRecall(int n);
    void refreshPanel(bool digits = true);
    void markEdited(bool edited);
    void replaceLine(int n);
    // A row button's receiver work, through the gate as a command whose
    // refusal shows in the notice line; line >= 0 is shown again after it.
    void runRowAction(const QString& title, std::function<void(AppContext&)> work, int line = -1);
    void appendLine(int n);
    void wireSpin(SpinArrows* spin, std::function<void(int)> step);
    QString cellNumber() const;

    void onFetch();
    void fetchAll();
    void onChange();
    void onDelete();
    void onSetRx();
    void onDump();
    void onVfoB();
    void onSave();
    void onLoad();
    void onCancel();
    void onExport();
    void onImport();
    void importFile(const QString& folder, const QString& name);
    void loadFile(const QString& folder, const QString& name);
    void loadChannels(const QString& folder, const QString& name);

    // A transfer belongs to one run; "Cancel" or a later run ends it for
    // good, even if the window is opened again before it unwinds.
    int beginRun();
    bool runActive(int id) const;

    AppContext& ctx_;
    MemoryEditPanel edit_;
    MemoryChannels saveCopy_{};
    bool active_ = false;
    int run_ = 0;

    QListWidget* list_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* notice_ = nullptr;  // lbl_notice, in the progress bar's row
    QStackedLayout* stack_ = nullptr;
    QLabel* lblCell_ = nullptr;
    QLabel* lblMod_ = nullptr;
    QLabel* lblBwi_ = nullptr;
    QLabel* lblPbs_ = nullptr;
    QLabel* lblSql_ = nullptr;
    QLabel* capSql_ = nullptr;
    QLabel* lblScn_ = nullptr;
    std::array<QLabel*, 8> lblFrq_{};
    QPushButton* cmdFetch_ = nullptr;
    QPushButton* cmdLoad_ = nullptr;
    QPushButton* cmdImport_ = nullptr;
    std::vector<QWidget*> editing_;
};

// The opener of "MemMan" for the main window's menu.
void openMemManWindow(AppContext& ctx, QWidget* mainWindow);
