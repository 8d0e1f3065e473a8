#include "sim/simulated_receiver.h"

#include "common/clock.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Page 0, the working registers the simulator gives a meaning to.
constexpr int kIfGain = 0x18;
constexpr int kFreqA = 0x1A;
constexpr int kMode = 0x1D;
constexpr int kVolume = 0x1E;
constexpr int kBass = 0x21;
constexpr int kTreble = 0x22;
constexpr int kRfGain = 0x30;
constexpr int kAgc = 0x32;
constexpr int kSquelch = 0x33;
constexpr int kSquelch2 = 0x17;
constexpr int kFilter = 0x34;
constexpr int kPbs = 0x35;
constexpr int kBfo = 0x36;
constexpr int kSignal = 0x3F;  // and 0x40
constexpr int kFreqB = 0xA1;

// Page 1.
constexpr int kClockSeconds = 0x02;  // 0x03 minutes, 0x04 hours
constexpr int kPowerFlag = 0x16;
constexpr int kCurrentSetup = 0x1C;
constexpr int kSetupA = 0x36;
constexpr int kSetupSize = 26;
constexpr int kFilterWidths = 0x85;  // + 4 * i
constexpr int kChannelSquelch = 0x9C;

// Page 2: memory channels.
constexpr int kChannelPbs = 0x190;

// Where the bytes of a set-up block go in the working registers. The block
// is this receiver's own layout; bytes past the table are kept unused.
constexpr std::array<int, 14> kSetupLayout = {
    kFreqA, kFreqA + 1, kFreqA + 2, kMode, kFilter, kAgc, kRfGain,
    kPbs,   kBfo,       kSquelch,   kIfGain, kVolume, kBass, kTreble};

quint8 toBcd(int v) { return quint8(((v / 10) % 10) * 16 + v % 10); }
int fromBcd(quint8 b) { return 10 * (b >> 4) + (b & 0x0F); }

qint64 floorDiv(qint64 a, qint64 b) {
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// The stations of the band model, spread over the broadcast bands.
std::vector<SimulatedReceiver::Station> makeStations() {
    // kHz, S-units at the carrier, fading depth (S-units), two periods (s).
    return {
        // 75 m and 60 m
        {3955, 9.0, 2.5, 47, 9},     {4840, 7.5, 3.0, 61, 11},
        // 49 m
        {5905, 6.0, 2.0, 38, 7},     {5955, 14.0, 2.5, 53, 12},
        {5975, 11.0, 3.0, 71, 8},    {6005, 9.0, 2.0, 44, 13},
        {6040, 16.0, 2.0, 83, 10},   {6070, 12.0, 3.5, 29, 6},
        {6090, 7.0, 2.0, 57, 9},     {6155, 18.0, 1.5, 66, 14},
        {6195, 10.0, 3.0, 35, 7},
        // 41 m
        {7205, 9.0, 2.5, 49, 8},     {7220, 13.0, 3.0, 77, 11},
        {7265, 8.0, 2.0, 41, 6},     {7310, 15.0, 2.5, 59, 12},
        {7350, 11.0, 3.5, 33, 9},    {7400, 6.0, 2.0, 68, 7},
        {7440, 10.0, 3.0, 52, 10},
        // 31 m
        {9410, 17.0, 2.5, 63, 11},   {9420, 12.0, 3.0, 37, 8},
        {9455, 8.0, 2.0, 81, 13},    {9505, 10.0, 3.0, 45, 7},
        {9565, 14.0, 2.5, 56, 9},    {9580, 11.0, 3.5, 31, 12},
        {9650, 16.0, 2.0, 72, 10},   {9700, 7.0, 2.5, 43, 6},
        {9750, 13.0, 3.0, 65, 11},   {9830, 9.0, 2.0, 39, 8},
        {9875, 12.0, 3.0, 54, 14},
        // 25 m
        {11620, 10.0, 3.0, 48, 9},   {11650, 13.0, 2.5, 75, 12},
        {11710, 8.0, 2.0, 36, 7},    {11780, 15.0, 3.0, 62, 10},
        {11820, 12.0, 3.5, 42, 13},  {11900, 9.0, 2.0, 58, 8},
        {11955, 14.0, 2.5, 69, 11},  {12035, 7.0, 2.0, 34, 6},
        {12095, 11.0, 3.0, 51, 9},
        // 22 m
        {13650, 11.0, 3.0, 46, 10},  {13760, 9.0, 2.5, 64, 7},
        // 19 m
        {15105, 12.0, 3.0, 55, 12},  {15160, 9.0, 2.5, 40, 8},
        {15245, 14.0, 3.0, 73, 11},  {15345, 10.0, 2.0, 32, 7},
        {15410, 16.0, 2.5, 60, 13},  {15490, 8.0, 3.0, 47, 9},
        {15580, 13.0, 3.5, 67, 10},  {15700, 11.0, 2.0, 39, 6},
        {15785, 9.0, 2.5, 58, 12},
        // 16 m and 13 m
        {17770, 12.0, 3.5, 44, 9},   {17880, 9.0, 3.0, 70, 11},
        {21650, 8.0, 4.0, 52, 8},
    };
}

constexpr double kTwoPi = 2.0 * std::numbers::pi;

}  // namespace

