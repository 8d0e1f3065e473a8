#pragma once
// Test sound: sines as 16-bit samples, and the dominant frequency of a
// block of samples (a coarse then a fine Goertzel scan).

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace tone {

// `frames` frames of a sine at `hz`, the same on every channel.
inline std::vector<qint16> sine(double hz, int rate, qint64 frames, int channels = 1, double amplitude = 0.5,
                                qint64 firstFrame = 0) {
    std::vector<qint16> out(size_t(frames * channels));
    for (qint64 i = 0; i < frames; ++i) {
        const double v = amplitude * 32767.0 * std::sin(2 * std::numbers::pi * hz * double(i + firstFrame) / rate);
        for (int c = 0; c < channels; ++c) out[size_t(i * channels + c)] = qint16(std::lround(v));
    }
    return out;
}

// The power at one frequency of channel 0.
inline double power(const std::vector<qint16>& s, int channels, int rate, double hz) {
    const double w = 2 * std::numbers::pi * hz / rate;
    const double k = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < s.size(); i += size_t(channels)) {
        const double s0 = s[i] + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - k * s1 * s2;
}

// The dominant frequency of channel 0 between 50 Hz and 5 kHz, to 1 Hz:
// a coarse scan over a fiftieth of a second (whose peaks are 50 Hz wide),
// then a fine one over the whole block.
inline double dominant(const std::vector<qint16>& s, int channels, int rate) {
    const std::vector<qint16> head(s.begin(), s.begin() + std::min(s.size(), size_t(rate / 50 * channels)));
    double best = 0, bestP = -1;
    for (double f = 50; f <= 5000; f += 10) {
        const double p = power(head, channels, rate, f);
        if (p > bestP) bestP = p, best = f;
    }
    const double centre = best;
    bestP = -1;
    for (double f = centre - 30; f <= centre + 30; f += 1) {
        const double p = power(s, channels, rate, f);
        if (p > bestP) bestP = p, best = f;
    }
    return best;
}

}  // namespace tone
