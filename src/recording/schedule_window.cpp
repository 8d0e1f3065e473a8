/*
 * Shows the schedule's entries, the runs of the coming days and the run log, and lets the listener
 * add, change and remove entries. The window keeps no copy of the data: refresh() rebuilds all of
 * it from the schedule book, the run log file and the clock. It runs when the book changes, when
 * the service tells an event and once a minute. The buttons act on the book or open the editor and
 * leave the grids alone, so what is shown follows from the book's changed signal. Entry numbers
 * count from 1 here, while vector indexes count from 0.
 */
#include "recording/schedule_window.h"

#include "context/context.h"
#include "recording/schedule_editor_dialog.h"
#include "recording/schedule_log.h"
#include "recording/schedule_plan.h"
#include "recording/schedule_service.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace recsched;

namespace {

// Makes an empty read-only grid with one column for each heading. The cell lists given to setRow()
// must follow the order of these headings.
QTableWidget* grid(QWidget* parent, const char* name, const QString& accessible, const QStringList& headings) {
    auto* g = new QTableWidget(0, int(headings.size()), parent);
    g->setObjectName(QLatin1String(name));
    g->setAccessibleName(accessible);
    g->setHorizontalHeaderLabels(headings);
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setWordWrap(false);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QString& accessible) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAccessibleName(accessible);
    return b;
}

// The row must exist already, so callers set the row count first. The grid takes ownership of the
// new items and deletes those they replace.
void setRow(QTableWidget* g, int row, const QStringList& cells) {
    for (int c = 0; c < cells.size(); ++c) g->setItem(row, c, new QTableWidgetItem(cells[c]));
}

// Empty when the entry has no dates at all. With one side open the "to" stays, as in "2026-10-25
// to ", so a start can be told from an end.
QString datesText(const ScheduleEntry& e) {
    if (!e.from.isValid() && !e.to.isValid()) return QString();
    return (e.from.isValid() ? e.from.toString(QStringLiteral("yyyy-MM-dd")) : QString()) + QStringLiteral(" to ") +
           (e.to.isValid() ? e.to.toString(QStringLiteral("yyyy-MM-dd")) : QString());
}

}  // namespace

// Keeps a reference to the context, which must outlive the window. Qt::Window makes it a window of
// its own although it has a parent.
ScheduleWindow::ScheduleWindow(AppContext& ctx, QWidget* parent) : QWidget(parent, Qt::Window), ctx_(ctx) {
    setObjectName(QStringLiteral("RecSched"));
    setWindowTitle(QStringLiteral("Recording schedule"));
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lbl_Status"));
    problems_ = new QLabel(this);
    problems_->setObjectName(QStringLiteral("lbl_Problems"));
    problems_->setWordWrap(true);
    entries_ = grid(this, "grd_Entries", QStringLiteral("Schedule entries"),
                    {"#", "UTC", "Days", "Dates", "kHz", "Mode", "Station", "Options", "Last result"});
    runs_ = grid(this, "grd_Runs", QStringLiteral("Runs of the next 7 days"),
                 {"Date", "UTC", "Records (UTC)", "kHz", "Station", "Entry", "Conflict", "Result"});
    log_ = new QPlainTextEdit(this);
    log_->setObjectName(QStringLiteral("txt_RunLog"));
    log_->setAccessibleName(QStringLiteral("Run log, newest first"));
    log_->setReadOnly(true);
    // Beyond this number the text box drops lines from the top, where the newest stand. refresh()
    // therefore stops at 200 lines itself; change the two numbers together.
    log_->setMaximumBlockCount(200);
    new_ = button(this, "cmd_New", QStringLiteral("New"), QStringLiteral("New schedule entry"));
    change_ = button(this, "cmd_Change", QStringLiteral("Change"), QStringLiteral("Change the chosen entry"));
    remove_ = button(this, "cmd_Remove", QStringLiteral("Remove"), QStringLiteral("Remove the chosen entry"));
    exit_ = button(this, "cmd_Exit", QStringLiteral("Exit"), QStringLiteral("Close the recording schedule"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new_);
    buttons->addWidget(change_);
    buttons->addWidget(remove_);
    buttons->addStretch(1);
    buttons->addWidget(exit_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status_);
    layout->addWidget(new QLabel(QStringLiteral("Entries"), this));
    layout->addWidget(entries_, 2);
    layout->addWidget(problems_);
    layout->addLayout(buttons);
    layout->addWidget(new QLabel(QStringLiteral("The next %1 days").arg(RunDays), this));
    layout->addWidget(runs_, 3);
    layout->addWidget(new QLabel(QStringLiteral("Run log"), this));
    layout->addWidget(log_, 1);

    connect(new_, &QPushButton::clicked, this, &ScheduleWindow::newEntry);
    connect(change_, &QPushButton::clicked, this, &ScheduleWindow::changeEntry);
    connect(remove_, &QPushButton::clicked, this, &ScheduleWindow::removeEntry);
    // This runs inside the click of a button that the window owns, so the window is hidden at once
    // and deleted later from the event loop. openScheduleWindow() takes the hidden state as the
    // sign that it is on its way out.
    connect(exit_, &QPushButton::clicked, this, [this] {
        hide();
        deleteLater();
    });
    connect(entries_, &QTableWidget::doubleClicked, this, &ScheduleWindow::changeEntry);
    connect(&ctx_.schedule, &ScheduleBook::changed, this, &ScheduleWindow::refresh);
    // The context may have no service. When there is one, it writes the run log before it emits,
    // so the refresh finds the event in the file.
    if (ctx_.scheduleService)
        connect(ctx_.scheduleService, &ScheduleService::runEvent, this, &ScheduleWindow::refresh);
    // The runs move on with the clock.
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("schedutc"));
    timer_->setInterval(60000);
    connect(timer_, &QTimer::timeout, this, &ScheduleWindow::refresh);
    timer_->start();
    resize(860, 640);
    // Comes last because it fills the widgets created above.
    refresh();
}

