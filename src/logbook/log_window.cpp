/*
 * Runs the log book window: buttons act on the book in the context, and the grid shows a copy of
 * its records that is refilled after changes. Grid row n stands for record n-1, since the first
 * row is blank. Work on the receiver goes through guardReceiver and may run later, so those
 * callbacks hold the window by QPointer and test it before use. Leaving goes through Exit, which
 * settles unsaved changes and sets exiting_ before closeEvent lets the window close.
 */
#include "logbook/log_window.h"
#include "widgets/screen_fit.h"

#include "widgets/busy_notice.h"
#include "widgets/row_actions.h"

#include "context/context.h"
#include "common/grid_widths.h"
#include "common/numtext.h"
#include "common/ui_guards.h"
#include "logbook/log_book.h"
#include "logbook/log_editor_dialog.h"
#include "logbook/log_format_dialog.h"
#include "logbook/log_grid_model.h"
#include "logbook/log_screen.h"
#include "logbook/log_sort_dialog.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace logbook {

namespace {
// The program's title, for the messages that have none of their own.
const QString kProgramTitle = QStringLiteral("Lumivale");

QPushButton* button(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}
}  // namespace

LogWindow::LogWindow(AppContext& ctx, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ctx_(ctx) {
    setObjectName(QStringLiteral("log"));
    setWindowTitle(QStringLiteral("Logging"));

    auto* load = button(this, "cmd_Load", "Load Log File");
    auto* art = new QLabel(QStringLiteral("AR7030 Freq (kHz) :"), this);
    art->setObjectName(QStringLiteral("lbl_art"));
    arf_ = new QLabel(QStringLiteral("0.00"), this);
    arf_->setObjectName(QStringLiteral("lbl_arf"));
    arf_->setMinimumWidth(80);
    auto* top = button(this, "cmd_Top", "RX Control");
    auto* exitButton = button(this, "cmd_Exit", "Exit");

    model_ = new LogGridModel(this);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("grd_log"));
    grid_->setAccessibleName(QStringLiteral("Log book"));
    grid_->setModel(model_);
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    grid_->setWordWrap(false);
    // Follows setFont, because the row height is taken from the metrics of the font in use.
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 4);
    grid_->setMinimumSize(720, 360);

    auto* row1 = new QHBoxLayout;
    row1->addWidget(load);
    row1->addStretch();
    row1->addWidget(art);
    row1->addWidget(arf_);
    row1->addStretch();
    row1->addWidget(top);
    row1->addWidget(exitButton);

    // The order here must match the actions list below, as buttons and actions are paired by
    // position.
    const std::pair<const char*, const char*> edits[] = {
        {"cmd_add", "Add Record"}, {"cmd_chg", "Change Record"}, {"cmd_del", "Delete Record"},
        {"cmd_fmt", "Format"},     {"cmd_sort", "Sort"},         {"cmd_Save", "Save "},
        {"cmd_savez", "SaveAs"},   {"cmd_close", "Close"},
    };
    auto* row2 = new QHBoxLayout;
    for (const auto& [name, caption] : edits) {
        editButtons_.append(button(this, name, caption));
        row2->addWidget(editButtons_.back());
    }
    // Kept out of editButtons_ since it opens a menu and has no entry in the actions list;
    // EnableLogButtons switches it separately.
    export_ = button(this, "cmd_Export", "Export");
    auto* exportMenu = new QMenu(export_);
    exportMenu->setObjectName(QStringLiteral("mnu_Export"));
    QAction* adif = exportMenu->addAction(QStringLiteral("ADIF (.adi)"));
    adif->setObjectName(QStringLiteral("mnu_ExportAdif"));
    QAction* csv = exportMenu->addAction(QStringLiteral("CSV (.csv)"));
    csv->setObjectName(QStringLiteral("mnu_ExportCsv"));
    export_->setMenu(exportMenu);
    connect(adif, &QAction::triggered, this, [this] { Export(ExportFormat::Adif); });
    connect(csv, &QAction::triggered, this, [this] { Export(ExportFormat::Csv); });
    row2->addWidget(export_);
    // What a record's row can be used for, as buttons and in the grid's context menu.
    auto* rowButtons = new QHBoxLayout;
    rowButtons->addStretch();
    auto* rowActions = new RowActions(grid_, rowButtons, this);
    // Offered only when the context can store a channel; StoreInMemory tests the same hook again.
    if (ctx_.storeInMemory) rowActions->addStoreInMemoryChannel([this](int row) { StoreInMemory(row); });
    auto* layout = new QVBoxLayout(scrollingBody(this));  // scrolls on a small screen
    layout->addLayout(row1);
    layout->addWidget(grid_);
    // A layout that was never added to another has no owner, so an unused one is deleted here.
    if (!rowActions->menuActions().isEmpty()) layout->addLayout(rowButtons);
    else delete rowButtons;
    layout->addLayout(row2);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(load, &QPushButton::clicked, this, &LogWindow::LoadLog);
    connect(top, &QPushButton::clicked, this, &LogWindow::RxControl);
    connect(exitButton, &QPushButton::clicked, this, &LogWindow::Exit);
    const std::function<void()> actions[] = {
        [this] { AddRecord(); }, [this] { ChangeRecord(); }, [this] { DeleteRecord(); }, [this] { Format(); },
        [this] { Sort(); },      [this] { Save(); },         [this] { SaveAs(); },       [this] { CloseLog(); },
    };
    // Entry 2, for example, ties cmd_del to DeleteRecord. Each action is copied into its
    // connection, so the local array may go.
    for (int i = 0; i < editButtons_.size(); ++i) connect(editButtons_[i], &QPushButton::clicked, this, actions[i]);
    connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& i) { PickCell(i.row(), i.column()); });

    // The book has one set of hooks, and the window built last takes them over. hooksOwner records
    // whose they are, for the destructor.
    ctx_.log.hooksOwner = this;
    ctx_.log.onReordered = [this] { FillLogGrid(); };
    // One entry for each busy span, so spans may nest: on, on, off leaves one entry and the log
    // still counts as busy. An off without an on is ignored.
    ctx_.log.onBusy = [this](bool on) {
        if (on) busy_.emplace_back();
        else if (!busy_.empty()) busy_.pop_back();
    };
}

