// Settings operations: power, reset, mode, filter, gains, shifts, AF,
// set-up recall, squelch switch.
#include "link/receiver.h"

#include <stdexcept>

// Not built yet: each throws until written.
#define LUMI_TODO throw std::logic_error(__func__)
void Receiver::PowerOn() { LUMI_TODO; }
void Receiver::PowerOff() { LUMI_TODO; }
void Receiver::ResetReceiver() { LUMI_TODO; }
void Receiver::SetMode(int) { LUMI_TODO; }
void Receiver::SetFilter(int) { LUMI_TODO; }
void Receiver::SetRfGain(int) { LUMI_TODO; }
void Receiver::SetAgcSpeed(int) { LUMI_TODO; }
void Receiver::SetIfGain(int) { LUMI_TODO; }
void Receiver::SetSquelch(int) { LUMI_TODO; }
void Receiver::SetPbs(float) { LUMI_TODO; }
void Receiver::SetBfo(float) { LUMI_TODO; }
void Receiver::SetBass(int) { LUMI_TODO; }
void Receiver::SetVolume(int) { LUMI_TODO; }
void Receiver::SetTreble(int) { LUMI_TODO; }
void Receiver::RecallSetup(int) { LUMI_TODO; }
void Receiver::SetSquelchSwitch(bool) { LUMI_TODO; }
void Receiver::ApplySettingsCode(const QString&) { LUMI_TODO; }
