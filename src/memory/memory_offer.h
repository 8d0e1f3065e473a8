#pragma once
// A station offered for a memory channel from a row of a list (the EiBi
// window, the BDXC and own lists, the log): what the channel gets from the
// row, and the store itself, with its exact bytes. No widgets.

#include "memory/memory_channel.h"

#include <QString>

class Receiver;

struct ChannelOffer {
    double kHz = 0;
    int mode = 0;     // 1..7; 0 when the row names none: AM is taken
    int filter = 0;   // 1..6; 0 when the row names none: the mode's usual filter
    QString station;  // for the dialog's text; may be empty
};

// The channel as it is stored: the row's frequency, mode and filter, no
// passband shift, squelch 0, in the receiver's scan.
MemoryChannel ChannelOf(const ChannelOffer& offer);
// Why the offer cannot be stored, or empty when it can.
QString OfferRefusal(const ChannelOffer& offer);
// "9410.00 kHz AM, BBC" as the dialog names it.
QString OfferText(const ChannelOffer& offer);
// A row of a station list or the log: the kHz text of its frequency cell,
// its settings code "a b m g" (filter and mode) and its station.
ChannelOffer OfferFromRow(const QString& kHzText, const QString& settingsCode, const QString& station);

// Writes the channel into the receiver's channel n, then reads the channel
// back into the table, so the table holds what the receiver now holds.
// ReceiverSilent passes through; the channel is then unknown.
void StoreInMemoryChannel(Receiver& rx, MemoryTable& table, int n, const MemoryChannel& c);