LogWindow::~LogWindow() {
    // Another window may have taken the hooks since; clearing them then would cut off its refills
    // and busy display.
    if (ctx_.log.hooksOwner != this) return;
    ctx_.log.onReordered = nullptr;
    ctx_.log.onBusy = nullptr;
    ctx_.log.hooksOwner = nullptr;
}

int LogWindow::pixels(int chars) const { return gridColumnWidth(grid_, chars); }

// Prepares a newly built window: default format, column widths, edit buttons off until a log is
// loaded, then the receiver's frequency. The format is set first because ApplyScreenFormat takes
// the widths from it.
void LogWindow::open() {
    ctx_.log.ScreenFormat = defaultScreenFormat();
    grid_->setColumnWidth(0, pixels(RecordNumberChars));
    EnableLogButtons(false);
    ApplyScreenFormat();
    if (ctx_.NoRx()) {
        arf_->setText(QStringLiteral("0.00"));
        return;
    }
    // Deferred: opened while the receiver is busy (the window opens from a
    // menu during a refresh, say), the box shows the frequency once the
    // receiver is free. One read serves however often the window opens.
    QPointer<LogWindow> self(this);
    GateAction read = gate::deferred(QStringLiteral("Reading the frequency"), QStringLiteral("log open"));
    read.owner = this;
    read.tell = busyNoticeIn(this);
    AppContext& ctx = ctx_;
    guardReceiver(ctx.link, read, [self, &ctx] {
        // The read may run long after open() has returned, so the window is tested before it. It
        // is tested again after ReadFrequency, as it may have gone meanwhile and arf_ with it.
        if (!self || self->exiting_) return;
        const double f = ctx.rx.ReadFrequency();
        if (self && !self->exiting_) self->arf_->setText(numtext::frequencyText(f));
    });
}

void LogWindow::EnableLogButtons(bool on) {
    for (QPushButton* b : editButtons_) b->setEnabled(on);
    export_->setEnabled(on);
}

