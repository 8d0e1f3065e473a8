/*
 * Shows a loaded schedule in a filtered grid and lets a row tune the receiver, be handed on for
 * recording or be stored in a memory channel. load asks for a file and loadFile reads it into a
 * schedule shared with the model; from then on a changed filter control, or a new minute in the
 * "now" mode, runs refilter, which applies currentFilter to the model and updates the count.
 * Receiver work goes through guardReceiver, and since the window may be gone when such an action
 * runs, the action checks a QPointer first. On exit the window deletes itself.
 */
#include "schedules/eibi_window.h"
#include "widgets/screen_fit.h"

#include "common/grid_widths.h"
#include "common/numtext.h"
#include "common/ui_guards.h"
#include "context/context.h"
#include "schedules/eibi_grid_model.h"
#include "recording/schedule_sources.h"
#include "widgets/accessibility.h"
#include "widgets/busy_notice.h"
#include "widgets/row_actions.h"

#include <QButtonGroup>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using namespace schedules;

namespace {

template <typename W>
W* named(W* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

QLineEdit* box(QWidget* parent, const char* name, int maxLength, int chars) {
    auto* e = named(new QLineEdit(parent), name);
    e->setMaxLength(maxLength);
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString(chars, u'0')) + 14);
    return e;
}

// A kHz bound as typed; nothing (no bound) when the box holds no number.
std::optional<double> bound(const QLineEdit* e) {
    bool ok = false;
    const double v = e->text().trimmed().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

}  // namespace

