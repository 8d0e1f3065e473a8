/*
 * Gathers the largest magnitude and the sum of squares over calls of feed(), until take() turns
 * them into dBFS and starts again from zero.
 */
#include "audio/audio_level.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
double dbfs(double ratio) {
    // Zero has no logarithm; put this way round, the test catches NaN too.
    if (!(ratio > 0)) return AudioLevel::Floor;
    return std::max(AudioLevel::Floor, 20.0 * std::log10(ratio));
}
}  // namespace

void LevelMeter::feed(const qint16* samples, qint64 count) {
    double sum = 0;
    int peak = peak_;
    for (qint64 i = 0; i < count; ++i) {
        const int v = samples[i];
        // Negated as an int, -32768 gives 32768, which take() turns into exactly 0 dBFS.
        const int a = v < 0 ? -v : v;
        if (a > peak) peak = a;
        sum += double(v) * double(v);
    }
    peak_ = peak;
    sumSquares_ += sum;
    count_ += count;
}

AudioLevel LevelMeter::take() {
    AudioLevel l;
    if (count_ > 0) {
        l.peakDb = dbfs(peak_ / 32768.0);
        l.rmsDb = dbfs(std::sqrt(sumSquares_ / double(count_)) / 32768.0);
    }
    *this = LevelMeter();
    return l;
}

AudioLevel LevelMeter::of(const qint16* samples, qint64 count) {
    LevelMeter m;
    m.feed(samples, count);
    return m.take();
}
