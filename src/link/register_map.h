/*
 * Describes the receiver's memory as compile-time constants and gathers them in one array that
 * code can walk. Nothing here talks to the receiver: whoever uses an entry must select its page
 * and set its address first. The command bytes in the operations carry the same addresses split
 * into nibbles, so 0x31, 0x4D stands for 0x1D, the mode register. Those literal bytes do not
 * follow a change made here.
 */
#pragma once
// The receiver registers the program reads or writes, by page and address.
// Operations use these names instead of bare numbers where it helps.

#include <array>

namespace reg {

// An entry covers address to address + bytes - 1. CurrentSetup starts at 0x1C with 26 bytes, so it
// ends at 0x35, right before SetupA.
struct Register {
    int page;
    int address;
    int bytes;
    const char* content;
};

// Page 0, the working registers.
inline constexpr Register TimerDuration0{0, 0x11, 1, "timer duration (minutes)"};
inline constexpr Register SquelchCopy{0, 0x17, 1, "squelch, second copy"};
inline constexpr Register IfGain{0, 0x18, 1, "IF gain 0..130"};
inline constexpr Register FrequencyA{0, 0x1A, 3, "working frequency word"};
inline constexpr Register Mode{0, 0x1D, 1, "mode 1..7"};
inline constexpr Register Volume{0, 0x1E, 1, "volume 15..63"};
inline constexpr Register Bass{0, 0x21, 1, "bass 6..25"};
inline constexpr Register Treble{0, 0x22, 1, "treble 2..10"};
inline constexpr Register PowerOffClear{0, 0x28, 3, "cleared by power off"};
// The squelch switch changes one bit by reading the low nibble, altering it and writing it back,
// which keeps the other three bits.
inline constexpr Register Flags2D{0, 0x2D, 1, "flags; bit 1 squelch switch"};
inline constexpr Register PowerOffClear2E{0, 0x2E, 1, "cleared by power off"};
inline constexpr Register Flags2F{0, 0x2F, 1, "flags; bit 0 with the squelch switch"};
inline constexpr Register RfGain{0, 0x30, 1, "RF gain step 0..5"};
inline constexpr Register AfterRfGain{0, 0x31, 1, "byte after RF gain"};
// The status reader accepts 0 to 5, because the caption table has six rows.
inline constexpr Register AgcSpeed{0, 0x32, 1, "AGC speed 0..3"};
inline constexpr Register Squelch{0, 0x33, 1, "squelch 0..150"};
inline constexpr Register Filter{0, 0x34, 1, "filter number 1..6"};
inline constexpr Register Pbs{0, 0x35, 1, "passband shift, signed steps of 33.189 Hz"};
inline constexpr Register Bfo{0, 0x36, 1, "BFO offset, signed steps of 33.189 Hz"};
inline constexpr Register Signal{0, 0x3F, 2, "signal strength"};
// Spans 0x9F to 0xB0 and so contains FrequencyB: entries may overlap. The VFO copy touches only 15
// of these 18 bytes.
inline constexpr Register VfoB{0, 0x9F, 18, "VFO B registers"};
inline constexpr Register FrequencyB{0, 0xA1, 3, "VFO B frequency word"};

// Page 1.
inline constexpr Register TimerControl0{1, 0x00, 1, "timer control byte"};
inline constexpr Register RxClock{1, 0x02, 3, "clock seconds, minutes, hours (BCD)"};
inline constexpr Register TimerControl8{1, 0x08, 1, "timer control byte"};
inline constexpr Register TimerStart{1, 0x0A, 3, "timer start seconds, minutes, hours (BCD)"};
inline constexpr Register TimerDuration1{1, 0x0E, 1, "timer duration (minutes)"};
inline constexpr Register PowerFlag{1, 0x16, 1, "power flag"};
inline constexpr Register CurrentSetup{1, 0x1C, 26, "current set-up block"};
inline constexpr Register SetupA{1, 0x36, 26, "stored set-up A"};
inline constexpr Register SetupB{1, 0x50, 26, "stored set-up B"};
inline constexpr Register SetupC{1, 0x6A, 26, "stored set-up C"};
// Filter 6 is therefore at 0x85 + 20 = 0x99.
inline constexpr Register FilterBandwidth1{1, 0x85, 1, "filter 1 bandwidth (BCD), +4 per filter"};

// The size must match the list: a missing entry would leave a zeroed Register with a null content
// pointer at the end, and one too many does not compile.
inline constexpr std::array<Register, 33> ReceiverRegisterMap = {
    TimerDuration0, SquelchCopy, IfGain,        FrequencyA,   Mode,        Volume,          Bass,
    Treble,         PowerOffClear, Flags2D,     PowerOffClear2E, Flags2F,  RfGain,          AfterRfGain,
    AgcSpeed,       Squelch,     Filter,        Pbs,          Bfo,         Signal,          VfoB,
    FrequencyB,     TimerControl0, RxClock,     TimerControl8, TimerStart, TimerDuration1,  PowerFlag,
    CurrentSetup,   SetupA,      SetupB,        SetupC,      FilterBandwidth1};

}  // namespace reg