SimulatedReceiver::SimulatedReceiver(TimeSource time) : time_(std::move(time)), stations_(makeStations()) {
    if (!time_) time_ = [] { return SystemClock().now(); };
    const QDateTime now = time_();
    const int msOfDay = now.toUTC().time().msecsSinceStartOfDay();
    clockBaseSecs_ = msOfDay / 1000;
    clockBaseMs_ = now.toMSecsSinceEpoch() - msOfDay % 1000;
    fillStartContents();
}

void SimulatedReceiver::setTimeSource(TimeSource time) {
    const int secs = clockSecondsOfDay();
    time_ = time ? std::move(time) : TimeSource([] { return SystemClock().now(); });
    clockBaseSecs_ = secs;
    clockBaseMs_ = nowMs();
}

SimulatedReceiver::TimeSource SimulatedReceiver::timeFrom(const Clock& clock) {
    return [&clock] { return clock.now(); };
}

qint64 SimulatedReceiver::nowMs() const { return time_().toMSecsSinceEpoch(); }

int SimulatedReceiver::clockSecondsOfDay() const {
    const qint64 elapsed = floorDiv(nowMs() - clockBaseMs_, 1000);
    qint64 s = (clockBaseSecs_ + elapsed) % 86400;
    if (s < 0) s += 86400;
    return int(s);
}

void SimulatedReceiver::setClockFromRegisters() {
    const auto& p1 = mem_[1];
    const qint64 total = qint64(fromBcd(p1[kClockSeconds + 2])) * 3600 +
                         fromBcd(p1[kClockSeconds + 1]) * 60 + fromBcd(p1[kClockSeconds]);
    clockBaseSecs_ = int(total % 86400);
    clockBaseMs_ = nowMs();
}

// ---- memory -------------------------------------------------------------

quint8 SimulatedReceiver::reg(int page, int addr) const {
    if (page < 0 || page >= kPages || addr < 0 || addr >= kPageSize) return 0;
    if (page == 1 && addr >= kClockSeconds && addr <= kClockSeconds + 2) {
        const int s = clockSecondsOfDay();
        const int part[3] = {s % 60, (s / 60) % 60, s / 3600};
        return toBcd(part[addr - kClockSeconds]);
    }
    return mem_[page][addr];
}

void SimulatedReceiver::setReg(int page, int addr, quint8 v) {
    if (page < 0 || page >= kPages || addr < 0 || addr >= kPageSize) return;
    if (page == 1 && addr >= kClockSeconds && addr <= kClockSeconds + 2) {
        // Freeze the running time into all three registers, then change one.
        for (int a = kClockSeconds; a <= kClockSeconds + 2; ++a) mem_[1][a] = reg(1, a);
        mem_[1][addr] = v;
        setClockFromRegisters();
        return;
    }
    mem_[page][addr] = v;
    if (page == 1 && addr >= kCurrentSetup && addr < kCurrentSetup + kSetupSize) setupBlockWritten_ = true;
}

quint32 SimulatedReceiver::frequencyWord(double kHz) {
    const double x = std::floor(kHz * kStepsPerKhz + 0.5);
    if (x <= 0) return 0;
    return quint32(std::min(x, double(0xFFFFFF)));
}

void SimulatedReceiver::setFrequencyWord(int page, int addr, double kHz) {
    const quint32 w = frequencyWord(kHz);
    setReg(page, addr, quint8(w >> 16));
    setReg(page, addr + 1, quint8(w >> 8));
    setReg(page, addr + 2, quint8(w));
}

double SimulatedReceiver::tunedKhz() const {
    const quint32 w = (quint32(mem_[0][kFreqA]) << 16) | (quint32(mem_[0][kFreqA + 1]) << 8) | mem_[0][kFreqA + 2];
    return w / 376.635223;
}

// ---- protocol -----------------------------------------------------------

void SimulatedReceiver::note(bool received, quint8 v) {
    if (keepLog_) log_.append({received, v});
    if (logger_) logger_(received, v);
}