// Fills every part of the window anew. The log file is read once and serves three places: the last
// result of an entry, the result of a run and the log text.
void ScheduleWindow::refresh() {
    const std::vector<ScheduleEntry> es = ctx_.schedule.entries();
    const RunLog runLog(RunLog::fileIn(ctx_.settings.DirPath));
    const std::vector<RunLogLine> lines = runLog.read();
    std::map<QString, RunLogLine> lastByKey, lastByEntry;
    for (const RunLogLine& l : lines) {
        if (l.key.isEmpty()) continue;
        // Later lines overwrite earlier ones, so the last line in the file wins. The first map
        // answers for one day's run, the second for an entry on whatever day: for a key starting
        // "2026-12-20 " the 11 characters of the date and space are cut off, and the rest has to
        // equal entryIdentity().
        lastByKey[l.key] = l;
        lastByEntry[l.key.mid(11)] = l;  // without "yyyy-MM-dd "
    }

    if (ctx_.scheduleService && ctx_.scheduleService->running())
        status_->setText(ctx_.scheduleService->statusText());
    else
        status_->setText(QStringLiteral("The program does not run the schedule now (SetUp: \"Run the recording "
                                        "schedule\"), so nothing is recorded while this stays so."));

    // Noted before the rows are refilled and restored by number, not by identity. After entry 2 of
    // 5 is removed, row 2 is chosen again and now shows the former entry 3. A number beyond the
    // new count is not restored.
    const int keep = currentEntryNumber();
    entries_->setRowCount(int(es.size()));
    for (int i = 0; i < int(es.size()); ++i) {
        const ScheduleEntry& e = es[size_t(i)];
        QStringList options;
        if (e.powerOff) options << QStringLiteral("power off");
        if (e.receiverTimer) options << QStringLiteral("receiver timer");
        const auto last = lastByEntry.find(entryIdentity(e));
        setRow(entries_, i,
               {QString::number(i + 1), clockText(e.startMinute) + u'-' + clockText(e.endMinute),
                e.days.isEmpty() ? QStringLiteral("daily") : e.days, datesText(e), kHzText(e.kHz),
                e.mode ? modeName(e.mode) : QString(), e.station, options.join(QStringLiteral(", ")),
                last != lastByEntry.end() ? last->second.shortResult() : QString()});
    }
    if (keep > 0 && keep <= int(es.size())) entries_->selectRow(keep - 1);
    entries_->resizeColumnsToContents();
    const QStringList problems = ctx_.schedule.problems();
    problems_->setVisible(!problems.isEmpty());
    problems_->setText(problems.isEmpty() ? QString()
                                          : QStringLiteral("Lines of %1 that could not be read (kept as they are):\n")
                                                    .arg(ctx_.schedule.path()) +
                                                problems.join(u'\n'));

    // The plan works in UTC, so the program clock's time is converted with the set difference
    // first. The runs are planned here from the book, so they are listed even when no service runs
    // the schedule.
    const QDateTime now = utcMoment(ctx_.clock.now(), ctx_.settings.LtUtc());
    const std::vector<PlannedRun> runs = planRuns(es, now, now.addDays(RunDays));
    runs_->setRowCount(int(runs.size()));
    for (int i = 0; i < int(runs.size()); ++i) {
        const PlannedRun& r = runs[size_t(i)];
        const ScheduleEntry& e = es[size_t(r.entry)];
        // conflictWith is an index from 0, negative for no conflict; 1 is shown as entry 2. A
        // skipped run records nothing, so its recording times stay empty below.
        QString conflict;
        if (r.skipped) conflict = QStringLiteral("skipped: entry %1 records then").arg(r.conflictWith + 1);
        else if (r.conflictWith >= 0) conflict = QStringLiteral("after entry %1").arg(r.conflictWith + 1);
        // Looked up with the day in the key, so yesterday's result of the same entry does not show
        // up against today's run.
        const auto last = lastByKey.find(r.key(e));
        setRow(runs_, i,
               {r.day.toString(QStringLiteral("yyyy-MM-dd ddd")),
                r.start.toString(QStringLiteral("hh:mm")) + u'-' + r.end.toString(QStringLiteral("hh:mm")),
                r.skipped ? QString()
                          : r.recordFrom.toString(QStringLiteral("hh:mm:ss")) + u'-' +
                                r.recordTo.toString(QStringLiteral("hh:mm:ss")),
                kHzText(e.kHz), e.station, QString::number(r.entry + 1), conflict,
                last != lastByKey.end() ? last->second.word : QString()});
        // item() returns null for a cell that was never set. This works because setRow() above
        // gives a cell for each of the eight headings; a new column needs its cell there too.
        if (!conflict.isEmpty())
            for (int c = 0; c < runs_->columnCount(); ++c) runs_->item(i, c)->setForeground(Qt::darkRed);
    }
    runs_->resizeColumnsToContents();

    QStringList shown;
    // Walks the log backwards to put the newest line on top. Each line has its time and word, then
    // the run, the file after an arrow and the reason in brackets, as far as they are present.
    for (auto it = lines.rbegin(); it != lines.rend() && shown.size() < 200; ++it) {
        QString t = it->at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QStringLiteral("  ") + it->word;
        if (!it->run.isEmpty()) t += QStringLiteral(": ") + it->run;
        if (!it->file.isEmpty()) t += QStringLiteral(" -> ") + it->file;
        if (!it->reason.isEmpty()) t += QStringLiteral(" (") + it->reason + u')';
        shown << t;
    }
    log_->setPlainText(shown.join(u'\n'));
    // Depends on there being entries, not on one being chosen; the slots check the choice
    // themselves.
    change_->setEnabled(!es.empty());
    remove_->setEnabled(!es.empty());
}

