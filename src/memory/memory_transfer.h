#pragma once
// The transfers of memory channels between the receiver and the table, with
// their exact command bytes. Channel n lies in the receiver at:
//   page 2, 4n      frequency word (3 bytes, most significant first)
//   page 2, 4n + 3  control byte: bit 7 scan flag, bits 6..4 filter, 3..0 mode
//   page 2, 0x190+n passband shift byte
//   page 1, 0x9C+n  squelch or BFO byte
// Reads and writes advance the receiver's address, so the word and the
// control byte go after one address setting.

#include "memory/memory_channel.h"

#include <QByteArray>
#include <functional>

class Receiver;
class ReceiverLink;

namespace memaddr {
inline int frequencyAddress(int n) { return 4 * n; }
inline int pbsAddress(int n) { return 0x190 + n; }
inline int squelchAddress(int n) { return 0x9C + n; }
// Page select, the low pair of the address, then (page 2 only) the
// address-high byte 0x10 + address / 256. The high byte always follows the
// low pair, because set-address clears the high part.
QByteArray addressing(int page, int address);
// The control byte's write: (0x30 + filter + 8 x scan) (0x60 + mode), with
// each field cut to the bits the receiver keeps.
QByteArray controlBytes(int filter, int mode, int scanFlag);
}  // namespace memaddr

// Each operation works on entry n of the table and sends its bytes in a
// fixed order. Reads throw ReceiverSilent when the receiver does not answer.

// Squelch byte, frequency word and control byte, passband shift.
void ReadMemoryChannel(Receiver& rx, MemoryTable& table, int n);
// Frequency word and control byte, passband shift, squelch. `between` runs
// between the three steps (the event queue, while a file is loaded).
void WriteMemoryChannel(Receiver& rx, const MemoryTable& table, int n,
                        const std::function<void()>& between = {});
// Writes 10 kHz and a zero passband shift; the control byte and the squelch
// stay. The table's entry gets 10 kHz and shift 0.
void EmptyMemoryChannel(Receiver& rx, MemoryTable& table, int n);
// Stores the receiver's current filter, mode, frequency, passband shift and
// squelch (or BFO) in channel n. The scan bit is written as 0, and the
// table's scan flag is cleared with it, so the list shows what the
// receiver now holds.
void DumpToMemoryChannel(Receiver& rx, MemoryTable& table, int n);
// Tunes the receiver to the channel and applies its settings. An empty
// channel (isEmptyChannel) or one the table does not know is refused:
// nothing is sent and the call returns false.
bool RecallMemoryChannel(Receiver& rx, const MemoryTable& table, int n);
// Copies the channel into VFO B; refused like RecallMemoryChannel.
bool LoadVfoBFromChannel(Receiver& rx, const MemoryTable& table, int n);
// Whether "Set Rx" and "Set vfo B" have something to send for channel n.
bool RecallableChannel(const MemoryTable& table, int n);

// "Fetch All": reads channels 0..99 in order while active() holds (checked
// before each channel). serve runs the event queue before each channel;
// before(n) runs before channel n is read and after(n) after it, the latter
// only while active() still holds.
struct MemoryFetchHooks {
    std::function<bool()> active;
    std::function<void()> serve;
    std::function<void(int n)> before;
    std::function<void(int n)> after;
};

// How far a Fetch All got. A fetch that stops before channel 99, by
// active() or by a receiver that no longer answers, leaves the channels
// from `fetched` on unknown in the table (MemoryTable::forgetFrom).
struct MemoryFetchResult {
    enum Outcome { Complete, Stopped, Silent } outcome = Complete;
    int fetched = 0;  // channels read, 0 .. fetched - 1
    QString garbled;  // Silent by a garbled answer: its message
    bool complete() const { return outcome == Complete; }
};
MemoryFetchResult FetchAllChannels(Receiver& rx, MemoryTable& table, const MemoryFetchHooks& hooks = {});