EibiWindow::EibiWindow(AppContext& ctx, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ctx_(ctx) {
    setObjectName(QStringLiteral("eibi"));
    setWindowTitle(QStringLiteral("EiBi schedule"));

    load_ = named(new QPushButton(QStringLiteral("Load EiBi File"), this), "cmd_Load");
    file_ = named(new QLabel(this), "lbl_file");

    all_ = named(new QRadioButton(QStringLiteral("All entries"), this), "opt_All");
    now_ = named(new QRadioButton(QStringLiteral("On the air now"), this), "opt_Now");
    at_ = named(new QRadioButton(QStringLiteral("On the air at"), this), "opt_At");
    auto* group = new QButtonGroup(this);
    group->addButton(all_);
    group->addButton(now_);
    group->addButton(at_);
    // Checked before the toggled signals are connected further down, so this does not run
    // refilter.
    now_->setChecked(true);
    atTime_ = box(this, "txt_At", 4, 6);
    atTime_->setPlaceholderText(QStringLiteral("hhmm"));
    kHzLow_ = box(this, "txt_KHzLow", 8, 6);
    kHzHigh_ = box(this, "txt_KHzHigh", 8, 6);
    find_ = named(new QLineEdit(this), "txt_Find");
    find_->setPlaceholderText(QStringLiteral("station, language or target"));
    atTime_->setAccessibleName(QStringLiteral("On the air at, hhmm UTC"));
    kHzLow_->setAccessibleName(QStringLiteral("From kHz"));
    kHzHigh_->setAccessibleName(QStringLiteral("To kHz"));
    find_->setAccessibleName(QStringLiteral("Find station, language or target"));

    model_ = new EibiGridModel(this);
    grid_ = named(new QTableView(this), "grd_eibi");
    grid_->setModel(model_);
    grid_->setAccessibleName(QStringLiteral("Schedule"));
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setWordWrap(false);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setStyleHint(QFont::Monospace);
    grid_->setFont(fixed);
    // Rows of one height: a season scrolls without measuring its rows.
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 4);
    grid_->horizontalHeader()->setStretchLastSection(true);
    // Widths in characters of the grid font, one more than the texts for
    // the headings.
    constexpr int chars[EibiGridModel::Columns - 1] = {8, 10, 8, 7, 26, 8, 7};
    // The loop stops before Remarks, the last column, which stretches over the remaining width.
    for (int c = 0; c < EibiGridModel::Remarks; ++c)
        grid_->setColumnWidth(c, gridColumnWidth(grid_, chars[c] + 1));

    shown_ = named(new QLabel(this), "lbl_shown");
    note_ = named(new QLabel(this), "lbl_note");
    a11y::makeNotice(note_, a11y::Notice::Alert);
    auto* art = named(new QLabel(QStringLiteral("AR7030 Freq (kHz) :"), this), "lbl_art");
    arf_ = named(new QLabel(QStringLiteral("0.00"), this), "lbl_arf");
    arf_->setMinimumWidth(90);
    top_ = named(new QPushButton(QStringLiteral("RX Control"), this), "cmd_Top");
    exit_ = named(new QPushButton(QStringLiteral("Exit"), this), "cmd_Exit");

    auto* top = new QHBoxLayout;
    top->addWidget(load_);
    top->addWidget(file_, 1);
    auto* filters = new QHBoxLayout;
    filters->addWidget(all_);
    filters->addWidget(now_);
    filters->addWidget(at_);
    filters->addWidget(atTime_);
    filters->addWidget(new QLabel(QStringLiteral("UTC"), this));
    filters->addSpacing(16);
    filters->addWidget(new QLabel(QStringLiteral("kHz"), this));
    filters->addWidget(kHzLow_);
    filters->addWidget(new QLabel(QStringLiteral("to"), this));
    filters->addWidget(kHzHigh_);
    filters->addSpacing(16);
    filters->addWidget(new QLabel(QStringLiteral("Find"), this));
    filters->addWidget(find_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(art);
    bottom->addWidget(arf_);
    bottom->addWidget(shown_, 1);
    bottom->addWidget(top_);
    bottom->addWidget(exit_);
    // What a row can be used for, as buttons and in the grid's context menu.
    auto* rowButtons = new QHBoxLayout;
    rowButtons->addStretch();
    rowActions_ = new RowActions(grid_, rowButtons, this);
    // Both actions are offered only when the context supplies their callback; recordRow and
    // storeRow test it again at the time of use.
    if (ctx_.recordBroadcast) rowActions_->addRecordThisBroadcast([this](int row) { recordRow(row); });
    if (ctx_.storeInMemory) rowActions_->addStoreInMemoryChannel([this](int row) { storeRow(row); });
    auto* layout = new QVBoxLayout(scrollingBody(this));  // scrolls on a small screen
    layout->addLayout(top);
    layout->addLayout(filters);
    layout->addWidget(grid_, 1);
    layout->addLayout(rowButtons);
    layout->addWidget(note_);
    layout->addLayout(bottom);

    // Every five seconds: a new minute shows within five seconds of its
    // start.
    timer_ = named(new QTimer(this), "eibiutc");
    timer_->setInterval(5000);
    connect(timer_, &QTimer::timeout, this, &EibiWindow::clockTick);
    timer_->start();

    connect(load_, &QPushButton::clicked, this, &EibiWindow::load);
    connect(top_, &QPushButton::clicked, this, &EibiWindow::showMainWindow);
    connect(exit_, &QPushButton::clicked, this, &EibiWindow::exitWindow);
    connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& i) { pickRow(i.row()); });
    // toggled fires for the button going off and for the one coming on; acting on the latter alone
    // filters once per change.
    for (QRadioButton* r : {all_, now_, at_}) connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on) refilter();
        });
    for (QLineEdit* e : {kHzLow_, kHzHigh_, find_}) connect(e, &QLineEdit::textChanged, this, &EibiWindow::refilter);
    // Typing a time selects "On the air at"; setChecked then reaches refilter through toggled, so
    // calling it here as well would filter twice.
    connect(atTime_, &QLineEdit::textChanged, this, [this] {
        if (!at_->isChecked()) at_->setChecked(true);
        else refilter();
    });

    resize(900, 560);
    updateCount();
}

void EibiWindow::showFrequencyAtOpen() {
    // When NoRx holds, nothing is read and the box keeps the "0.00" it was built with.
    if (ctx_.NoRx()) return;
    // Deferred: opened while the receiver is busy, the box shows the
    // frequency once the receiver is free.
    QPointer<QLabel> arf(arf_);
    GateAction read = gate::deferred(QStringLiteral("Reading the frequency"), QStringLiteral("eibi open"));
    read.owner = this;
    read.tell = noticeInLabel(note_);
    AppContext& ctx = ctx_;
    // The lambda holds the label only through a QPointer but takes the context by reference, so
    // the context must outlive the deferred action.
    guardReceiver(ctx.link, read, [arf, &ctx] {
        if (!arf) return;
        const QString text = numtext::frequencyText(ctx.rx.ReadFrequency());
        if (arf) arf->setText(text);
    });
}

