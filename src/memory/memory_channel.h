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

// Channels 0..99, living for the whole run. Each entry also says whether
// it is known to hold what the receiver holds: a Fetch All or a Load that
// stops part way leaves the channels it did not reach unknown.
class MemoryTable {
public:
    static constexpr int Size = 100;
    MemoryChannel& operator[](int n) { return channels_[n]; }
    const MemoryChannel& operator[](int n) const { return channels_[n]; }
    // Every entry to zeros, and known.
    void clear() {
        channels_.fill(MemoryChannel{});
        unknown_.fill(false);
    }
    const std::array<MemoryChannel, Size>& channels() const { return channels_; }

    bool known(int n) const { return n >= 0 && n < Size && !unknown_[size_t(n)]; }
    void setKnown(int n, bool known = true) {
        if (n >= 0 && n < Size) unknown_[size_t(n)] = !known;
    }
    // Channels n..99 become unknown; their entries are emptied, so nothing
    // read before can pass for what the receiver holds now.
    void forgetFrom(int n);
    int unknownCount() const;

private:
    std::array<MemoryChannel, Size> channels_{};
    std::array<bool, Size> unknown_{};
};

inline bool validChannelNumber(int n) { return n >= 0 && n < MemoryTable::Size; }
// A channel with nothing to tune to: no frequency in the tunable range
// 10..32016 kHz (a channel never filled reads as 0) or no mode 1..7.
bool isEmptyChannel(const MemoryChannel& c);
// The filter a channel gets when nothing names one: the receiver's usual
// filter for the mode (3 in AM and synchronous AM, 4 in FM, 1 in the others).
int DefaultFilterForMode(int mode);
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
// The width of a list line.
inline constexpr int MemoryListLineWidth = 42;
QString MemoryListLine(int n, const MemoryChannel& c, const IfCaptions& ifTable);
// The list line of a channel the program does not know: "  037  unknown".
QString MemoryUnknownLine(int n);