// Gives the chosen row counted from 1, as the book and the editor take it, and 0 when no row is
// chosen.
int ScheduleWindow::currentEntryNumber() const {
    const int row = entries_->currentRow();
    return row >= 0 ? row + 1 : 0;
}

// Number 0 stands for an entry that is not in the book yet.
void ScheduleWindow::newEntry() { openScheduleEditor(ctx_, EntryTexts{}, 0, this); }

// The number comes from the grid but the entry from the book as it is now, so it is checked
// against the book's count before it is used as an index. Without a chosen row nothing happens.
void ScheduleWindow::changeEntry() {
    const int n = currentEntryNumber();
    const std::vector<ScheduleEntry> es = ctx_.schedule.entries();
    if (n < 1 || n > int(es.size())) return;
    openScheduleEditor(ctx_, textsOf(es[size_t(n - 1)]), n, this);
}

// Asks first, naming the entry by number and description; any answer but Yes leaves the book
// alone. If the removal fails, the book's error text is shown.
void ScheduleWindow::removeEntry() {
    const int n = currentEntryNumber();
    const std::vector<ScheduleEntry> es = ctx_.schedule.entries();
    if (n < 1 || n > int(es.size())) return;
    Prompt q;
    q.title = windowTitle();
    q.text = QStringLiteral("Remove entry %1 (%2)?").arg(n).arg(describe(es[size_t(n - 1)]));
    q.icon = PromptIcon::Question;
    q.buttons = PromptButtons::YesNo;
    if (ctx_.prompter.ask(q) != Answer::Yes) return;
    QString error;
    if (!ctx_.schedule.remove(n, &error)) ctx_.prompter.tell(windowTitle(), error, PromptIcon::Warning);
}

// Brings the open window to the front instead of making a second one for the same context. The
// QPointer turns null when the window is deleted, and the test for hidden covers the time between
// Exit and that deletion. Another context gets a window of its own, which is the one remembered
// from then on.
void openScheduleWindow(AppContext& ctx, QWidget* mainWindow) {
    static QPointer<ScheduleWindow> open;
    if (open && &open->context() == &ctx && !open->isHidden()) {
        open->raise();
        open->activateWindow();
        return;
    }
    open = new ScheduleWindow(ctx, mainWindow);
    open->show();
}
