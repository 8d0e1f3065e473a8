#include "timers/rxclock_window.h"

#include "widgets/busy_notice.h"

#include "context/context.h"
#include "common/ui_guards.h"
#include "timers/rx_clock.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace {

QLabel* readOut(const char* name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(90);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QPushButton* button(const char* name, const char* caption, QWidget* parent) {
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

}  // namespace

RxClock::RxClock(AppContext& ctx, QWidget* parent) : QWidget(parent, Qt::Window), ctx_(ctx) {
    setObjectName(QStringLiteral("RxClock"));
    setWindowTitle(QStringLiteral("Set RX Clock"));

    auto* upper = new QGroupBox(this);
    auto* grid = new QGridLayout(upper);
    lbl_LT = readOut("lbl_LT", upper);
    lbl_UTC = readOut("lbl_UTC", upper);
    lbl_RxCl = readOut("lbl_RxCl", upper);
    cmd_GetRxCl = button("cmd_GetRxCl", "Get RX Clock", upper);
    grid->addWidget(new QLabel(QStringLiteral("PC Clock / LT"), upper), 0, 0);
    grid->addWidget(lbl_LT, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("UTC"), upper), 1, 0);
    grid->addWidget(lbl_UTC, 1, 1);
    grid->addWidget(cmd_GetRxCl, 2, 0);
    grid->addWidget(lbl_RxCl, 2, 1);

    auto* lower = new QGroupBox(this);
    auto* buttons = new QVBoxLayout(lower);
    cmd_SetRxUTC = button("cmd_SetRxUTC", "Set RX Clock to UTC", lower);
    cmd_SetRxLT = button("cmd_SetRxLT", " Set RX Clock to LT", lower);
    buttons->addWidget(cmd_SetRxUTC);
    buttons->addWidget(cmd_SetRxLT);

    // Close, as the close box and Escape do.
    auto* close = button("cmd_Close", "Close", this);
    close->setAccessibleName(QStringLiteral("Close the Set RX Clock window"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(upper);
    layout->addWidget(lower);
    layout->addWidget(close, 0, Qt::AlignRight);
    setFixedSize(sizeHint());

    connect(cmd_GetRxCl, &QPushButton::clicked, this, [this] { GetRxClock(); });
    connect(cmd_SetRxUTC, &QPushButton::clicked, this, [this] { SetRxClockTo(cmd_SetRxUTC, utcText_); });
    connect(cmd_SetRxLT, &QPushButton::clicked, this, [this] { SetRxClockTo(cmd_SetRxLT, localText_); });

    Clock1.setInterval(1000);
    connect(&Clock1, &QTimer::timeout, this, [this] { Clock1Tick(); });
    Clock1.start();
}

void RxClock::Clock1Tick() {
    if (life_.closed()) return;
    const timers::RxClockTexts t = timers::rxClockTexts(ctx_.clock.now(), ctx_.settings.LtUtc());
    localText_ = t.local;
    utcText_ = t.utc;
    lbl_LT->setText(localText_);
    lbl_UTC->setText(utcText_);
}

void RxClock::GetRxClock() {
    // Deferred, key "get rx clock": pressed while the receiver is busy, the
    // clock is read once it is free (also between the steps of a long
    // operation: a read changes nothing). The button stays disabled until
    // the read has run.
    auto busy = std::make_shared<DisableWhile>(cmd_GetRxCl);
    QPointer<RxClock> self(this);
    GateAction get = gate::deferred(QStringLiteral("Get Rx clock"), QStringLiteral("get rx clock"));
    get.owner = this;
    get.tell = busyNoticeIn(this);
    guardReceiver(ctx_.link, get, [self, busy] {
        if (!self || self->life_.closed()) return;
        WindowLife::Scope scope(self->life_);
        // The label keeps its last text until all three bytes are in.
        const QString text = timers::GetRxClock(self->ctx_.link);
        if (!self->life_.closed()) self->lbl_RxCl->setText(text);
    });
}

void RxClock::SetRxClockTo(QPushButton* button, const QString& text) {
    // A command, key "set rx clock": behind a short action it waits (the
    // latest time asked for wins); during a long operation it is refused,
    // told in this window. The button stays disabled until it has run.
    auto busy = std::make_shared<DisableWhile>(button);
    QPointer<RxClock> self(this);
    GateAction set = gate::command(QStringLiteral("Set Rx clock"), QStringLiteral("set rx clock"));
    set.owner = this;
    set.tell = busyNoticeIn(this);
    guardReceiver(ctx_.link, set, [self, busy, text] {
        if (!self || self->life_.closed()) return;
        WindowLife::Scope scope(self->life_);
        timers::SetRxClock(self->ctx_.link, text);
    });
}

void RxClock::closeEvent(QCloseEvent* e) {
    Clock1.stop();
    e->accept();
    life_.close();
}

void openRxClockWindow(AppContext& ctx, QWidget* mainWindow) {
    auto* open = qobject_cast<RxClock*>(ctx.timers.rxClock.data());
    if (open && open->isVisible()) {
        open->raise();
        open->activateWindow();
        return;
    }
    auto* w = new RxClock(ctx, mainWindow);
    ctx.timers.rxClock = w;
    w->show();
}