void LogWindow::ApplyScreenFormat() {
    const QList<int> shown = shownFields(ctx_.log.ScreenFormat);
    // Column n shows entry n-1, as column 0 is the record number. Columns beyond the last shown
    // field keep the width they had.
    for (int n = 1; n <= shown.size(); ++n) grid_->setColumnWidth(n, pixels(fieldChars(shown[n - 1])));
}

// Refilling resets the model, which also clears the grid's current cell: a record must be picked
// again before the next change or delete.
void LogWindow::FillLogGrid() {
    BusyCursor busy;
    model_->fill(ctx_.log.records, ctx_.log.ScreenFormat);
}

void LogWindow::LoadLog() {
    LogBook& book = ctx_.log;
    if (book.LogChanged) {
        // Loading replaces the table: unsaved changes get the Exit question.
        const Answer a = ctx_.prompter.ask({QStringLiteral("Save File"),
                                            QStringLiteral("Log file is not saved\nDo you want to save it ?"),
                                            PromptIcon::Question, PromptButtons::YesNoCancel});
        // A write that failed keeps the table: nothing is loaded over it.
        if (a == Answer::Yes && !Save()) return;
        // Anything but Yes or No, such as Cancel, keeps the log. Only No goes on without saving.
        if (a != Answer::Yes && a != Answer::No) return;
    }
    // Taken before the chooser opens, so that the name can be put back if the load fails.
    const QString previousName = ctx_.files.fileName(FileKind::Log);
    ctx_.chooser.openFile(
        FileKind::Log,
        [&](const QString& folder, const QString& name) {
            if (book.LoadLogFile(folder, name, ctx_.settings.LogCapacity() + 1, ctx_.prompter)) {
                FillLogGrid();
                EnableLogButtons(true);
            } else {
                // The table still holds the old log: it still belongs to the
                // old file, so a later "Save " cannot write it over the new one.
                ctx_.files.setFileName(FileKind::Log, previousName);
            }
        },
        this);
}

void LogWindow::AddRecord() {
    LogBook& book = ctx_.log;
    // Tested before the editor opens, so nobody types a record that cannot be added.
    if (book.isFull()) {
        ctx_.prompter.tell(kProgramTitle,
                           QStringLiteral("The log book is full: it takes ") +
                               numtext::format(book.capacity, u"0") +
                               QStringLiteral(" records.\nSave it, raise the log book size in the setup and load it again."),
                           PromptIcon::Warning);
        return;
    }
    // Serves the editor's title only; the row added below asks the book for its last index again.
    const int index = book.LastLogIndex() + 1;
    LogEditorDialog editor(ctx_, this);
    {
        BusyCursor busy;
        editor.setWindowTitle(QStringLiteral("Input Record ") + recordNumber(index));
        editor.setRecord(LogRecord{});
    }
    if (editor.exec() != QDialog::Accepted) return;
    // Appending one row avoids a full refill. It is refused when the book's format is no longer
    // the one the grid was filled with, as after the format dialog was left without OK, and then
    // the whole grid is filled.
    if (book.addRecord(editor.record()) && !model_->append(book.LastLogIndex(), book.records.back(), book.ScreenFormat))
        FillLogGrid();
}

// Returns the index of the record under the current cell and makes it the book's current one, or
// tells the user and returns -1. Callers must stop on a negative result before they index the
// records.
int LogWindow::selectedRecord() {
    // The blank first row gives -1 and no current cell gives -2; neither is a record.
    const int i = grid_->currentIndex().isValid() ? grid_->currentIndex().row() - 1 : -2;
    if (!ctx_.log.validIndex(i)) {
        ctx_.prompter.tell(kProgramTitle, QStringLiteral("No record Selected"), PromptIcon::Warning);
        return -1;
    }
    ctx_.log.CurrentLogIndex = i;
    return i;
}

void LogWindow::ChangeRecord() {
    const int i = selectedRecord();
    if (i < 0) return;
    LogEditorDialog editor(ctx_, this);
    {
        BusyCursor busy;
        editor.setWindowTitle(QStringLiteral("Change record ") + recordNumber(i));
        editor.setRecord(ctx_.log.records[i]);
    }
    if (editor.exec() != QDialog::Accepted) return;
    // The index is still good here because the editor ran modally over this window.
    ctx_.log.changeRecord(i, editor.record());
    FillLogGrid();
}

