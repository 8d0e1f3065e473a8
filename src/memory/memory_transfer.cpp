#include "memory/memory_transfer.h"

#include "common/numtext.h"

#include "link/conversions.h"
#include "link/receiver.h"

#include <QCoreApplication>

namespace memaddr {

QByteArray addressing(int page, int address) {
    QByteArray b = ReceiverLink::selectPageBytes(page);
    b += ReceiverLink::addressBytes(address & 0xFF);
    if (page == 2) b.append(char(0x10 + ((address >> 8) & 0x0F)));
    return b;
}

QByteArray controlBytes(int filter, int mode, int scanFlag) {
    QByteArray b;
    b.append(char(0x30 + (filter & 0x07) + 8 * (scanFlag & 0x01)));
    b.append(char(0x60 + (mode & 0x0F)));
    return b;
}

}  // namespace memaddr

namespace {

void sendAt(ReceiverLink& link, int page, int address) { link.send(memaddr::addressing(page, address)); }

void runBetween(const std::function<void()>& between) {
    if (between) between();
}

}  // namespace

void ReadMemoryChannel(Receiver& rx, MemoryTable& table, int n) {
    if (!validChannelNumber(n)) return;
    ReceiverLink& link = rx.link();
    MemoryChannel c = table[n];

    sendAt(link, 1, memaddr::squelchAddress(n));
    c.SquelchByte = link.ReadByte();

    sendAt(link, 2, memaddr::frequencyAddress(n));
    const double f = Receiver::WordToKHz(Receiver::ReadFrequencyWord(link));
    // As the receiver's own display shows it, to 10 Hz: a channel stored at
    // 9410 kHz reads back as 9409.9988, and is 9410.000 everywhere it shows.
    c.FrequencyKhz = (f >= 9.9 && f <= 32016.1) ? numtext::shownKHz(f) : 0.0;
    // A channel never filled holds 0 for its mode and filter; a mode above
    // 7 or filter 7 is none the receiver stores.
    const RegisterPlace at = link.place();
    const int control = link.ReadByte();
    if (control % 16 > 7 || (control / 16) % 8 > 6) link.refuseAnswer(at, QStringLiteral("a channel's mode and filter"));
    c.Filter = (control / 16) % 8;
    c.ScanFlag = control / 128;
    c.Mode = control % 16;

    sendAt(link, 2, memaddr::pbsAddress(n));
    c.PbsByte = link.ReadByte();

    // The entry changes only once the whole channel has been read.
    table[n] = c;
    table.setKnown(n);
}

void WriteMemoryChannel(Receiver& rx, const MemoryTable& table, int n, const std::function<void()>& between) {
    if (!validChannelNumber(n)) return;
    ReceiverLink& link = rx.link();
    const MemoryChannel c = table[n];

    sendAt(link, 2, memaddr::frequencyAddress(n));
    rx.WriteFrequencyWord(c.FrequencyKhz);
    link.send(memaddr::controlBytes(c.Filter, c.Mode, c.ScanFlag));
    runBetween(between);

    sendAt(link, 2, memaddr::pbsAddress(n));
    link.writePair(c.PbsByte);
    runBetween(between);

    sendAt(link, 1, memaddr::squelchAddress(n));
    link.writePair(c.SquelchByte);
}

void EmptyMemoryChannel(Receiver& rx, MemoryTable& table, int n) {
    if (!validChannelNumber(n)) return;
    ReceiverLink& link = rx.link();
    sendAt(link, 2, memaddr::frequencyAddress(n));
    rx.WriteFrequencyWord(10.0);
    sendAt(link, 2, memaddr::pbsAddress(n));
    link.writePair(0);
    table[n].FrequencyKhz = 10.0;
    table[n].PbsByte = 0;
}

void DumpToMemoryChannel(Receiver& rx, MemoryTable& table, int n) {
    if (!validChannelNumber(n)) return;
    ReceiverLink& link = rx.link();
    const int filter = rx.ReadFilter();
    const int mode = rx.ReadMode();
    const double kHz = rx.ReadFrequency();

    // The table follows each step as it reaches the receiver, so a receiver
    // that stops answering half-way leaves both holding the same.
    MemoryChannel& c = table[n];
    sendAt(link, 2, memaddr::frequencyAddress(n));
    rx.WriteFrequencyWord(kHz);
    link.send(memaddr::controlBytes(filter, mode, 0));
    c.Filter = filter;
    c.Mode = mode;
    c.FrequencyKhz = kHz;
    c.ScanFlag = 0;

    c.PbsByte = memtext::storedByte(rx.ReadPbs());
    sendAt(link, 2, memaddr::pbsAddress(n));
    link.writePair(c.PbsByte);

    c.SquelchByte = isBfoMode(c.Mode) ? memtext::storedByte(rx.ReadBfo()) : rx.ReadSquelch();
    sendAt(link, 1, memaddr::squelchAddress(n));
    link.writePair(c.SquelchByte);
    table.setKnown(n);
}

