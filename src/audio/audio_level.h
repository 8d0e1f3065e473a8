#pragma once
// The level of the sound for a meter: peak and RMS in dBFS (0 dBFS is a
// full-scale 16-bit sample; a full-scale sine has an RMS of -3 dBFS).
// LevelMeter gathers samples as they pass and gives the level of what it
// saw since the last take(), so a meter ticking ten times a second shows
// each tenth of a second on its own.

#include <QtGlobal>

struct AudioLevel {
    // Digital silence reads as this floor instead of minus infinity.
    static constexpr double Floor = -120.0;
    double peakDb = Floor;
    double rmsDb = Floor;
};

class LevelMeter {
public:
    // Interleaved samples of any channel count: the level is over all of them.
    void feed(const qint16* samples, qint64 count);
    // The level since the last take (the floor when nothing came), and a fresh start.
    AudioLevel take();
    // The level of a block of samples on its own.
    static AudioLevel of(const qint16* samples, qint64 count);

private:
    int peak_ = 0;
    double sumSquares_ = 0;
    qint64 count_ = 0;
};
