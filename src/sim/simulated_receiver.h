#pragma once
// A simulated AR7030: its memory pages as bytes, the remote-control byte
// protocol, a BCD clock and a deterministic band model for the signal
// strength. Used in process by the tests and --simulate, and on a
// pseudo-terminal by ar7030-sim.

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <array>
#include <functional>
#include <vector>

class Clock;

class SimulatedReceiver {
public:
    static constexpr int kPages = 16;
    static constexpr int kPageSize = 4096;  // address-high sets bits 8..11
    // Synthesizer steps per kHz, as the receiver counts them.
    static constexpr double kStepsPerKhz = 376.6352228;

    // "Now" for the clock registers and the fading. Tests give a settable one.
    using TimeSource = std::function<QDateTime()>;

    // One logged byte: received from the program, or sent back to it.
    struct LoggedByte {
        bool received;
        quint8 value;
        bool operator==(const LoggedByte&) const = default;
    };
    using ByteLogger = std::function<void(bool received, quint8 value)>;

    // A station of the band model: carrier frequency, strength in S-units
    // (as the program shows them at RF gain step 1), fading depth in
    // S-units and two fading periods in seconds.
    struct Station {
        double kHz;
        double strength;
        double fadeDepth;
        double fadePeriod1;
        double fadePeriod2;
    };

    // Starts with plausible contents; the clock starts at the UTC time of
    // day that the time source gives (the system clock unless told).
    explicit SimulatedReceiver(TimeSource time = {});

    // Replaces the time source; the receiver clock keeps its time of day.
    void setTimeSource(TimeSource time);
    // A time source that asks the given clock (which must outlive the receiver).
    static TimeSource timeFrom(const Clock& clock);

    // Takes command bytes in order and returns the answer bytes they caused
    // (one per read 0x71 and per signal routine 0x2E).
    QByteArray feed(const QByteArray& in);
    // One byte; returns true and sets *answer when the byte is answered.
    bool feedByte(quint8 in, quint8* answer);

    // Direct access to the memory, for tests and set-up. Page 0..15,
    // address 0..4095; outside that reg() gives 0 and setReg() does nothing.
    // The clock registers (page 1, 0x02..0x04) read as the running clock, and
    // writing one of them sets the clock.
    quint8 reg(int page, int addr) const;
    void setReg(int page, int addr, quint8 v);

    // Protocol state, for tests.
    int page() const { return page_; }
    int address() const { return addr_; }
    int holding() const { return high_; }

    // The working frequency (VFO A) as the receiver holds it, in kHz.
    double tunedKhz() const;
    // Writes a frequency word for kHz at page 0 (or a memory page), MSB first.
    void setFrequencyWord(int page, int addr, double kHz);
    static quint32 frequencyWord(double kHz);

    // The band model: the level in S-units (as the program shows them after
    // its RF gain correction) at a frequency and time, for RF gain step 1.
    // Deterministic: the same frequency and time give the same level.
    double bandLevel(double kHz, qint64 msecsSinceEpoch) const;
    // What the receiver measures now: the band level at the tuned frequency,
    // lowered by the RF attenuation of the current RF gain step.
    double measuredLevel() const;
    // Puts the measured level into page 0 0x3F/0x40 (whole S-units and fifths
    // of the compressed reading) and returns the 0x3F byte.
    quint8 refreshSignalRegisters();
    const std::vector<Station>& stations() const { return stations_; }

    // Every byte received and sent, in order. Kept in a list unless turned
    // off (a long-running server keeps none); the logger, when set, is called
    // for every byte as well.
    void setByteLogger(ByteLogger logger) { logger_ = std::move(logger); }
    void setKeepLog(bool keep) { keepLog_ = keep; }
    const QList<LoggedByte>& log() const { return log_; }
    void clearLog() { log_.clear(); }

private:
    void fillStartContents();
    void fillMemoryChannels();
    void runRoutine(int n);
    void applySetupBlock();
    void storeByte(quint8 v);
    void note(bool received, quint8 v);
    qint64 nowMs() const;
    int clockSecondsOfDay() const;
    void setClockFromRegisters();

    TimeSource time_;
    std::array<std::array<quint8, kPageSize>, kPages> mem_{};
    int page_ = 0;
    int addr_ = 0;
    int high_ = 0;
    // The clock: seconds of day at clockBaseMs_.
    int clockBaseSecs_ = 0;
    qint64 clockBaseMs_ = 0;
    // The current set-up block (page 1 0x1C..0x35) was written since the
    // last routine: the next routine applies it to the working registers.
    bool setupBlockWritten_ = false;
    std::vector<Station> stations_;
    ByteLogger logger_;
    bool keepLog_ = true;
    QList<LoggedByte> log_;
};
