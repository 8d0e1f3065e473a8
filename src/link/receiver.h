#pragma once
// The receiver operations every window calls: tuning, VFOs, settings,
// status refresh, signal level. Each one sends its exact byte sequence
// through the link and updates the front panel. A silent receiver ends an
// operation with ReceiverSilent; whatever it disabled comes back.

#include "link/front_panel.h"
#include "link/receiver_link.h"
#include "link/tables.h"

#include <QString>
#include <array>
#include <utility>
#include <functional>

class Receiver {
public:
    static constexpr double FREQ_STEPS_PER_KHZ = 376.6352228;
    static constexpr double FREQ_STEPS_PER_KHZ_READ = 376.635223;
    static constexpr double MinKHz = 10.0;
    static constexpr double MaxKHz = 32016.0;

    Receiver(ReceiverLink& link, FrontPanel& panel);

    ReceiverLink& link() { return link_; }
    FrontPanel& panel() { return panel_; }
    IfCaptions& IfTable() { return ifTable_; }
    const IfCaptions& IfTable() const { return ifTable_; }

    // --- frequency words and tuning ---
    static quint32 FrequencyWord(double kHz);            // floor(kHz * 376.6352228 + 0.5)
    static double WordToKHz(quint32 word);               // word / 376.635223
    static bool InTunableRange(double kHz) { return kHz >= MinKHz && kHz <= MaxKHz; }
    // Whether the receiver can hold a frequency word read from it: nothing
    // above the top of its range (a word below 10 kHz is an unset VFO or an
    // empty channel, which it does hold).
    static bool HoldsFrequencyWord(quint32 word) { return WordToKHz(word) <= HighestHeldKHz; }
    static constexpr double HighestHeldKHz = 32016.1;
    // Reads the three bytes of a frequency word from the address set, most
    // significant first. A word the receiver cannot hold ends the action
    // (ReceiverGarbled).
    static quint32 ReadFrequencyWord(ReceiverLink& link);
    void WriteFrequencyWord(double kHz);
    void TuneTo(double kHz);
    double ReadFrequency();
    void SetVfoBFrequency(double kHz);
    double ReadVfoBFrequency();
    void CopyVfoAToB();
    void SwapVfos();

    // --- settings operations ---
    void PowerOn();
    void PowerOff();
    void ResetReceiver();
    void SetMode(int m);
    void SetFilter(int f);
    void SetRfGain(int s);
    void SetAgcSpeed(int a);
    void SetIfGain(int row);
    void SetSquelch(int row);
    void SetPbs(float kHz);
    void SetBfo(float kHz);
    void SetBass(int row);
    void SetVolume(int row);
    void SetTreble(int row);
    void RecallSetup(int n);
    void SetSquelchSwitch(bool on);
    // Applies a four-digit settings code a b m g (RF gain, filter, mode,
    // AGC) in that order. A wholly blank code does nothing; otherwise a
    // blank digit reads as 0, and a digit that is not one, or a value out
    // of its operation's range, skips its step.
    void ApplySettingsCode(const QString& code);
    // The four digits of a settings code "a b m g" (RF gain, filter, mode,
    // AGC) as ApplySettingsCode reads them: a blank or missing digit is 0,
    // and a digit out of its operation's range is -1 (left alone). All -1
    // for a code with nothing in it.
    struct SettingsCodeParts {
        int rfGain = -1, filter = -1, mode = -1, agcSpeed = -1;
    };
    static SettingsCodeParts ReadSettingsCode(const QString& code);

    // The argument ranges of the settings operations. An operation given an
    // argument outside its range sends nothing and changes no label.
    static bool ValidMode(int m) { return m >= 1 && m <= 7; }
    static bool ValidFilter(int f) { return f >= 1 && f <= 6; }
    static bool ValidRfGain(int s) { return s >= 0 && s <= 5; }
    static bool ValidAgcSpeed(int a) { return a >= 0 && a <= 3; }
    static bool ValidRow(int row) { return row >= 0 && row <= 5; }  // IF and AF grid rows
    static bool ValidSetup(int n) { return n >= 0 && n <= 2; }      // set-ups A, B, C

    // --- status ---
    int ReadRfGain();
    int ReadAgcSpeed();
    int ReadSquelch();
    int ReadMode();
    int ReadIfGain();
    int ReadFilter();
    int ReadPbs();
    int ReadBfo();
    int ReadVolume();      // 50 31 4E 71: the volume register, 15..63
    // 51 31 46 71: the power flag of page 1; true when it is 1.
    bool ReadPowerFlag();
    void RefreshStatus();
    void ReadFilterBandwidths();
    const std::array<QString, 6>& FilterBandwidths() const { return filterBandwidths_; }
    // IfTable column 0 from the bandwidths read: "2.4k", or "" when absent.
    void ApplyFilterBandwidths();

    // --- signal ---
    // Signal strength in S-units, corrected for the RF gain step.
    float ReadSignalLevel();
    // The two signal bytes of page 0 0x3F and 0x40, as the level is made of.
    std::pair<int, int> ReadSignalBytes();

private:
    // Passband-shift and BFO label looks for a mode 1..7.
    void applyModeLooks(int m);
    ReceiverLink& link_;
    FrontPanel& panel_;
    IfCaptions ifTable_;
    std::array<QString, 6> filterBandwidths_;
};