void EibiWindow::load() {
    // The button is off until load returns, which keeps a second click from starting another
    // choice meanwhile.
    DisableWhile noLoad(load_);
    QPointer<EibiWindow> self(this);
    ctx_.chooser.openFile(
        FileKind::Eibi,
        [self](const QString& folder, const QString& name) {
            if (self) self->loadFile(folder, name);
        },
        this);
}

void EibiWindow::loadFile(const QString& folder, const QString& name) {
    EibiRead read;
    {
        // This cursor ends with the inner block, before an error message can come up; a second one
        // covers the filling of the grid.
        BusyCursor busy;
        // The two are joined as they stand, so folder has to end with a separator.
        read = readEibiFile(folder + name);
    }
    // A failed read leaves the schedule shown before, its rows and its summary as they were.
    if (!read.ok) {
        ctx_.prompter.tell(QStringLiteral("EiBi schedule"), read.error, PromptIcon::Warning);
        return;
    }
    BusyCursor busy;
    schedule_ = std::make_shared<EibiSchedule>(std::move(read.schedule));
    file_->setText(loadSummary(name, *schedule_));
    model_->setSchedule(schedule_);
    filteredMinute_.reset();
    refilter();
}

EibiFilter EibiWindow::currentFilter() const {
    EibiFilter f;
    const QDateTime utc = utcMinute(ctx_.clock.now(), ctx_.settings.LtUtc());
    f.date = utc.date();
    if (now_->isChecked()) {
        f.minute = utc.time().hour() * 60 + utc.time().minute();
    } else if (at_->isChecked()) {
        // An incomplete time such as "12" gives no minute, so the time test is left out until a
        // valid hhmm is there; updateCount asks for one in the meantime.
        f.minute = parseMinuteOfDay(atTime_->text());
    }
    f.lowKHz = bound(kHzLow_);
    f.highKHz = bound(kHzHigh_);
    f.text = find_->text().trimmed();
    return f;
}

void EibiWindow::refilter() {
    // Remembers the minute, counted from the epoch, so that clockTick can tell when the list has
    // gone stale. It is taken before currentFilter reads the clock again: should the minute turn
    // in between, the older value is kept and the next tick filters once more, instead of missing
    // the change.
    if (now_->isChecked()) filteredMinute_ = utcMinute(ctx_.clock.now(), ctx_.settings.LtUtc()).toSecsSinceEpoch() / 60;
    model_->applyFilter(currentFilter());
    updateCount();
}

void EibiWindow::clockTick() {
    if (!now_->isChecked() || !model_->schedule()) return;
    const qint64 minute = utcMinute(ctx_.clock.now(), ctx_.settings.LtUtc()).toSecsSinceEpoch() / 60;
    // About twelve ticks of five seconds fall in a minute; this lets through only the first that
    // sees a new one, so the grid is not reset, and its selection lost, on the others.
    if (filteredMinute_ && *filteredMinute_ == minute) return;
    refilter();
}

void EibiWindow::updateCount() {
    if (!model_->schedule()) {
        shown_->setText(QStringLiteral("No schedule loaded"));
        return;
    }
    QString text = QStringLiteral("%1 of %2 entries").arg(model_->rowCount()).arg(model_->entryCount());
    if (now_->isChecked()) {
        const QDateTime utc = utcMinute(ctx_.clock.now(), ctx_.settings.LtUtc());
        text += QStringLiteral(" on the air at ") + numtext::dateText(utc, u"hh:mm") + QStringLiteral(" UTC");
    } else if (at_->isChecked()) {
        if (parseMinuteOfDay(atTime_->text())) text += QStringLiteral(" on the air at that time");
        else text += QStringLiteral("; type the time as hhmm, 0000 to 2359");
    }
    shown_->setText(text);
}

