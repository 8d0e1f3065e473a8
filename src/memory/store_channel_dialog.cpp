/*
 * Lets the user pick a memory channel for an offered station, shows what that channel holds and
 * writes the offer into it. OfferToMemoryChannel either tells why an offer is refused or opens the
 * dialog and returns at once. While the dialog is up and a receiver is present, each change of
 * channel asks the gate for a read into the shared memory table, and the label is drawn from that
 * table. Accepting only settles the number; the write follows from the event loop with copied
 * values, so it does not need the dialog.
 */
#include "memory/store_channel_dialog.h"

#include "common/numtext.h"
#include "context/context.h"
#include "memory/memman_window.h"
#include "memory/memory_transfer.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The channel last stored into, where the next offer starts.
int lastChannel = 0;

// Works from the table alone and sends nothing, so the channel has to be read first for the text
// to match the receiver.
QString holdingText(AppContext& ctx, int n) {
    const MemoryChannel& c = ctx.memoryTable[n];
    if (isEmptyChannel(c)) return QStringLiteral("Channel %1 is empty.").arg(numtext::format(n, u"000"));
    return QStringLiteral("Channel %1 holds:\n%2").arg(numtext::format(n, u"000"),
                                                      MemoryListLine(n, c, ctx.rx.IfTable()).trimmed());
}

}  // namespace

StoreChannelDialog::StoreChannelDialog(AppContext& ctx, const ChannelOffer& offer, QWidget* parent)
    : QDialog(parent), ctx_(ctx), offer_(offer) {
    setObjectName(QStringLiteral("StoreChannel"));
    setWindowTitle(QStringLiteral("Store in memory channel"));
    auto* top = new QVBoxLayout(this);
    auto* what = new QLabel(QStringLiteral("Store %1 in memory channel:").arg(OfferText(offer)), this);
    what->setObjectName(QStringLiteral("lbl_Offer"));
    top->addWidget(what);
    channel_ = new QSpinBox(this);
    channel_->setObjectName(QStringLiteral("spn_Channel"));
    channel_->setRange(0, MemoryTable::Size - 1);
    channel_->setValue(lastChannel);
    channel_->setAccessibleName(QStringLiteral("Memory channel, 0 to 99"));
    what->setBuddy(channel_);
    top->addWidget(channel_);
    holds_ = new QLabel(this);
    holds_->setObjectName(QStringLiteral("lbl_Holds"));
    holds_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Room for 48 digits and two lines is kept from the start, so a short notice does not shrink
    // the label.
    holds_->setMinimumWidth(holds_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 48);
    holds_->setMinimumHeight(holds_->fontMetrics().lineSpacing() * 2);
    holds_->setAccessibleName(QStringLiteral("What the channel holds now"));
    top->addWidget(holds_);
    auto* buttons = new QDialogButtonBox(this);
    store_ = buttons->addButton(QStringLiteral("Store"), QDialogButtonBox::AcceptRole);
    store_->setObjectName(QStringLiteral("cmd_Store"));
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("cmd_Cancel"));
    top->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &StoreChannelDialog::store);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(channel_, &QSpinBox::valueChanged, this, &StoreChannelDialog::showHolding);
    // The value was set before valueChanged was connected, so the first reading has to be asked
    // for here.
    showHolding();
}

int StoreChannelDialog::channel() const { return channel_->value(); }

void StoreChannelDialog::showHolding() {
    const int n = channel();
    if (ctx_.NoRx()) {
        holds_->setText(QStringLiteral("Channel %1: no receiver to read it from.").arg(numtext::format(n, u"000")));
        return;
    }
    holds_->setText(QStringLiteral("Channel %1: reading what it holds ...").arg(numtext::format(n, u"000")));
    // A reading, deferred behind whatever holds the receiver; stepping
    // through the channels joins the waiting read, which reads the channel
    // chosen when it runs.
    QPointer<StoreChannelDialog> self(this);
    GateAction read = gate::deferred(QStringLiteral("Reading a memory channel"), QStringLiteral("memory channel peek"));
    read.owner = this;
    read.tell = [self](const QString& notice) {
        if (self) self->holds_->setText(notice);
    };
    // The action can run after the dialog is gone, so it captures the context itself and not ctx_,
    // which would be reached through this.
    AppContext& ctx = ctx_;
    guardReceiver(ctx.link, read, [self, &ctx] {
        if (!self) return;
        const int at = self->channel();
        try {
            ReadMemoryChannel(ctx.rx, ctx.memoryTable, at);
        } catch (const ReceiverSilent&) {
            // A read that broke off leaves the table's entry unconfirmed; marked unknown, it is
            // refused by RecallableChannel. The exception is then thrown on, so the gate learns of
            // the silence too.
            ctx.memoryTable.setKnown(at, false);
            if (self) self->holds_->setText(receiverSilentMessage());
            throw;
        }
        MemManWindow::showChannelIfOpen(at);
        // The table and the manager's window take the result in any case, but the label only if it
        // still belongs to the chosen channel: a read of 12 that ends with the box on 13 must not
        // be shown there.
        if (self && self->channel() == at) self->holds_->setText(holdingText(ctx, at));
    });
}

void StoreChannelDialog::store() {
    const int n = channel();
    // Kept for the rest of the program's run, and set before anything is written: a store the gate
    // then refuses still moves the next dialog's start, while Cancel leaves it alone.
    lastChannel = n;
    accept();
}

void installStoreInMemory(AppContext& ctx) {
    // The lambda keeps a reference, so ctx must outlive every use of storeInMemory. A sender that
    // is no widget casts to null, and the dialog then opens without a parent.
    ctx.storeInMemory = [&ctx](const ChannelOffer& offer, QObject* from, const AppContext::Tell& tell) {
        OfferToMemoryChannel(ctx, offer, qobject_cast<QWidget*>(from), tell);
    };
}

void OfferToMemoryChannel(AppContext& ctx, const ChannelOffer& offer, QWidget* from,
                          const std::function<void(const QString&)>& tell) {
    const QString refusal = OfferRefusal(offer);
    if (!refusal.isEmpty()) {
        if (tell) tell(refusal);
        return;
    }
    auto* dialog = new StoreChannelDialog(ctx, offer, from);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    QObject::connect(dialog, &QDialog::accepted, dialog, [&ctx, offer, dialog, tell] {
        // Number and channel are copied out while the dialog still exists; the timer's lambda must
        // not touch it.
        const int n = dialog->channel();
        const MemoryChannel c = ChannelOf(offer);
        // The store runs from the event loop once the dialog is gone: the
        // dialog is never deleted under its own signal while the receiver
        // is waited for.
        QTimer::singleShot(0, qApp, [&ctx, n, c, offer, tell] {
            // A command: waits behind a short action, refused during a long
            // operation (Fetch All, a sweep), told where the row was.
            GateAction action = gate::command(QStringLiteral("Store in memory channel"));
            action.tell = tell;
            guardReceiver(ctx.link, action, [&ctx, n, c, offer, tell] {
                StoreInMemoryChannel(ctx.rx, ctx.memoryTable, n, c);
                MemManWindow::showChannelIfOpen(n);
                // Reached only when StoreInMemoryChannel returned without throwing, so success is
                // never told for a store that broke off.
                if (tell)
                    tell(QStringLiteral("Stored in memory channel %1: %2")
                             .arg(numtext::format(n, u"000"), OfferText(offer)));
            });
        });
    });
    dialog->open();
}