bool RecallableChannel(const MemoryTable& table, int n) {
    return validChannelNumber(n) && table.known(n) && !isEmptyChannel(table[n]);
}

bool RecallMemoryChannel(Receiver& rx, const MemoryTable& table, int n) {
    // An empty channel would tune the receiver to 0 kHz.
    if (!RecallableChannel(table, n)) return false;
    ReceiverLink& link = rx.link();
    const MemoryChannel c = table[n];

    // The receiver's own "current channel" register, page 0 address 0x4D.
    link.send({0x50, 0x34, 0x4D});
    link.writePair(n);
    link.runRoutine(4);

    rx.TuneTo(c.FrequencyKhz);
    rx.SetFilter(c.Filter);
    rx.SetMode(c.Mode);
    rx.SetPbs(float(memtext::signedView(c.PbsByte)) * float(conv::ShiftStepKHz));
    if (isBfoMode(c.Mode)) {
        rx.SetBfo(float(memtext::signedView(c.SquelchByte)) * float(conv::ShiftStepKHz));
    } else {
        // Both copies of the squelch register, as the squelch setting does.
        link.send({0x50, 0x33, 0x43});
        link.writePair(c.SquelchByte);
        link.send({0x31, 0x47});
        link.writePair(c.SquelchByte);
        link.runRoutine(4);
    }
    rx.RefreshStatus();
    return true;
}

bool LoadVfoBFromChannel(Receiver& rx, const MemoryTable& table, int n) {
    if (!RecallableChannel(table, n)) return false;
    ReceiverLink& link = rx.link();
    const MemoryChannel c = table[n];

    rx.SetVfoBFrequency(c.FrequencyKhz);
    link.send({0x50, 0x3A, 0x4E, quint8(0x60 + (c.Filter & 0x0F))});  // 0xAE filter
    link.send({0x3A, 0x44, quint8(0x60 + (c.Mode & 0x0F))});          // 0xA4 mode
    link.send({0x3A, 0x4F});                                          // 0xAF passband shift
    link.writePair(c.PbsByte);
    if (isBfoMode(c.Mode)) {
        link.send({0x3B, 0x40});  // 0xB0 BFO
        link.writePair(c.SquelchByte);
    } else {
        link.send({0x50, 0x3A, 0x4D});  // 0xAD squelch
        link.writePair(c.SquelchByte);
        link.send({0x39, 0x4E});  // 0x9E, the second squelch register
        link.writePair(c.SquelchByte);
    }
    // Volume, bass, treble and RF gain step at fixed values.
    link.send({0x3A, 0x45, 0x32, 0x63, 0x3A, 0x48, 0x30, 0x6B, 0x3A, 0x49, 0x30, 0x66, 0x3A, 0x4A, 0x30, 0x61});
    rx.RefreshStatus();
    return true;
}

MemoryFetchResult FetchAllChannels(Receiver& rx, MemoryTable& table, const MemoryFetchHooks& hooks) {
    auto active = [&] { return !hooks.active || hooks.active(); };
    MemoryFetchResult result;
    try {
        for (int n = 0; n < MemoryTable::Size && active(); ++n) {
            if (hooks.serve) hooks.serve();
            else QCoreApplication::processEvents();
            if (!active()) break;
            if (hooks.before) hooks.before(n);
            // One channel is one step; it sets its page and address itself.
            rx.link().gate().step([&] { ReadMemoryChannel(rx, table, n); });
            result.fetched = n + 1;
            if (hooks.after && active()) hooks.after(n);
        }
    } catch (const ReceiverSilent& e) {
        result.outcome = MemoryFetchResult::Silent;
        result.garbled = garbledMessage(e);
    }
    if (result.outcome == MemoryFetchResult::Complete && result.fetched < MemoryTable::Size)
        result.outcome = MemoryFetchResult::Stopped;
    // What was not read is not known, whatever the table held before.
    table.forgetFrom(result.fetched);
    return result;
}
