#pragma once
// The shape of the samples everything in audio/ passes around: 16-bit
// signed little-endian PCM, interleaved, at a sample rate and a channel
// count. One frame holds one sample of every channel.

#include <QtGlobal>

struct PcmFormat {
    static constexpr int PreferredRate = 48000;
    int sampleRate = PreferredRate;
    int channels = 1;  // 1 mono, 2 stereo

    int bytesPerFrame() const { return 2 * channels; }
    qint64 framesFor(qint64 ms) const { return qint64(sampleRate) * ms / 1000; }
    qint64 msFor(qint64 frames) const { return sampleRate > 0 ? frames * 1000 / sampleRate : 0; }
    bool valid() const { return sampleRate > 0 && (channels == 1 || channels == 2); }
    friend bool operator==(const PcmFormat&, const PcmFormat&) = default;
};
