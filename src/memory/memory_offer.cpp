/*
 * Carries a list row to a receiver channel: texts become an offer, the offer a channel, which is
 * written and read back. An unusable mode or filter is replaced, but ChannelOf passes the
 * frequency on unchecked. OfferRefusal therefore has to be asked before storing.
 */
#include "memory/memory_offer.h"

#include "common/numtext.h"
#include "link/receiver.h"
#include "link/tables.h"
#include "memory/memory_transfer.h"

MemoryChannel ChannelOf(const ChannelOffer& offer) {
    MemoryChannel c;
    c.FrequencyKhz = offer.kHz;
    c.Mode = Receiver::ValidMode(offer.mode) ? offer.mode : 1;
    // Needs the mode settled first: mode 0 with filter 0 gives mode 1 and that mode's default
    // filter.
    c.Filter = Receiver::ValidFilter(offer.filter) ? offer.filter : DefaultFilterForMode(c.Mode);
    return c;
}

QString OfferRefusal(const ChannelOffer& offer) {
    if (!Receiver::InTunableRange(offer.kHz))
        return QStringLiteral("This row holds no frequency from 10 to 32016 kHz: nothing to store in a memory channel.");
    return QString();
}

QString OfferText(const ChannelOffer& offer) {
    // Converted first so the text names the mode that would be stored.
    const MemoryChannel c = ChannelOf(offer);
    QString text = numtext::frequencyText(offer.kHz).trimmed() + QStringLiteral(" kHz ") + tables::ModeName(c.Mode);
    if (!offer.station.trimmed().isEmpty()) text += QStringLiteral(", ") + offer.station.trimmed();
    return text;
}

ChannelOffer OfferFromRow(const QString& kHzText, const QString& settingsCode, const QString& station) {
    ChannelOffer offer;
    offer.kHz = numtext::leadingNumber(kHzText);
    const Receiver::SettingsCodeParts code = Receiver::ReadSettingsCode(settingsCode);
    offer.mode = code.mode > 0 ? code.mode : 0;
    offer.filter = code.filter > 0 ? code.filter : 0;
    offer.station = station;
    return offer;
}

void StoreInMemoryChannel(Receiver& rx, MemoryTable& table, int n, const MemoryChannel& c) {
    // The write takes its channel from the table, so the entry is set beforehand.
    table[n] = c;
    try {
        WriteMemoryChannel(rx, table, n);
        // The receiver acknowledges no write: what it holds now is read back.
        ReadMemoryChannel(rx, table, n);
        table.setKnown(n);
    } catch (const ReceiverSilent&) {
        // Silence can fall in the write or the read-back, so neither the old nor the new content
        // is certain.
        table[n] = MemoryChannel{};
        table.setKnown(n, false);
        throw;
    }
}
