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
    // AGC) in that order; a blank or out-of-range digit skips its step.
    void ApplySettingsCode(const QString& code);

    // --- status ---
    int ReadRfGain();
    int ReadAgcSpeed();
    int ReadSquelch();
    int ReadMode();
    int ReadIfGain();
    int ReadFilter();
    int ReadPbs();
    int ReadBfo();
    void RefreshStatus();
    void ReadFilterBandwidths();
    const std::array<QString, 6>& FilterBandwidths() const { return filterBandwidths_; }
    // IfTable column 0 from the bandwidths read: "2.4k", or "" when absent.
    void ApplyFilterBandwidths();

    // --- signal ---
    // Signal strength in S-units, corrected for the RF gain step.
    float ReadSignalLevel();

private:
    void copyRegisters(const char* const* from, const char* const* to);
    ReceiverLink& link_;
    FrontPanel& panel_;
    IfCaptions ifTable_;
    std::array<QString, 6> filterBandwidths_;
};
