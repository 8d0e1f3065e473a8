#pragma once
// The receiver's 100 memory channels as the program holds them, and the
// one-line text by which a channel is shown in the memory manager's list.

#include <QString>
#include <array>

class IfCaptions;

// One memory channel. Values are kept as read from the receiver or a file,
// also when they are out of range (a damaged file): the list then shows
// blanks for what has no caption, and the transfers write only the bits the
// receiver keeps.
struct MemoryChannel {
    double FrequencyKhz = 0;  // 0 when the receiver held no valid frequency
    int Mode = 0;             // 1 AM .. 7 USB
    int Filter = 0;           // 1..6
    int PbsByte = 0;          // two's-complement byte, steps of 0.033189 kHz
    int SquelchByte = 0;      // squelch level, or the BFO byte in modes 4 and 5
    int ScanFlag = 0;         // 0 included in scanning, 1 excluded
    bool operator==(const MemoryChannel&) const = default;
};

// Channels 0..99, living for the whole run.
class MemoryTable {
public:
    static constexpr int Size = 100;
    MemoryChannel& operator[](int n) { return channels_[n]; }
    const MemoryChannel& operator[](int n) const { return channels_[n]; }
    void clear() { channels_.fill(MemoryChannel{}); }
    const std::array<MemoryChannel, Size>& channels() const { return channels_; }

private:
    std::array<MemoryChannel, Size> channels_{};
};

inline bool validChannelNumber(int n) { return n >= 0 && n < MemoryTable::Size; }
// Modes 4 (Data) and 5 (CW) keep a BFO offset where the others keep a squelch.
inline bool isBfoMode(int mode) { return mode == 4 || mode == 5; }

// "incl" for 0, "excl" for 1, empty otherwise.
QString ScanFlagText(int flag);

namespace memtext {
// A byte read as a signed byte: b - 256 from 128 on.
inline int signedView(int b) { return b >= 128 ? b - 256 : b; }
// Back to the byte: 256 added to a negative value.
inline int storedByte(int v) { return v < 0 ? v + 256 : v; }
// A signed step count as the panel shows it: "+1.0k", "-0.1k".
QString shiftText(int signedSteps);
// A squelch level as the panel shows it: level x 0.66 with "00".
QString squelchText(int level);
// The mode name or filter caption, empty where there is none.
QString modeText(int mode);
QString filterText(int filter, const IfCaptions& ifTable);
}  // namespace memtext

// The list line of channel n: channel "  000", mode "@@@@", filter "@@@@@",
// passband shift " +0.0k", squelch "  00   " or BFO " +0.0k ", scan "@@@@",
// frequency "  00000.000". Pieces without a caption are blanks.
QString MemoryListLine(int n, const MemoryChannel& c, const IfCaptions& ifTable);