void LogWindow::DeleteRecord() {
    const int i = selectedRecord();
    if (i < 0) return;
    const Answer a = ctx_.prompter.ask({QStringLiteral("Check"),
                                        QStringLiteral("You are sure you want delete\nrecord ") + recordNumber(i) +
                                            QStringLiteral(" about frequency ") + ctx_.log.records[i][FFrequency] +
                                            QStringLiteral("?"),
                                        PromptIcon::Question, PromptButtons::OkCancel});
    if (a != Answer::Ok) return;
    BusyCursor busy;
    ctx_.log.removeRecord(i);
    // Record numbers come from the position in the table, so the refill also renumbers the rows.
    FillLogGrid();
}

void LogWindow::Format() {
    LogFormatDialog dialog(ctx_.log, this);
    if (dialog.exec() != QDialog::Accepted) return;
    // Widths first, then the texts: both are worked out from the format the dialog has already
    // stored in the book.
    ApplyScreenFormat();
    FillLogGrid();
}

void LogWindow::Sort() {
    LogSortDialog dialog(ctx_.log, this);
    if (dialog.exec() != QDialog::Accepted) return;
    {
        BusyCursor busy;
        // SortOrder was set by the click in the dialog; the inner block ends this busy cursor
        // before FillLogGrid starts its own.
        ctx_.log.sort(ctx_.log.SortOrder);
    }
    FillLogGrid();
}

// Every result except Failed counts as success, so LoadLog and Exit stop only where the write
// failed.
bool LogWindow::Save() {
    return ctx_.log.SaveLog(ctx_.files.folder(FileKind::Log), ctx_.files.fileName(FileKind::Log), ctx_.prompter) !=
           LogBook::SaveResult::Failed;
}

void LogWindow::SaveAs() {
    ctx_.chooser.saveFile(
        FileKind::Log,
        [this](const QString& folder, const QString& name) { ctx_.log.SaveLogAs(folder, name, ctx_.prompter); },
        this);
}

void LogWindow::Export(ExportFormat format) {
    SaveChooserExtras extras;
    extras.proposedName = exportDefaultName(format);
    extras.isExport = true;
    AppContext& ctx = ctx_;
    ctx_.chooser.saveFile(
        FileKind::Log,
        [&ctx, format](const QString& folder, const QString& name) {
            // Time and records are read when the name has been chosen, not when the menu was used.
            // The callback holds the context rather than the window.
            const QDateTime created = utcMinute(ctx.clock.now(), ctx.settings.LtUtc());
            ExportLog(folder, name, format, ctx.log.records, created, ctx.prompter);
        },
        this, extras);
}

void LogWindow::CloseLog() {
    Save();
    // Empties the grid's copy only; the book's records are not touched by this, which is why row
    // lookups also compare with recordRows().
    model_->clear();
    EnableLogButtons(false);
}

void LogWindow::RxControl() {
    // The cast gives null when there is no main window, and the button then does nothing.
    if (auto* main = qobject_cast<QWidget*>(ctx_.mainWindow.data())) {
        main->show();
        main->raise();
        main->activateWindow();
    }
}

void LogWindow::Exit() {
    if (ctx_.log.LogChanged) {
        const Answer a = ctx_.prompter.ask({QStringLiteral("Save File"),
                                            QStringLiteral("Log file is not saved\nDo you want to save it ?"),
                                            PromptIcon::Question, PromptButtons::YesNoCancel});
        if (a == Answer::Yes) {
            // "Close": the save question, then the grid emptied. A write
            // that failed keeps the window and the log as they are.
            if (!Save()) return;
            model_->clear();
            EnableLogButtons(false);
        } else if (a != Answer::No) {
            // Cancel, or any answer other than Yes and No, leaves window and log as they are.
            return;
        }
    }
    ctx_.files.setFileName(FileKind::Log, QString());
    ctx_.log.discard();
    model_->clear();
    // Must be set before close(): closeEvent turns down a close while it is false, and pending
    // receiver callbacks give up once it is true.
    exiting_ = true;
    close();
}