void EibiWindow::pickRow(int row) {
    const EibiEntry* e = model_->entry(row);
    if (!e) return;
    // Copied out now: the action may run later, when a new filter or file has made the row and the
    // pointer stale.
    const double kHz = e->kHz;
    const QString kHzText = e->kHzText;
    QPointer<EibiWindow> self(this);
    // A command, one key for the window: a pick made while the receiver is
    // busy with a short action runs after it, the latest pick winning;
    // during a long operation (a sweep, Fetch All) it is refused, told in
    // this window's note line. The window may go while the receiver is
    // talked to: past the first wait only the context is used until self
    // says the window is still there.
    GateAction pick = gate::command(QStringLiteral("Pick"), QStringLiteral("eibi pick"));
    pick.owner = this;
    pick.tell = noticeInLabel(note_);
    AppContext& ctx = ctx_;
    guardReceiver(ctx.link, pick, [self, &ctx, kHz, kHzText] {
        // The action can start after a wait; if the window has gone by then, the receiver is left
        // alone.
        if (!self) return;
        // The grid and the buttons that would end or reload the window wait
        // for the receiver.
        DisableWhile noGrid(self->grid_), noLoad(self->load_), noExit(self->exit_);
        const bool tunable = Receiver::InTunableRange(kHz);
        try {
            // An entry out of range is not tuned, but the frequency is still read, so both
            // displays show where the receiver stands.
            if (tunable) ctx.rx.TuneTo(kHz);
            const QString text = numtext::frequencyText(ctx.rx.ReadFrequency());
            // The panel belongs to the context and is set whether or not this window is left; the
            // window's own label needs the check that follows.
            ctx.panel.setText(PanelControl::FreqA, text);
            if (!self) return;
            self->arf_->setText(text);
        } catch (const ReceiverSilent&) {
            // Told here too; the gate reports it as for every action.
            if (self) self->note_->setText(receiverSilentMessage());
            throw;
        }
        // Why the receiver is not on the entry's frequency, in this window.
        if (!tunable)
            self->note_->setText(QStringLiteral("%1 kHz is outside the receiver's range (%2 to %3 kHz).")
                                     .arg(kHzText)
                                     .arg(Receiver::MinKHz)
                                     .arg(Receiver::MaxKHz));
        else self->note_->clear();
    });
}

void EibiWindow::recordRow(int row) {
    const EibiEntry* e = model_->entry(row);
    if (!e || !ctx_.recordBroadcast) return;
    // The date handed over is that of the current UTC minute, which near midnight can differ from
    // the local one.
    ctx_.recordBroadcast(recsched::entryTextsFromEibi(*e, utcMinute(ctx_.clock.now(), ctx_.settings.LtUtc()).date()),
                         this);
}

void EibiWindow::storeRow(int row) {
    const EibiEntry* e = model_->entry(row);
    if (!e || !ctx_.storeInMemory) return;
    // EiBi lists broadcasts: AM on its usual filter.
    ChannelOffer offer;
    // Only the frequency and the station are set; the other fields keep the defaults of
    // ChannelOffer.
    offer.kHz = e->kHz;
    offer.station = e->station;
    ctx_.storeInMemory(offer, this, noticeInLabel(note_));
}

void EibiWindow::showMainWindow() {
    // A main window that is null or no widget makes the cast null, and the button then does
    // nothing.
    if (auto* w = qobject_cast<QWidget*>(ctx_.mainWindow.data())) {
        w->show();
        w->raise();
        w->activateWindow();
    }
}

void EibiWindow::exitWindow() {
    ctx_.files.setFileName(FileKind::Eibi, QString());
    timer_->stop();
    hide();
    // deleteLater and not delete: this runs inside the click signal of the window's own button,
    // which has to finish first. Until the deletion the window is merely hidden, which
    // openEibiWindow tests for.
    deleteLater();
}

void openEibiWindow(AppContext& ctx, QWidget* mainWindow) {
    static QPointer<EibiWindow> open;
    // A window is reused only for the same context and while not hidden; one hidden by exitWindow
    // is waiting for its deletion, so a new one takes its place. The QPointer turns null by itself
    // once its window is deleted.
    if (open && &open->context() == &ctx && !open->isHidden()) {
        open->raise();
        open->activateWindow();
        return;
    }
    open = new EibiWindow(ctx, mainWindow);
    open->show();
    open->showFrequencyAtOpen();
}