QByteArray SimulatedReceiver::feed(const QByteArray& in) {
    QByteArray out;
    for (char c : in) {
        quint8 a = 0;
        if (feedByte(quint8(c), &a)) out.append(char(a));
    }
    return out;
}

bool SimulatedReceiver::feedByte(quint8 in, quint8* answer) {
    note(true, in);
    const int n = in & 0x0F;
    bool answered = false;
    quint8 a = 0;
    switch (in >> 4) {
    case 0x1:  // address-high: bits 8..11 of the current address
        addr_ = (addr_ & 0xFF) | (n << 8);
        break;
    case 0x2:  // run a routine; routine 14 answers the signal byte
        runRoutine(n);
        if (n == 0xE) {
            a = refreshSignalRegisters();
            answered = true;
        }
        break;
    case 0x3:  // set-high
        high_ = n;
        break;
    case 0x4:  // set-address (the high part of the address becomes 0)
        addr_ = high_ * 16 + n;
        high_ = 0;
        break;
    case 0x5:  // select page
        page_ = n;
        break;
    case 0x6:  // write H*16+n and advance; H is used up
        storeByte(quint8(high_ * 16 + n));
        high_ = 0;
        break;
    case 0x7:
        if (n == 1) {  // read and advance
            if (page_ == 0 && addr_ == kSignal) refreshSignalRegisters();
            a = reg(page_, addr_);
            addr_ = (addr_ + 1) % kPageSize;
            answered = true;
        }
        break;
    case 0x8:  // lock levels
    case 0xA:  // key codes
    default:   // anything else: ignored
        break;
    }
    if (answered) {
        note(false, a);
        if (answer) *answer = a;
    }
    return answered;
}

void SimulatedReceiver::storeByte(quint8 v) {
    setReg(page_, addr_, v);
    addr_ = (addr_ + 1) % kPageSize;
}

void SimulatedReceiver::runRoutine(int /*n*/) {
    // A recalled set-up (written to the current set-up block) takes effect
    // with the next routine; every routine also samples the signal.
    if (setupBlockWritten_) applySetupBlock();
    refreshSignalRegisters();
}

void SimulatedReceiver::applySetupBlock() {
    setupBlockWritten_ = false;
    for (size_t i = 0; i < kSetupLayout.size(); ++i)
        mem_[0][kSetupLayout[i]] = mem_[1][kCurrentSetup + int(i)];
    mem_[0][kSquelch2] = mem_[0][kSquelch];
}

// ---- band model ---------------------------------------------------------

double SimulatedReceiver::bandLevel(double kHz, qint64 msecsSinceEpoch) const {
    // Seconds, kept small so the sinusoids stay precise.
    const double t = double(msecsSinceEpoch % (86400LL * 1000 * 64)) / 1000.0;

    // Noise floor: higher on the lower bands, with a slow ripple that depends
    // on frequency and time.
    double level = 1.6 - 0.04 * (kHz / 1000.0) + 0.25 * std::sin(kHz * 0.37 + t * 0.9) +
                   0.15 * std::sin(kHz * 1.13 - t * 2.3);
    level = std::max(level, 0.2);

    for (size_t i = 0; i < stations_.size(); ++i) {
        const Station& s = stations_[i];
        const double df = std::abs(kHz - s.kHz);
        if (df > 8.0) continue;
        const double phase1 = double(i) * 1.7;
        const double phase2 = double(i) * 2.9;
        const double fade = s.fadeDepth * (0.6 * std::sin(kTwoPi * t / s.fadePeriod1 + phase1) +
                                           0.4 * std::sin(kTwoPi * t / s.fadePeriod2 + phase2));
        // About 5 kHz wide at the noise floor: one S-unit down at 2 kHz off.
        const double off = (df / 2.0) * (df / 2.0);
        level = std::max(level, s.strength + fade - off);
    }
    return level;
}

double SimulatedReceiver::measuredLevel() const {
    const int step = std::clamp(int(mem_[0][kRfGain]), 0, 5);
    // Every 10 dB of attenuation past step 1 lowers the reading by 10/6 S.
    const double level = bandLevel(tunedKhz(), nowMs()) - (step - 1) * 10.0 / 6.0;
    return std::max(level, 0.0);
}

quint8 SimulatedReceiver::refreshSignalRegisters() {
    // The meter compresses above 11.5 S-units; the program expands it again.
    const double m = measuredLevel();
    const double raw = m <= 11.5 ? m : 11.5 + (m - 11.5) / 1.66;
    const int fifths = std::clamp(int(std::lround(raw * 5.0)), 0, 255 * 5 + 4);
    mem_[0][kSignal] = quint8(fifths / 5);
    mem_[0][kSignal + 1] = quint8(fifths % 5);
    return mem_[0][kSignal];
}