void LogWindow::closeEvent(QCloseEvent* e) {
    if (exiting_) {
        e->accept();
        return;
    }
    // The close box and Escape leave as Exit does, its save question
    // first, once this close has been turned down.
    e->ignore();
    // Tied to this window, so it is dropped if the window goes first. The flag is tested again
    // since Exit may have run before the timer fires.
    QTimer::singleShot(0, this, [this] {
        if (!exiting_) Exit();
    });
}

// Writes the same text to this window's box and to the panel, so the two agree after a pick.
void LogWindow::showFrequency(double kHz) {
    const QString text = numtext::frequencyText(kHz);
    arf_->setText(text);
    ctx_.panel.setText(PanelControl::FreqA, text);
}

void LogWindow::PickCell(int row, int column) {
    const int field = model_->fieldAt(column);
    const int record = row - 1;
    // Record and cell text are copied now, because a pick that has to wait may run after the table
    // was sorted, changed or reloaded.
    const LogRecord picked = ctx_.log.validIndex(record) ? ctx_.log.records[record] : LogRecord{};
    // The book can hold records while the grid is empty, as after Close, so the row must exist in
    // both.
    const bool onRecord = ctx_.log.validIndex(record) && row <= model_->recordRows();
    const QString cell = model_->cellText(row, column);
    QPointer<LogWindow> self(this);
    // A command, one key for the window: a pick made while another action
    // holds the receiver runs after it, the latest pick winning; during a
    // long operation it is refused, told in this window. The window may go
    // before it runs: only the context (which outlives it) is used then.
    GateAction pick = gate::command(QStringLiteral("Pick"), QStringLiteral("log pick"));
    pick.owner = this;
    pick.tell = busyNoticeIn(this);
    AppContext& ctx = ctx_;
    guardReceiver(ctx.link, pick, [self, &ctx, field, onRecord, picked, cell] {
        if (!self || self->exiting_) return;
        // Keeps the grid from taking more clicks while the receiver is being worked.
        DisableWhile busyGrid(self->grid_);
        if (isFrequencyField(field)) {
            const double kHz = numtext::leadingNumber(cell);
            // A number outside the tunable range leaves the frequency alone, but the record's
            // settings are still applied. A click in any other column only reads the frequency.
            if (Receiver::InTunableRange(kHz)) ctx.rx.TuneTo(kHz);
            if (onRecord) ctx.rx.ApplySettingsCode(picked[FSettings]);
        }
        // Read back, so the display shows where the receiver really is and not what the cell asked
        // for.
        const double f = ctx.rx.ReadFrequency();
        if (!self || self->exiting_) return;
        self->showFrequency(f);
    });
}

void LogWindow::StoreInMemory(int row) {
    const int record = row - 1;  // row 0 is the empty first row
    // Checked against book and grid alike, for the same reason as in PickCell.
    if (!ctx_.storeInMemory || !ctx_.log.validIndex(record) || row > model_->recordRows()) return;
    const LogRecord& r = ctx_.log.records[record];
    // The frequency the listener picked among the record's, else its own.
    QString kHz = r[FFrequency];
    // Only the column of the current cell counts; the row comes from the argument. With the cell
    // in the field 8 column, that parallel frequency is offered, and if it is blank field 3 is
    // used.
    const int field = model_->fieldAt(grid_->currentIndex().column());
    if (isFrequencyField(field) && !r[size_t(field)].trimmed().isEmpty()) kHz = r[size_t(field)];
    AppContext& ctx = ctx_;
    // The reply may come after the window has gone, so it uses the context alone.
    ctx_.storeInMemory(OfferFromRow(kHz, r[FSettings], r[FOrganisation]), this, [&ctx](const QString& text) {
        ctx.prompter.tell(kProgramTitle, text, PromptIcon::Information);
    });
}

// Keeps to one log window. The QPointer turns null when the closed window is deleted, and the next
// call then builds a new one; a window still open is only brought to the front, keeping its log
// and format.
void openLogWindow(AppContext& ctx, QWidget* mainWindow) {
    static QPointer<LogWindow> window;
    if (window) {
        window->show();
        window->raise();
        window->activateWindow();
        return;
    }
    window = new LogWindow(ctx, mainWindow);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    // Called for new windows only, since open() resets the format and disables the edit buttons.
    window->open();
}

}  // namespace logbook
