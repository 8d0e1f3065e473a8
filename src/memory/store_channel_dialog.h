#pragma once
// "Store in memory channel": a row of the EiBi window, a station list or
// the log offers its station for one of the receiver's 100 memory
// channels. The dialog asks which channel, showing what that channel holds
// now (read from the receiver as the listener moves between channels, a
// deferred reading that joins the one waiting), and stores the row's
// frequency and mode through the receiver gate as a command. The memory
// manager, when open, shows the stored channel.

#include "memory/memory_offer.h"

#include <QDialog>
#include <functional>

class AppContext;
class QLabel;
class QPushButton;
class QSpinBox;

class StoreChannelDialog final : public QDialog {
    Q_OBJECT
public:
    StoreChannelDialog(AppContext& ctx, const ChannelOffer& offer, QWidget* parent);

    int channel() const;
    // Reads what the chosen channel holds into lbl_Holds.
    void showHolding();

private:
    void store();

    AppContext& ctx_;
    ChannelOffer offer_;
    QSpinBox* channel_;
    QLabel* holds_;
    QPushButton* store_;
};

// The whole action of a row's "Store in memory channel": an offer that
// cannot be stored is told through tell; otherwise the dialog opens (not
// blocking) and, on "Store", the channel is written and told through tell.
void OfferToMemoryChannel(AppContext& ctx, const ChannelOffer& offer, QWidget* from,
                          const std::function<void(const QString&)>& tell);
// Sets the context's storeInMemory to OfferToMemoryChannel.
void installStoreInMemory(AppContext& ctx);