// ---- start contents -----------------------------------------------------

void SimulatedReceiver::fillStartContents() {
    auto& p0 = mem_[0];
    // VFO A: 9410 kHz AM, filter 3, medium AGC, RF gain 0 dB.
    setFrequencyWord(0, kFreqA, 9410.0);
    p0[kIfGain] = 26;   // shown as 80
    p0[kMode] = 1;
    p0[kVolume] = 43;
    p0[kBass] = 15;
    p0[kTreble] = 6;
    p0[kRfGain] = 1;
    p0[kAgc] = 1;
    p0[kSquelch] = 0;
    p0[kSquelch2] = 0;
    p0[kFilter] = 3;
    p0[kPbs] = 0;
    p0[kBfo] = 0;
    // VFO B: 6070 kHz, otherwise as VFO A.
    p0[0x9F] = 26;
    setFrequencyWord(0, kFreqB, 6070.0);
    p0[0xA4] = 1;
    p0[0xA5] = 43;
    p0[0xA8] = 15;
    p0[0xA9] = 6;
    p0[0xAA] = 1;
    p0[0xAC] = 1;
    p0[0xAD] = 0;
    p0[0xAE] = 3;

    auto& p1 = mem_[1];
    p1[kPowerFlag] = 1;
    // Filters 1..5 fitted (kHz and tenths in BCD), slot 6 empty.
    const quint8 widths[6] = {0x23, 0x33, 0x55, 0x70, 0x95, 0xFF};
    for (int i = 0; i < 6; ++i) p1[kFilterWidths + 4 * i] = widths[i];

    // Set-up blocks in the layout of kSetupLayout: the current one as the
    // working registers, A, B and C three favourite settings.
    auto block = [&](int at, double kHz, int mode, int filter, int agc, int rf, int pbs, int bfo) {
        const quint32 w = frequencyWord(kHz);
        const quint8 b[14] = {quint8(w >> 16), quint8(w >> 8), quint8(w), quint8(mode), quint8(filter),
                              quint8(agc),     quint8(rf),     quint8(pbs & 0xFF), quint8(bfo & 0xFF),
                              0,               26,             43,        15,     6};
        for (int i = 0; i < 14; ++i) p1[at + i] = b[i];
    };
    block(kCurrentSetup, 9410.0, 1, 3, 1, 1, 0, 0);
    block(kSetupA, 9410.0, 1, 3, 1, 1, 0, 0);
    block(kSetupA + kSetupSize, 6155.0, 2, 4, 2, 2, 0, 0);
    block(kSetupA + 2 * kSetupSize, 14230.0, 7, 1, 0, 0, 15, 0);

    fillMemoryChannels();
}

void SimulatedReceiver::fillMemoryChannels() {
    struct Ch {
        int n;
        double kHz;
        int mode, filter, pbs, squelch, scanExcluded;
    };
    // Broadcast stations, two amateur channels; every other channel is empty
    // (all bytes 0: no frequency, no mode, no filter).
    const Ch channels[] = {
        {0, 5975, 1, 3, 0, 0, 0},      {1, 6040, 1, 3, 0, 0, 0},     {2, 6155, 1, 4, 0, 0, 0},
        {3, 7310, 1, 3, 0, 0, 0},      {4, 9410, 1, 3, 0, 0, 0},     {5, 9650, 2, 3, 3, 50, 0},
        {6, 11780, 1, 3, 0, 0, 0},     {7, 11955, 1, 2, 0, 0, 0},    {8, 15410, 1, 3, 0, 0, 0},
        {9, 15580, 1, 3, 0, 0, 1},     {10, 3955, 1, 2, 0, 0, 0},    {12, 4840, 1, 2, 0xFD, 0, 0},
        {20, 14230, 7, 1, 15, 30, 0},  {21, 7074, 4, 1, 0, 45, 1},   {64, 17770, 1, 3, 0, 0, 0},
        {99, 21650, 1, 3, 0, 0, 0},
    };
    for (const Ch& c : channels) {
        setFrequencyWord(2, 4 * c.n, c.kHz);
        mem_[2][4 * c.n + 3] = quint8((c.scanExcluded << 7) | (c.filter << 4) | c.mode);
        mem_[2][kChannelPbs + c.n] = quint8(c.pbs);
        mem_[1][kChannelSquelch + c.n] = quint8(c.squelch);
    }
}
