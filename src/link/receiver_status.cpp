// Status refresh, single-register readers, filter bandwidths, signal level.
#include "link/receiver.h"

#include <stdexcept>

#define LUMI_TODO throw std::logic_error(__func__)
int Receiver::ReadRfGain() { LUMI_TODO; }
int Receiver::ReadAgcSpeed() { LUMI_TODO; }
int Receiver::ReadSquelch() { LUMI_TODO; }
int Receiver::ReadMode() { LUMI_TODO; }
int Receiver::ReadIfGain() { LUMI_TODO; }
int Receiver::ReadFilter() { LUMI_TODO; }
int Receiver::ReadPbs() { LUMI_TODO; }
int Receiver::ReadBfo() { LUMI_TODO; }
void Receiver::RefreshStatus() {}
void Receiver::ReadFilterBandwidths() { LUMI_TODO; }
void Receiver::ApplyFilterBandwidths() { LUMI_TODO; }
float Receiver::ReadSignalLevel() { LUMI_TODO; }
