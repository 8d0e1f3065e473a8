/*
 * Shows the receiver's memory channels as a list with an edit panel below, and moves them between
 * receiver, memory table and files. List lines are built from ctx_.memoryTable, while edit_ holds
 * the values of one channel until Change stores them in that table. Fetch, load and import run as
 * long operations through guardReceiver and report back through hooks; the single-channel buttons
 * go through runRowAction as commands. A transfer starts with beginRun, whose number lets
 * runActive tell a live run from one that was cancelled or replaced.
 */
#include "memory/memman_window.h"
#include "widgets/screen_fit.h"

#include "widgets/accessibility.h"
#include "widgets/busy_notice.h"

#include "context/context.h"
#include "common/numtext.h"
#include "common/ui_guards.h"
#include "common/export_file.h"
#include "common/text_file.h"
#include "memory/memory_csv.h"
#include "memory/memory_transfer.h"
#include "widgets/spin_arrows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <memory>

namespace {

// A sunken, centred field for one panel value. The minimum width of 18 set here is what the
// frequency digits keep; build() raises it for the six wider fields.
QLabel* valueLabel(const QString& name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(18);
    return l;
}

QLabel* caption(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QPushButton* button(const QString& name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

// The wait cursor around file work and sorting.
void busyCursor(bool on) {
    // Qt keeps override cursors on a stack, so each call with true needs one with false after it,
    // or the wait cursor stays on for the whole program.
    if (on) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else QApplication::restoreOverrideCursor();
}

}  // namespace

MemManWindow::MemManWindow(AppContext& ctx, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint),
      ctx_(ctx) {
    // build() has to come before startEmpty(), which writes to the labels, the list and the
    // stacked row that build() creates.
    setObjectName(QStringLiteral("MemMan"));
    setWindowTitle(QStringLiteral("Memory Management"));
    build();
    startEmpty();
}

namespace {
// The window of the run, once made.
QPointer<MemManWindow> theWindow;
}  // namespace

// Redraws one channel's line after its table entry changed elsewhere. The list must hold exactly
// MemoryTable::Size lines, because then row n is channel n; an empty list means nothing was
// fetched or loaded yet, and there is no line to redraw.
void MemManWindow::showChannelIfOpen(int n) {
    MemManWindow* w = theWindow;
    if (!w || !w->isVisible() || !validChannelNumber(n) || w->list_->count() != MemoryTable::Size) return;
    // Not while a transfer fills the list: it shows the channel as it gets there.
    if (w->active_ && w->progress_->isVisible()) return;
    // Read before the line is taken out: removing the current item makes Qt move the current row
    // to a neighbour, and the answer would be lost.
    const bool current = w->list_->currentRow() == n;
    delete w->list_->takeItem(n);
    w->list_->insertItem(n, w->lineItem(n));
    if (current) {
        // The row is put back as current without the list sending out a selection change, as
        // nobody picked anything.
        const QSignalBlocker block(w->list_);
        w->list_->setCurrentRow(n);
    }
    // The panel follows too, but not while it holds edits that are not stored: showing the channel
    // again would replace them with the table's values.
    if (w->edit_.CurrentCell == n && !w->edit_.edited) w->ShowMemoryChannel(n);
}

// Keeps to one window per run. The QPointer turns null when the window is destroyed, so a new one
// is made then; a hidden one is emptied before it is shown again, and a visible one keeps its
// contents and just comes to the front.
MemManWindow* MemManWindow::open(AppContext& ctx, QWidget* parent) {
    QPointer<MemManWindow>& window = theWindow;
    if (!window) {
        window = new MemManWindow(ctx, parent);
    } else if (!window->isVisible()) {
        window->startEmpty();
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void openMemManWindow(AppContext& ctx, QWidget* mainWindow) { MemManWindow::open(ctx, mainWindow); }

// Creates the widgets once, wires them to their handlers and, at the end, gathers those that need
// channels to work on into editing_. The order of creation matters there, because findChildren
// sees just the spin arrows that already exist.
void MemManWindow::build() {
    auto* top = new QVBoxLayout(scrollingBody(this));  // scrolls on a small screen

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("lst_mem"));
    list_->setAccessibleName(QStringLiteral("Memory channels"));
    list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    list_->setMinimumSize(460, 300);
    top->addWidget(list_);
    // A click loads the line's channel into the panel, dropping the values shown before. A double
    // click also tunes the receiver to it.
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { ShowMemoryChannel(list_->row(item)); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        ShowMemoryChannel(list_->row(item));
        onSetRx();
    });

    // One row under the list, the same height whatever it shows: the
    // progress bar while a transfer runs, the window's notice otherwise
    // (how far a transfer got, a refused action), so the panel and the
    // buttons never move.
    auto* row = new QWidget(this);
    auto* stack = new QStackedLayout(row);
    stack->setContentsMargins(0, 0, 0, 0);
    notice_ = new QLabel(row);
    notice_->setObjectName(QStringLiteral("lbl_notice"));
    a11y::makeNotice(notice_, a11y::Notice::Alert);
    notice_->setStyleSheet(QStringLiteral("QLabel { color: #e08a00; font-weight: bold; }"));
    progress_ = new QProgressBar(row);
    progress_->setObjectName(QStringLiteral("prg_mem"));
    // The range ends at the number of channels, matching appendLine(), which reports n + 1:
    // channel 0 gives 1, and the last channel fills the bar.
    progress_->setRange(0, MemoryTable::Size);
    stack->addWidget(notice_);
    stack->addWidget(progress_);
    row->setFixedHeight(std::max(progress_->sizeHint().height(), notice_->sizeHint().height()));
    stack_ = stack;
    top->addWidget(row);

    // The edit panel: captions, spin buttons, value labels. The frequency
    // reads MHz,kHz.Hz from digit 7 (10 MHz) down to digit 0 (1 Hz).
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    top->addLayout(grid);
    lblCell_ = valueLabel(QStringLiteral("lbl_Cell"), this);
    lblMod_ = valueLabel(QStringLiteral("lbl_mod"), this);
    lblBwi_ = valueLabel(QStringLiteral("lbl_bwi"), this);
    lblPbs_ = valueLabel(QStringLiteral("lbl_pbs"), this);
    lblSql_ = valueLabel(QStringLiteral("lbl_sql"), this);
    lblScn_ = valueLabel(QStringLiteral("lbl_scn"), this);
    lblCell_->setAutoFillBackground(true);
    // Wide enough for the longest text each shows ("+4.2k", "hing  ").
    const int valueWidth = fontMetrics().horizontalAdvance(QStringLiteral("-4.2k ")) + 10;
    for (QLabel* l : {lblCell_, lblMod_, lblBwi_, lblPbs_, lblSql_, lblScn_}) l->setMinimumWidth(valueWidth);
    capSql_ = caption(QStringLiteral("Sql"), this);
    capSql_->setObjectName(QStringLiteral("cap_sql"));

    // One entry describes a whole column of the panel: caption above, arrows in the middle, value
    // below. The loop further down places and wires them, so a new column needs one more entry and
    // its value label.
    struct Column {
        QLabel* cap;
        const char* spin;
        QLabel* value;
        std::function<void(int)> step;
    };
    const Column columns[] = {
        {caption(QStringLiteral("Cell"), this), "spn_Cell", lblCell_,
         [this](int dir) {
             // Unlike the other columns, this one moves to another channel and reads it from the
             // table, so the full panel is redrawn, digits included. The others change a value in
             // edit_ and pass false to leave the digit labels alone.
             if (dir > 0) edit_.cellUp();
             else edit_.cellDown();
             ShowMemoryChannel(edit_.CurrentCell);
         }},
        {caption(QStringLiteral("Mode"), this), "spn_mod", lblMod_, [this](int dir) { edit_.modeStep(dir); refreshPanel(false); }},
        {caption(QStringLiteral("Bw"), this), "spn_bwi", lblBwi_, [this](int dir) { edit_.filterStep(dir); refreshPanel(false); }},
        {caption(QStringLiteral("Pbs"), this), "spn_pbs", lblPbs_, [this](int dir) { edit_.pbsStep(dir); refreshPanel(false); }},
        {capSql_, "spn_sql", lblSql_, [this](int dir) { edit_.squelchStep(dir); refreshPanel(false); }},
        {caption(QStringLiteral("S i/e"), this), "spn_scn", lblScn_, [this](int dir) { edit_.scanStep(dir); refreshPanel(false); }},
    };
    int col = 0;
    for (const Column& c : columns) {
        auto* spin = new SpinArrows(QLatin1String(c.spin), this);
        wireSpin(spin, c.step);
        grid->addWidget(c.cap, 0, col);
        grid->addWidget(spin, 1, col, Qt::AlignHCenter);
        grid->addWidget(c.value, 2, col);
        ++col;
    }
    // The six columns above take 0 to 5, so this narrow gap is column 6 and col goes on as 7.
    grid->setColumnMinimumWidth(col++, 8);
    // The offsets leave room for the two separators. With col at 7, MHz spans 7 and 8 (digits 7
    // and 6), the comma sits in 9, kHz spans 10 to 12, the point sits in 13 and Hz spans 14 to 16.
    // Moving a separator means changing these offsets as well.
    grid->addWidget(caption(QStringLiteral("MHz"), this), 0, col, 1, 2);
    grid->addWidget(caption(QStringLiteral("kHz"), this), 0, col + 3, 1, 3);
    grid->addWidget(caption(QStringLiteral("Hz"), this), 0, col + 7, 1, 3);
    // Runs from the highest digit to the lowest, so the number reads from left to right. Each
    // separator takes a column of its own just before digit 5 and digit 2.
    for (int i = 7; i >= 0; --i) {
        if (i == 5) grid->addWidget(caption(QStringLiteral(","), this), 2, col++);
        if (i == 2) grid->addWidget(caption(QStringLiteral("."), this), 2, col++);
        auto* spin = new SpinArrows(QStringLiteral("spn_frq%1").arg(i), this);
        wireSpin(spin, [this, i](int dir) {
            // The result tells how much to redraw: true means that digits besides this one may
            // have changed, so all eight labels are written again; false means that digit i alone
            // is enough.
            const bool all = edit_.digitStep(i, dir);
            markEdited(true);
            if (all) {
                for (int k = 0; k < 8; ++k) lblFrq_[k]->setText(edit_.digitText(k));
            } else {
                lblFrq_[i]->setText(edit_.digitText(i));
            }
        });
        lblFrq_[i] = valueLabel(QStringLiteral("lbl_frq%1").arg(i), this);
        grid->addWidget(spin, 1, col, Qt::AlignHCenter);
        grid->addWidget(lblFrq_[i], 2, col);
        ++col;
    }

    // Three groups of buttons.
    auto* buttons = new QHBoxLayout;
    top->addLayout(buttons);
    cmdFetch_ = button(QStringLiteral("cmd_Fetch"), QStringLiteral("Fetch All"), this);
    auto* change = button(QStringLiteral("cmd_Change"), QStringLiteral("Change"), this);
    auto* del = button(QStringLiteral("cmd_Del"), QStringLiteral("Delete"), this);
    auto* setRx = button(QStringLiteral("cmd_SetRx"), QStringLiteral("Set Rx"), this);
    auto* dump = button(QStringLiteral("cmd_Dump"), QStringLiteral("Dump"), this);
    auto* vfoB = button(QStringLiteral("cmd_VfoB"), QStringLiteral("Set vfo B"), this);
    auto* save = button(QStringLiteral("cmd_Save"), QStringLiteral("Save As"), this);
    cmdLoad_ = button(QStringLiteral("cmd_Load"), QStringLiteral("Load"), this);
    auto* cancel = button(QStringLiteral("cmd_Cancel"), QStringLiteral("Cancel"), this);
    // The channels as CSV, for a spreadsheet or another radio program.
    auto* exportCsv = button(QStringLiteral("cmd_Export"), QStringLiteral("Export"), this);
    cmdImport_ = button(QStringLiteral("cmd_Import"), QStringLiteral("Import"), this);
    exportCsv->setToolTip(QStringLiteral("Save the channels as a CSV file for a spreadsheet or another radio program"));
    cmdImport_->setToolTip(QStringLiteral("Write the channels of a CSV file into the receiver"));
    exportCsv->setAccessibleName(QStringLiteral("Export the channels as CSV"));
    cmdImport_->setAccessibleName(QStringLiteral("Import channels from CSV into the receiver"));
    const QList<QList<QPushButton*>> groups = {
        {cmdFetch_, change, del}, {setRx, dump, vfoB}, {save, cmdLoad_, cancel}, {exportCsv, cmdImport_}};
    for (const auto& g : groups) {
        auto* box = new QVBoxLayout;
        for (QPushButton* b : g) box->addWidget(b);
        box->addStretch();  // a shorter group keeps its buttons in the rows of the others
        buttons->addLayout(box);
    }
    connect(cmdFetch_, &QPushButton::clicked, this, &MemManWindow::onFetch);
    connect(change, &QPushButton::clicked, this, &MemManWindow::onChange);
    connect(del, &QPushButton::clicked, this, &MemManWindow::onDelete);
    connect(setRx, &QPushButton::clicked, this, &MemManWindow::onSetRx);
    connect(dump, &QPushButton::clicked, this, &MemManWindow::onDump);
    connect(vfoB, &QPushButton::clicked, this, &MemManWindow::onVfoB);
    connect(save, &QPushButton::clicked, this, &MemManWindow::onSave);
    connect(cmdLoad_, &QPushButton::clicked, this, &MemManWindow::onLoad);
    connect(cancel, &QPushButton::clicked, this, &MemManWindow::onCancel);
    connect(exportCsv, &QPushButton::clicked, this, &MemManWindow::onExport);
    connect(cmdImport_, &QPushButton::clicked, this, &MemManWindow::onImport);

    // The widgets that make sense only with channels at hand. Fetch, Load, Import and Cancel are
    // left out on purpose, as an empty window needs them to get its channels or to be left.
    editing_ = {change, del, setRx, dump, vfoB, save, exportCsv, list_};
    for (SpinArrows* s : findChildren<SpinArrows*>()) editing_.push_back(s);
}

// Turns the two signals of a spin into one callback with a direction, +1 for up and -1 for down.
// Both connections hold their own copy of step, so the caller's may go away.
void MemManWindow::wireSpin(SpinArrows* spin, std::function<void(int)> step) {
    connect(spin, &SpinArrows::up, this, [step] { step(+1); });
    connect(spin, &SpinArrows::down, this, [step] { step(-1); });
}

// Puts the window in its state before any transfer: no lines, blank values, editing off. It writes
// the labels directly and leaves edit_ alone; the panel is filled from edit_ again when
// finishTransfer() shows channel 0.
void MemManWindow::startEmpty() {
    list_->clear();
    showProgress(false);
    notice_->clear();
    setEditingEnabled(false);
    for (QLabel* l : {lblMod_, lblBwi_, lblPbs_, lblSql_, lblScn_}) l->clear();
    for (QLabel* l : lblFrq_) l->clear();
    capSql_->setText(QStringLiteral("Sql"));
    lblCell_->setText(QStringLiteral("000"));
    markEdited(false);
}

void MemManWindow::setEditingEnabled(bool on) {
    for (QWidget* w : editing_) w->setEnabled(on);
}

void MemManWindow::markEdited(bool edited) {
    // In the panel's colours: lit digits on the display glass for a channel
    // as it was shown, the colours exchanged while the panel holds edits not
    // yet stored.
    lblCell_->setProperty("edited", edited);
    lblCell_->setStyleSheet(edited ? QStringLiteral("QLabel { background: #ffb347; color: #0a120e; }")
                                   : QStringLiteral("QLabel { background: #0a120e; color: #ffb347; }"));
}

QString MemManWindow::cellNumber() const { return edit_.cellText(); }

// Copies the state of edit_ to the labels; nothing flows back. The squelch caption is written too,
// since edit_ supplies it and startEmpty() may have reset it. With digits false, the eight
// frequency labels keep their text.
void MemManWindow::refreshPanel(bool digits) {
    markEdited(edit_.edited);
    lblCell_->setText(edit_.cellText());
    lblMod_->setText(edit_.modeText());
    lblBwi_->setText(edit_.filterText(ctx_.rx.IfTable()));
    lblPbs_->setText(edit_.pbsText());
    capSql_->setText(edit_.squelchCaption());
    lblSql_->setText(edit_.squelchText());
    lblScn_->setText(edit_.scanText());
    if (digits)
        for (int i = 0; i < 8; ++i) lblFrq_[i]->setText(edit_.digitText(i));
}

// Makes channel n the one being edited, with its values taken afresh from the table, so callers
// that must keep pending edits check for them first. A number outside the table is ignored and the
// panel stays as it is.
void MemManWindow::ShowMemoryChannel(int n) {
    if (!validChannelNumber(n)) return;
    edit_.show(n, ctx_.memoryTable[n]);
    refreshPanel();
    // The program's own selection is no pick. A channel that has no line
    // (after a short file) is shown all the same, with no line selected.
    const QSignalBlocker block(list_);
    if (n < list_->count()) list_->setCurrentRow(n);
    else list_->clearSelection();
}

// The cast gives both branches of the conditional a common type, as the progress bar and the label
// are unrelated pointer types below QWidget.
void MemManWindow::showProgress(bool on) { stack_->setCurrentWidget(on ? static_cast<QWidget*>(progress_) : notice_); }

// The text can be seen only while the notice page is in front. After a transfer, finishTransfer()
// therefore has to run before this is called.
void MemManWindow::showNotice(const QString& text) { notice_->setText(text); }

// Builds the line from the table as it stands now. The item has no parent, so the caller owns it
// until it is put into the list.
QListWidgetItem* MemManWindow::lineItem(int n) const {
    const MemoryTable& t = ctx_.memoryTable;
    if (t.known(n)) return new QListWidgetItem(MemoryListLine(n, t[n], ctx_.rx.IfTable()));
    // A channel not read or not loaded: marked, never its old contents.
    auto* item = new QListWidgetItem(MemoryUnknownLine(n));
    item->setForeground(QColor(128, 128, 128));
    return item;
}

// Adds at the end of the list, so it has to be called in channel order starting from 0 on an
// emptied list. Otherwise row n would no longer be channel n, which clicks and replaceLine() rely
// on.
void MemManWindow::appendLine(int n) {
    list_->addItem(lineItem(n));
    progress_->setValue(n + 1);
}

// Brings the line and the panel up to date with the table. While the list is shorter than n, only
// the panel is refreshed. takeItem() hands the old item over to the caller, hence the delete.
void MemManWindow::replaceLine(int n) {
    if (n < list_->count()) {
        delete list_->takeItem(n);
        list_->insertItem(n, lineItem(n));
    }
    ShowMemoryChannel(n);
}

// A transfer asks this between its steps and again before it touches the window at its end. The
// number matters as well as the flag: if run 1 is cancelled and run 2 begins, active_ is true
// again, but run_ is 2, so run 1 still learns that it is over.
bool MemManWindow::runActive(int id) const { return active_ && run_ == id && !ctx_.ProgramEnding; }

// Gives the new run its number, which makes any earlier number stale. active_ is not cleared when
// a transfer ends, only by leaving the window, so it does not by itself mean that a transfer is
// running; showChannelIfOpen() looks at the progress bar as well.
int MemManWindow::beginRun() {
    active_ = true;
    return ++run_;
}

// Turns the panel into a banner for the transfer. The two texts are halves of one word laid across
// neighbouring fields: " Fetc" and "hing  " read as "Fetching".
void MemManWindow::enterTransferring(const QString& second, const QString& third) {
    setEditingEnabled(false);
    lblMod_->setText(QStringLiteral("<<=="));
    lblBwi_->setText(second);
    lblPbs_->setText(third);
    lblSql_->setText(QStringLiteral("Rx"));
    lblScn_->setText(QStringLiteral("mem"));
    for (QLabel* l : lblFrq_) l->clear();
    // The list must be empty here, because appendLine() counts on the first channel landing in row
    // 0 and finishTransfer() fills up from the current count.
    list_->clear();
    notice_->clear();
    progress_->setValue(0);
    showProgress(true);
}

// Ends the transfer display, whether the run was complete or cut short. If 40 channels arrived,
// the loop starts at 40 and adds the rest, so the list always ends with MemoryTable::Size lines.
void MemManWindow::finishTransfer() {
    // The channels the transfer did not reach get their lines too, marked
    // unknown, so every line is its channel's.
    for (int n = list_->count(); n < MemoryTable::Size; ++n) list_->addItem(lineItem(n));
    // Brings the notice page back to the front, so that a notice set after this call can be read.
    showProgress(false);
    // Fetch and Load come back before any closing message is shown.
    cmdFetch_->setEnabled(true);
    cmdLoad_->setEnabled(true);
    cmdImport_->setEnabled(true);
    setEditingEnabled(true);
    ShowMemoryChannel(0);
}

// Fetch and Load stay disabled from the press until their run has ended
// (or was refused): a double click transfers once.
struct MemManWindow::TransferButtonsOff {
    // One guard for each button that starts a transfer. They are held together through a shared
    // pointer, so the closure waiting for the receiver can keep them alive after the button
    // handler has returned.
    DisableWhile fetch, load, import;
};

// Only asks for the transfer; fetchAll() does the work once the receiver is free. The closure
// carries the button guards and a guarded pointer to the window, because it may run after this
// handler has ended and the window may be gone by then.
void MemManWindow::onFetch() {
    // First, before any byte or wait.
    const std::shared_ptr<TransferButtonsOff> off(new TransferButtonsOff{DisableWhile(cmdFetch_), DisableWhile(cmdLoad_), DisableWhile(cmdImport_)});
    // A long operation, one channel per step. Pressed while a short action
    // holds the receiver (a refresh, a network request), it starts once the
    // receiver is free; refused while another long operation runs (told
    // here).
    GateAction fetch = gate::longOperation(QStringLiteral("Fetch All"));
    fetch.owner = this;
    fetch.tell = busyNoticeIn(this);
    QPointer<MemManWindow> self(this);
    guardReceiver(ctx_.link, fetch, [self, off] {
        if (self) self->fetchAll();
    });
}

// Reads the channels into the table and lets the list grow as they come in. The hooks connect the
// reading to this window: one says whether to go on, one shows the channel being read, one adds
// its line.
void MemManWindow::fetchAll() {
    const int id = beginRun();
    enterTransferring(QStringLiteral(" Fetc"), QStringLiteral("hing  "));
    MemoryFetchHooks hooks;
    hooks.active = [this, id] { return runActive(id); };
    hooks.before = [this](int n) { lblCell_->setText(numtext::format(n, u"000")); };
    hooks.after = [this](int n) { appendLine(n); };
    const MemoryFetchResult result = FetchAllChannels(ctx_.rx, ctx_.memoryTable, hooks);
    // The main window's status line says it too, as for every action.
    if (result.outcome == MemoryFetchResult::Silent) ctx_.link.reportSilent(QString());
    // After a cancel or a newer run, the widgets no longer belong to this run, so it ends without
    // touching them. The report to the link comes earlier and is made in any case.
    if (!runActive(id)) return;
    finishTransfer();
    // Has to follow finishTransfer(), which puts the notice page in front again.
    if (result.outcome == MemoryFetchResult::Silent) showNotice(memmsg::fetchCutShortText(result.fetched, result.garbled));
}

// Stores the panel's values in the table and then has them written to the receiver. The table goes
// first because WriteMemoryChannel() takes the channel from there.
void MemManWindow::onChange() {
    if (!ctx_.prompter.confirm(QStringLiteral("Change"), QStringLiteral("You are sure you want \nto change the contents \nof memory cell   ") + cellNumber()))
        return;
    // The number is copied because the action may have to wait, and the panel may show another
    // channel by the time it runs.
    const int n = edit_.CurrentCell;
    ctx_.memoryTable[n] = edit_.editedChannel();
    // Once written, the channel holds what the table holds.
    runRowAction(QStringLiteral("Change"), [n](AppContext& ctx) {
        WriteMemoryChannel(ctx.rx, ctx.memoryTable, n);
        // Marked as known after the write, inside the action, so the mark is not set while the
        // command is still waiting for the receiver.
        ctx.memoryTable.setKnown(n);
    }, n);
    // Shows the table's state right away. If the command had to wait, runRowAction() redraws the
    // line once more when the work is done.
    replaceLine(n);
}

// Asks first, then leaves both the receiver and the table to EmptyMemoryChannel() inside the
// action. The line number passed along gets the line redrawn when that has run, which may be later
// than the call below.
void MemManWindow::onDelete() {
    if (!ctx_.prompter.confirm(QStringLiteral("Delete"), QStringLiteral("You really want to empty\nmemory cell   ") + cellNumber()))
        return;
    const int n = edit_.CurrentCell;
    runRowAction(QStringLiteral("Delete"), [n](AppContext& ctx) { EmptyMemoryChannel(ctx.rx, ctx.memoryTable, n); }, n);
    replaceLine(n);
}

void MemManWindow::onSetRx() {
    // The channel of the selected line, as the table holds it.
    const int row = list_->currentRow();
    // The current row counts only if it is also selected, since a list can keep a current row
    // after its selection was cleared. Otherwise the channel in the panel is used, for instance
    // one reached with the Cell arrows that has no line.
    const int n = (row >= 0 && list_->currentItem() && list_->currentItem()->isSelected()) ? row : edit_.CurrentCell;
    if (refusedRecall(n)) return;
    // Sends what the table holds, so edits in the panel that were not stored with Change have no
    // effect here. No line number is passed, as no channel changes.
    runRowAction(QStringLiteral("Set Rx"), [n](AppContext& ctx) { RecallMemoryChannel(ctx.rx, ctx.memoryTable, n); });
}

// True means refused and already told, so the caller just returns. The known mark goes into the
// text so that it can fit a channel never read as well as one that cannot be recalled for its
// contents.
bool MemManWindow::refusedRecall(int n) {
    if (RecallableChannel(ctx_.memoryTable, n)) return false;
    showNotice(memmsg::notRecallableText(n, ctx_.memoryTable.known(n)));
    return true;
}

// The reverse of Set Rx: the receiver's present state goes into the channel shown in the panel,
// replacing what it held, hence the question first.
void MemManWindow::onDump() {
    if (!ctx_.prompter.confirm(QStringLiteral("Dump"),
                               QStringLiteral("You want to dump the current receiver\nstatus in memory cell   ") + cellNumber()))
        return;
    const int n = edit_.CurrentCell;
    runRowAction(QStringLiteral("Dump"), [n](AppContext& ctx) { DumpToMemoryChannel(ctx.rx, ctx.memoryTable, n); }, n);
    replaceLine(n);
}

// Checks the channel before asking, so nobody confirms something that is then refused. It works on
// the panel's channel, not on the selected line as Set Rx does.
void MemManWindow::onVfoB() {
    if (refusedRecall(edit_.CurrentCell)) return;
    if (!ctx_.prompter.confirm(QStringLiteral("Load VFO B"),
                               QStringLiteral("You want to load VFO B with the \ncontents of memory cell   ") + cellNumber()))
        return;
    const int n = edit_.CurrentCell;
    runRowAction(QStringLiteral("Set vfo B"), [n](AppContext& ctx) { LoadVfoBFromChannel(ctx.rx, ctx.memoryTable, n); });
}

// The common path of the single-channel buttons. A line of 0 or more names the channel to redraw
// after the work; a negative one means that no line changed.
void MemManWindow::runRowAction(const QString& title, std::function<void(AppContext&)> work, int line) {
    // A command: asked for while another action holds the receiver, it runs
    // once that action ends; during a long operation it is refused, and the
    // refusal is told in this window's notice line. The window may go
    // before it runs: only the context (which outlives it) is used then.
    QPointer<MemManWindow> self(this);
    GateAction action = gate::command(title);
    action.owner = this;
    action.tell = [self](const QString& text) {
        if (self) self->showNotice(text);
    };
    // Taken as a reference of its own so that the closure reaches the context without going
    // through this, which may be gone when it runs.
    AppContext& ctx = ctx_;
    guardReceiver(ctx.link, action, [self, &ctx, work = std::move(work), line] {
        // Keeps the window disabled while the work uses the receiver, and gives it back when the
        // closure ends.
        DisableWhile off(self);
        work(ctx);
        if (self && line >= 0) self->replaceLine(line);
    });
}

// Saves from saveCopy_ and not from the table, so sorting before the save changes the order in the
// file and leaves the channels in the window and the receiver as they are. The copy is a member
// because the chooser's callbacks read and sort it after this method has returned.
void MemManWindow::onSave() {
    if (!ConfirmSavingUnknownChannels(ctx_.memoryTable, ctx_.prompter)) return;
    ctx_.files.current = FileKind::Memory;
    ctx_.files.setFolder(FileKind::Memory, kindFolder(ctx_.settings.DirPath, FileKind::Memory));
    saveCopy_ = MemorySaveCopy(ctx_.memoryTable);
    SaveChooserExtras extras;
    // Takes the copy anew from the table, which also undoes any sorting done on the earlier one.
    extras.takeSaveCopy = [this] { saveCopy_ = MemorySaveCopy(ctx_.memoryTable); };
    extras.sortFreq = [this] { AskAndSortMemoryChannels(saveCopy_, MemorySortKey::Frequency, ctx_.prompter, busyCursor); };
    extras.sortMode = [this] { AskAndSortMemoryChannels(saveCopy_, MemorySortKey::Mode, ctx_.prompter, busyCursor); };
    ctx_.chooser.saveFile(
        FileKind::Memory,
        [this](const QString& folder, const QString& name) { SaveMemoryFile(folder, name, saveCopy_, ctx_.prompter, busyCursor); },
        this, extras);
}

void MemManWindow::onLoad() {
    ctx_.files.setFolder(FileKind::Memory, kindFolder(ctx_.settings.DirPath, FileKind::Memory));
    ctx_.chooser.openFile(
        FileKind::Memory, [this](const QString& folder, const QString& name) { loadFile(folder, name); }, this);
}

// Runs once a file was chosen. Folder and name are captured by value, as the closure may have to
// wait for the receiver and outlive the arguments.
void MemManWindow::loadFile(const QString& folder, const QString& name) {
    const std::shared_ptr<TransferButtonsOff> off(new TransferButtonsOff{DisableWhile(cmdFetch_), DisableWhile(cmdLoad_), DisableWhile(cmdImport_)});
    // A long operation, one channel per step, waiting and refused as Fetch All.
    GateAction load = gate::longOperation(QStringLiteral("Load"));
    load.owner = this;
    load.tell = busyNoticeIn(this);
    QPointer<MemManWindow> self(this);
    guardReceiver(ctx_.link, load, [self, off, folder, name] {
        if (self) self->loadChannels(folder, name);
    });
}

// Works like fetchAll(), except that LoadMemoryFile() decides through the begin and finished hooks
// when the transfer display starts and ends. Until it calls begin, the list and the panel stay as
// they were.
void MemManWindow::loadChannels(const QString& folder, const QString& name) {
    const int id = beginRun();
    MemoryLoadHooks hooks;
    hooks.active = [this, id] { return runActive(id); };
    hooks.begin = [this] { enterTransferring(QStringLiteral(" Load"), QStringLiteral("ing   ")); };
    hooks.line = [this](int, const QString& cell) { lblCell_->setText(cell); };
    hooks.loaded = [this](int n) { appendLine(n); };
    hooks.finished = [this] { finishTransfer(); };
    const MemoryLoadResult result = LoadMemoryFile(folder, name, ctx_.rx, ctx_.memoryTable, ctx_.prompter, hooks);
    if (result.outcome == MemoryLoadResult::Silent) ctx_.link.reportSilent(QString());
    if (!runActive(id)) return;
    // The two notices exclude each other: a receiver that stopped answering is told before a file
    // with too few channels. Other outcomes add no notice here.
    if (result.outcome == MemoryLoadResult::Silent) showNotice(memmsg::loadCutShortText(result.loaded, result.garbled));
    else if (result.outcome == MemoryLoadResult::ShortFile) showNotice(memmsg::shortFileNotice(result.loaded));
}

void MemManWindow::onExport() {
    if (!ConfirmSavingUnknownChannels(ctx_.memoryTable, ctx_.prompter)) return;
    // The copy is taken before the chooser opens and captured by value, so the file holds the
    // channels as they were when Export was pressed, even if one changes while a name is being
    // picked.
    const MemoryChannels copy = MemorySaveCopy(ctx_.memoryTable);
    SaveChooserExtras extras;
    extras.isExport = true;
    extras.proposedName = QStringLiteral("mem_xyxy.csv");
    ctx_.chooser.saveFile(
        FileKind::Memory,
        [this, copy](const QString& folder, const QString& name) {
            ExportToFile(folder, name, memcsv::csvText(copy), ctx_.prompter,
                         QStringLiteral("The memory channels are exported to the file ") + name);
        },
        this, extras);
}

void MemManWindow::onImport() {
    ctx_.files.setFolder(FileKind::Memory, kindFolder(ctx_.settings.DirPath, FileKind::Memory));
    OpenChooserExtras extras;
    extras.pattern = QStringLiteral("*.csv");
    ctx_.chooser.openFile(
        FileKind::Memory, [this](const QString& folder, const QString& name) { importFile(folder, name); }, this,
        extras);
}

// Reads the whole file and asks its questions before the receiver is involved. An unreadable file
// or a Cancel returns early, with the table, the list and the transfer buttons untouched.
void MemManWindow::importFile(const QString& folder, const QString& name) {
    // When the search finds nothing, the path is folder and name simply joined, so folder has to
    // end with its separator. That path then appears in the error message.
    const QString path = textfile::findInFolder(folder, name).value_or(folder + name);
    const memcsv::ImportResult import = memcsv::readCsvFile(path);
    if (!import.ok) {
        ctx_.prompter.tell(memmsg::title(), QStringLiteral("The file ") + path + QStringLiteral(" cannot be imported:\n") + import.error,
                           PromptIcon::Critical);
        return;
    }
    // What the file holds that no channel can keep is told before anything is sent.
    const QStringList notices = import.notices();
    if (!notices.isEmpty()) ctx_.prompter.tell(memmsg::title(), notices.join(u'\n'), PromptIcon::Warning);
    bool keep = false;
    // Asked only when the file leaves some channels unnamed. Yes sets keep, No leaves it false,
    // and a file that names all channels goes on with false without a question.
    if (import.named() < MemoryTable::Size) {
        const Answer a = ctx_.prompter.ask(memcsv::keepUnnamedPrompt(import.named()));
        if (a == Answer::Cancel) return;
        keep = a == Answer::Yes;
    }
    const std::shared_ptr<TransferButtonsOff> off(
        new TransferButtonsOff{DisableWhile(cmdFetch_), DisableWhile(cmdLoad_), DisableWhile(cmdImport_)});
    // A long operation, one channel per step, waiting and refused as Load.
    GateAction action = gate::longOperation(QStringLiteral("Import"));
    action.owner = this;
    action.tell = busyNoticeIn(this);
    QPointer<MemManWindow> self(this);
    guardReceiver(ctx_.link, action, [self, off, import, keep, name] {
        if (!self) return;
        const int id = self->beginRun();
        MemoryLoadHooks hooks;
        // Counts finished steps for the progress bar. The hook may hold it by reference because
        // the hooks are used during the ImportIntoReceiver() call below, while this variable still
        // exists.
        int done = 0;
        hooks.active = [self, id] { return self && self->runActive(id); };
        hooks.begin = [self] { self->enterTransferring(QStringLiteral(" Imp"), QStringLiteral("ort   ")); };
        hooks.line = [self](int, const QString& cell) { self->lblCell_->setText(cell); };
        // Moves the bar without adding a line, unlike fetch and load. The list therefore stays
        // empty during the import, and finishTransfer() builds all the lines from the table at the
        // end.
        hooks.loaded = [self, &done](int) { self->progress_->setValue(++done); };
        hooks.finished = [self] { self->finishTransfer(); };
        AppContext& ctx = self->ctx_;
        const memcsv::MemoryImportResult r = memcsv::ImportIntoReceiver(import, keep, name, ctx.rx, ctx.memoryTable, ctx.prompter, hooks);
        if (r.write.outcome == MemoryWriteResult::Silent) ctx.link.reportSilent(QString());
        // Checked again after the import, since the window may have been cancelled, closed or
        // destroyed while it ran.
        if (self && self->runActive(id) && r.write.outcome == MemoryWriteResult::Silent)
            self->showNotice(QStringLiteral("Imported %1 of %2 channels: %3")
                                 .arg(r.write.written)
                                 .arg(r.toWrite)
                                 .arg(memmsg::cutShortReason(r.write.garbled)));
    });
}

void MemManWindow::onCancel() {
    if (!ctx_.prompter.confirm(QStringLiteral("Memory management"),
                               QStringLiteral("You are sure you want\nleave memory management")))
        return;
    // A running fetch or load stops after its current channel and leaves
    // the window alone from then on.
    active_ = false;
    // Hidden, not destroyed: the next open() finds the same window, sees that it is not visible
    // and empties it.
    hide();
}

void MemManWindow::closeEvent(QCloseEvent* event) {
    // No close box: a close from the window system counts as "Cancel"; the
    // program closing its windows at exit ends any transfer.
    if (event->spontaneous()) {
        // Ignored whatever the answer will be, so Qt does not close the window itself; if the user
        // agrees, onCancel() hides it.
        event->ignore();
        onCancel();
        return;
    }
    active_ = false;
    event->accept();
}
