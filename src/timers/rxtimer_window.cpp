/*
 * Builds the window for programming timer events and connects its clicks and two timers to p_,
 * which holds the editor's state. A click changes p_ and the window is then repainted from it:
 * showSelection and showRow fill the labels, syncState sets the buttons and the caption. Clock1
 * refreshes the time texts every second, and tmr_Test drives RunTick every five seconds during a
 * run. Receiver work goes through guardReceiver and may be carried out later, so takeRx and
 * RunTick check life_ again inside the action they hand over.
 */
#include "timers/rxtimer_window.h"
#include "widgets/screen_fit.h"

#include "widgets/busy_notice.h"

#include "context/context.h"
#include "common/ui_guards.h"
#include "timers/rx_clock.h"
#include "widgets/spin_arrows.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

using namespace timers;

namespace {

// Grid columns: the left buttons, date, start time with its colon,
// duration, the settings (Att, Bw, Pbs, Mode, Agc), the eight digits with
// a gap after digit 6 (no thousands separator: the digits read as kHz) and
// "." after digit 3, the right buttons.
constexpr int LeftColumn = 0;
constexpr int DateColumn[3] = {1, 2, 3};
constexpr int TimeColumn[3] = {4, 6, 7};
constexpr int TimeColon = 5;
// By settings index: Att 0, Bw 1, Mode 2, Agc 3, Pbs 4.
constexpr int StatColumn[5] = {8, 9, 11, 12, 10};
// Digit 0 is the 1 Hz digit and stands rightmost, digit 7 (10 MHz) leftmost, so the columns fall
// as the index rises. The jumps from 20 to 18 and from 16 to 14 leave room for Point and Comma.
constexpr int FreqColumn[8] = {22, 21, 20, 18, 17, 16, 14, 13};  // by digit index
constexpr int Comma = 15;
constexpr int Point = 19;
constexpr int RightColumn = 23;
constexpr int FirstRowLine = 4;  // grid line of event row 1

QLabel* valueLabel(const QString& name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignCenter);
    // The minimum width keeps an empty label visible, as in a row that is not fixed.
    l->setMinimumWidth(16);
    return l;
}

QLabel* text(const char* t, QWidget* parent) {
    auto* l = new QLabel(QString::fromLatin1(t), parent);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QPushButton* button(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

QString indexed(const char* name, int i) { return QString::fromLatin1(name) + QString::number(i); }

}  // namespace

// The labels must exist before the first show calls, so both build functions run first. Neither
// timer starts here: Clock1 waits for openWindow, tmr_Test for timerOn.
RxTimer::RxTimer(AppContext& ctx, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ctx_(ctx) {
    setObjectName(QStringLiteral("RxTimer"));
    setWindowTitle(QString::fromLatin1(EditorCaption));

    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(panel);
    grid->setHorizontalSpacing(3);
    buildSelectionPanel(grid);
    buildRows(grid);

    auto* commands = new QHBoxLayout;
    cmd_TimerOn = button("cmd_TimerOn", "Timer On", this);
    cmd_TimerOff = button("cmd_TimerOff", "Timer Off", this);
    cmd_CrAll = button("cmd_CrAll", "Clear All", this);
    cmd_Cancel = button("cmd_Cancel", "Cancel", this);
    for (QPushButton* b : {cmd_TimerOn, cmd_TimerOff, cmd_CrAll, cmd_Cancel}) commands->addWidget(b);
    connect(cmd_TimerOn, &QPushButton::clicked, this, [this] { timerOn(); });
    connect(cmd_TimerOff, &QPushButton::clicked, this, [this] { timerOff(); });
    connect(cmd_CrAll, &QPushButton::clicked, this, [this] { clearAll(); });
    connect(cmd_Cancel, &QPushButton::clicked, this, [this] { cancel(); });

    auto* layout = new QVBoxLayout(scrollingBody(this));  // scrolls on a small screen
    layout->addWidget(panel);
    layout->addLayout(commands);

    Clock1.setInterval(1000);
    connect(&Clock1, &QTimer::timeout, this, [this] { Clock1Tick(); });
    tmr_Test.setInterval(5000);
    connect(&tmr_Test, &QTimer::timeout, this, [this] { RunTick(); });

    // Must come before the show calls below, which paint what p_ holds.
    p_.open(ctx_.clock.now(), ctx_.settings.LtUtc());
    showSelection();
    for (int n = 1; n <= EventRows; ++n) showRow(n);
    syncState();
    // Taken last, when the labels already have their first texts, because the size hint depends on
    // them.
    setFixedSize(sizeHint());
}

void RxTimer::buildSelectionPanel(QGridLayout* grid) {
    QWidget* parent = grid->parentWidget();
    const char* headings[] = {"Day", "Month", "Year", "Dur.", "Att", "Bw", "Mode", "Agc", "Pbs"};
    // Pairs with headings by position. The Pbs heading comes last in the list but lands in column
    // 10, between Bw and Mode, because StatColumn follows the settings index and not the screen
    // order.
    const int headingColumns[] = {DateColumn[0], DateColumn[1], DateColumn[2], TimeColumn[2], StatColumn[0],
                                  StatColumn[1], StatColumn[2], StatColumn[3], StatColumn[4]};
    for (int i = 0; i < 9; ++i) grid->addWidget(text(headings[i], parent), 0, headingColumns[i]);
    // Spans columns 4 to 6: hour, colon and minute.
    grid->addWidget(text("Start/UTC", parent), 0, TimeColumn[0], 1, 3);
    // The three unit headings span their digit groups: MHz columns 13 and 14, kHz 16 to 18, Hz 20
    // to 22.
    grid->addWidget(text("MHz", parent), 0, FreqColumn[7], 1, 2);
    grid->addWidget(text("kHz", parent), 0, FreqColumn[5], 1, 3);
    grid->addWidget(text("Hz", parent), 0, FreqColumn[2], 1, 3);
    grid->addWidget(text("Select values", parent), 1, LeftColumn);
    grid->addWidget(text("Select values", parent), 1, RightColumn);
    cmd_Utc = button("cmd_Utc", "UTC", parent);
    cmd_Rx = button("cmd_Rx", "RX", parent);
    grid->addWidget(cmd_Utc, 2, LeftColumn);
    grid->addWidget(cmd_Rx, 2, RightColumn);
    connect(cmd_Utc, &QPushButton::clicked, this, [this] { takeUtc(); });
    connect(cmd_Rx, &QPushButton::clicked, this, [this] { takeRx(); });

    // Puts one spin control above its value label and stores the label through the pointer, so
    // selection_ is filled here. The slot copies group and index because it runs long after this
    // function has returned.
    auto spinColumn = [&](const char* spinName, const char* labelName, SpinGroup group, int index, int column,
                          QLabel** label) {
        auto* spin = new SpinArrows(indexed(spinName, index), parent);
        connect(spin, &SpinArrows::pressed, this, [this, group, index](bool up) { spinPressed(group, index, up); });
        grid->addWidget(spin, 1, column, Qt::AlignHCenter);
        *label = valueLabel(indexed(labelName, index), parent);
        grid->addWidget(*label, 2, column);
    };
    for (int i = 0; i < 3; ++i) spinColumn("spn_Date", "lbl_Date", SpinGroup::Date, i, DateColumn[i], &selection_.date[i]);
    for (int i = 0; i < 3; ++i) spinColumn("spn_Time", "lbl_Time", SpinGroup::Time, i, TimeColumn[i], &selection_.time[i]);
    for (int i = 0; i < 5; ++i) spinColumn("spn_Stat", "lbl_Stat", SpinGroup::Stat, i, StatColumn[i], &selection_.stat[i]);
    for (int i = 0; i < 8; ++i) spinColumn("spn_Freq", "lbl_Freq", SpinGroup::Freq, i, FreqColumn[i], &selection_.freq[i]);
    grid->addWidget(text(":", parent), 2, TimeColon);
    grid->addWidget(text(" ", parent), 2, Comma);
    grid->addWidget(text(".", parent), 2, Point);
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    grid->addWidget(line, 3, 0, 1, RightColumn + 1);
}

void RxTimer::buildRows(QGridLayout* grid) {
    QWidget* parent = grid->parentWidget();
    // Rows count from 1 as in p_, so element 0 of fix_, clr_ and rows_ stays null and must not be
    // used.
    for (int n = 1; n <= EventRows; ++n) {
        const int line = FirstRowLine + n - 1;
        // Row n's controls: cmd_FxCr<n>(0) and (1), lbl_Date<n>(0..2) ...
        const QString fixName = QStringLiteral("cmd_FxCr%1").arg(n);
        // The suffix 0 or 1 tells the Fix button from the Clr button: row 3 has cmd_FxCr30 and
        // cmd_FxCr31.
        fix_[n] = button(fixName + u'0', QStringLiteral("Fix %1").arg(n), parent);
        clr_[n] = button(fixName + u'1', QStringLiteral("Clr %1").arg(n), parent);
        grid->addWidget(fix_[n], line, LeftColumn);
        grid->addWidget(clr_[n], line, RightColumn);
        connect(fix_[n], &QPushButton::clicked, this, [this, n] { fix(n); });
        connect(clr_[n], &QPushButton::clicked, this, [this, n] { clr(n); });
        Labels& r = rows_[n];
        // The name is base, row, index: the month of row 2 is lbl_Date21, while the selection's
        // month is lbl_Date1.
        auto add = [&](const char* base, int i, int column) {
            QLabel* l = valueLabel(QStringLiteral("%1%2%3").arg(QLatin1String(base)).arg(n).arg(i), parent);
            grid->addWidget(l, line, column);
            return l;
        };
        for (int i = 0; i < 3; ++i) r.date[i] = add("lbl_Date", i, DateColumn[i]);
        for (int i = 0; i < 3; ++i) r.time[i] = add("lbl_Time", i, TimeColumn[i]);
        for (int i = 0; i < 5; ++i) r.stat[i] = add("lbl_Stat", i, StatColumn[i]);
        for (int i = 0; i < 8; ++i) r.freq[i] = add("lbl_Freq", i, FreqColumn[i]);
        grid->addWidget(text(":", parent), line, TimeColon);
        grid->addWidget(text(" ", parent), line, Comma);
        grid->addWidget(text(".", parent), line, Point);
    }
}

// Second half of the opening, called once the window is shown. The first Clock1 tick comes a
// second after the start, so utcText_ is empty until then.
void RxTimer::openWindow() {
    WindowLife::Scope scope(life_);
    Clock1.start();
    if (!ctx_.NoRx()) takeRx();
}

void RxTimer::Clock1Tick() {
    if (life_.closed()) return;
    const RxClockTexts t = rxClockTexts(ctx_.clock.now(), ctx_.settings.LtUtc());
    localText_ = t.local;
    utcText_ = t.utc;
}

namespace {
// Shared by the selection and the event rows. The label arrays use the same indices as EventTexts,
// so a change of order there must be made in the column tables too.
void showTexts(const EventTexts& t, std::array<QLabel*, 3>& date, std::array<QLabel*, 3>& time,
               std::array<QLabel*, 5>& stat, std::array<QLabel*, 8>& freq) {
    for (int i = 0; i < 3; ++i) date[i]->setText(t.date[i]);
    for (int i = 0; i < 3; ++i) time[i]->setText(t.time[i]);
    for (int i = 0; i < 5; ++i) stat[i]->setText(t.stat[i]);
    for (int i = 0; i < 8; ++i) freq[i]->setText(t.freq[i]);
}
}  // namespace

void RxTimer::showSelection() {
    const EventTexts t = eventTexts(p_.Selection, ctx_.rx.IfTable());
    showTexts(t, selection_.date, selection_.time, selection_.stat, selection_.freq);
}

// RowFixed decides what is shown, not the contents of EventTable: for a row that is not fixed, the
// default-constructed texts empty the labels.
void RxTimer::showRow(int n) {
    EventTexts t;  // a cleared row shows nothing
    if (p_.RowFixed[n]) t = eventTexts(p_.EventTable[n], ctx_.rx.IfTable());
    Labels& r = rows_[n];
    showTexts(t, r.date, r.time, r.stat, r.freq);
}

// Call this after a change to p_ that may affect the buttons, the caption or the run. It takes all
// of them from p_ again, so callers need not know which ones changed.
void RxTimer::syncState() {
    if (life_.closed()) return;
    const EditorButtons b = p_.buttons();
    for (int n = 1; n <= EventRows; ++n) {
        fix_[n]->setEnabled(b.fix[n]);
        clr_[n]->setEnabled(b.clr[n]);
    }
    cmd_TimerOn->setEnabled(b.timerOn);
    cmd_TimerOff->setEnabled(b.timerOff);
    cmd_CrAll->setEnabled(b.clearAll);
    cmd_Cancel->setEnabled(b.cancel);
    setWindowTitle(p_.caption());
    // The one place that stops the run timer while the window stays open, whichever way the run
    // ended.
    if (!p_.running()) tmr_Test.stop();
}

// Changes the selection only; fixed rows keep their values until fix is pressed. An index without
// a field is ignored. The clock's year is passed along because the upper limit of the Year field
// depends on it.
void RxTimer::spinPressed(SpinGroup group, int index, bool up) {
    Field f;
    if (!spinField(group, index, &f)) return;
    spin(p_.Selection, f, up, ctx_.clock.now().date().year());
    showSelection();
}

void RxTimer::takeUtc() {
    DisableWhile busy(cmd_Utc);
    p_.takeUtc(ctx_.clock.now(), ctx_.settings.LtUtc());
    showSelection();
}

void RxTimer::takeRx() {
    // Deferred, key "rxtimer rx": pressed while the receiver is busy, the
    // settings are read into the selection once it is free (also between
    // the steps of a long operation: a read changes nothing). The button
    // stays disabled until the read has run.
    auto busy = std::make_shared<DisableWhile>(cmd_Rx);
    // The read may run after takeRx has returned. The QPointer turns null if the window is deleted
    // meanwhile, and the shared busy keeps the button disabled for as long as the action exists.
    QPointer<RxTimer> self(this);
    GateAction rx = gate::deferred(QStringLiteral("Rx"), QStringLiteral("rxtimer rx"));
    rx.owner = this;
    rx.tell = busyNoticeIn(this);
    guardReceiver(ctx_.link, rx, [self, busy] {
        if (!self || self->life_.closed()) return;
        WindowLife::Scope scope(self->life_);
        // The display is done by a destructor so that it happens however the read below is left,
        // by return or by exception. Declared after scope, it is destroyed first, while scope is
        // still held.
        struct ShowAfter {
            RxTimer* w;
            // What was read before a silent receiver stopped the reading is
            // shown too.
            ~ShowAfter() {
                if (!w->life_.closed()) w->showSelection();
            }
        } show{self};
        readReceiverSettings(self->ctx_.rx, self->p_.Selection);
    });
}

// The row is repainted only when Fix reports success; the buttons and the caption are refreshed in
// both cases.
void RxTimer::fix(int n) {
    if (p_.Fix(n, ctx_.clock.now(), ctx_.settings.LtUtc(), ctx_.prompter)) showRow(n);
    syncState();
}

void RxTimer::clr(int n) {
    p_.Clr(n);
    showRow(n);
    syncState();
}

// The outcome of ClearAll is not reported here, so the rows are repainted from p_ whatever it did;
// a row it left alone just gets the same texts again.
void RxTimer::clearAll() {
    WindowLife::Scope scope(life_);
    p_.ClearAll(ctx_.prompter);
    for (int n = 1; n <= EventRows; ++n) showRow(n);
    syncState();
}

// Rows and buttons are brought up to date before the result is acted on, so the window is right
// also when it stays open. close() leads on to closeEvent.
void RxTimer::cancel() {
    WindowLife::Scope scope(life_);
    const bool mayClose = p_.Cancel(ctx_.prompter);
    for (int n = 1; n <= EventRows; ++n) showRow(n);
    syncState();
    if (mayClose) close();
}

// When TimerOn returns false, neither the run timer nor the receiver is touched. Otherwise the
// timer is started before the power-off is requested, so the run does not depend on the gate
// accepting that command. The first RunTick follows five seconds later.
void RxTimer::timerOn() {
    WindowLife::Scope scope(life_);
    if (!p_.TimerOn(ctx_.clock.now(), ctx_.settings.LtUtc(), ctx_.prompter)) return;
    syncState();
    tmr_Test.start();
    // command: refused with a notice while a long operation runs.
    GateAction off = gate::command(QStringLiteral("Timer On"), QStringLiteral("power"));
    off.owner = this;
    off.tell = busyNoticeIn(this);
    guardReceiver(ctx_.link, off, [this] { ctx_.rx.PowerOff(); });
}

void RxTimer::timerOff() {
    // No timer is stopped by hand here: syncState does it if p_ is no longer running.
    WindowLife::Scope scope(life_);
    p_.TimerOff(ctx_.prompter);
    syncState();
}

void RxTimer::RunTick() {
    if (life_.closed()) return;
    // deferred, key "timer tick": a tick that comes while the receiver is
    // busy runs once it is free (between the steps of a long operation
    // too), so a due event is not missed; ticks piling up meanwhile join.
    // Its programming of an event is a long operation of its own: it holds
    // the gate one step at a time and nothing while the receiver starts.
    GateAction tick = gate::deferred(QStringLiteral("the timer run"), QStringLiteral("timer tick"));
    tick.longOperation = true;
    tick.owner = this;
    tick.tell = busyNoticeIn(this);
    guardReceiver(ctx_.link, tick, [this] {
        // Checked a second time because the window may have been closed while the tick waited for
        // the receiver.
        if (life_.closed()) return;
        WindowLife::Scope scope(life_);
        // The window's close or the program's end stops the programming:
        // nothing goes out after the exit's power-off.
        const TimerProgramming::TickHooks hooks{[this] { return ctx_.clock.now(); }, [this] { return utcText_; },
                                                [this] { return life_.closed() || ctx_.ProgramEnding; },
                                                [this] { syncState(); }};
        // The hooks are callbacks and not values because programming an event can take a while:
        // the time, utcText_ (kept fresh by Clock1Tick) and the stop condition are read anew at
        // each call.
        p_.tick(ctx_.rx, ctx_.settings.LtUtc(), ctx_.prompter, hooks);
        syncState();
    });
}

void RxTimer::closeEvent(QCloseEvent* e) {
    // The close box ends a run without a word; nothing more goes to the
    // receiver.
    p_.closeSilently();
    // Stopped directly, since syncState is not called on this path.
    tmr_Test.stop();
    Clock1.stop();
    e->accept();
    // Comes last; from here on the closed() checks make late ticks and waiting receiver actions
    // return without doing anything.
    life_.close();
}

void openRxTimerWindow(AppContext& ctx, QWidget* mainWindow) {
    auto* open = qobject_cast<RxTimer*>(ctx.timers.rxTimer.data());
    if (open && open->isVisible()) {
        open->raise();
        open->activateWindow();
        return;
    }
    // A remembered window that is no longer visible is not reused: a new one takes its place in
    // ctx.timers. It is shown before openWindow, so it is already on screen when the first
    // receiver read is requested.
    auto* w = new RxTimer(ctx, mainWindow);
    ctx.timers.rxTimer = w;
    w->show();
    w->openWindow();
}
