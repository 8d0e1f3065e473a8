#pragma once
// The listeners' audio: 16-bit PCM from any QIODevice (the sound input, a
// QBuffer in tests) encoded with Opus, 32 kbit/s mono, one packet every
// 20 ms. Stereo input is mixed down; a rate Opus does not take (44.1 kHz)
// is brought to 48 kHz first.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

struct OpusEncoder;
class QIODevice;

namespace web {

class OpusStream : public QObject {
    Q_OBJECT
public:
    static constexpr int Bitrate = 32000;
    static constexpr int FrameMs = 20;

    // Input: interleaved signed 16-bit little-endian samples.
    OpusStream(int inputRate, int inputChannels, QObject* parent = nullptr);
    ~OpusStream() override;

    bool ok() const { return encoder_ != nullptr; }
    QString error() const { return error_; }
    // The rate the packets are coded at (the input's own when Opus takes it).
    int codedRate() const { return codedRate_; }
    int frameSamples() const { return codedRate_ * FrameMs / 1000; }

    // Reads the device whenever it has data, until it is detached or gone.
    void attach(QIODevice* device);
    void detach();
    // Takes PCM bytes; a packet goes out for every whole 20 ms.
    void feed(const QByteArray& pcm);
    qint64 packetsOut() const { return packets_; }

signals:
    void packet(const QByteArray& opus);
    // The PCM read from the attached device, for another user of the same
    // sound (the Icecast feed).
    void pcmRead(const QByteArray& pcm);

private:
    void readDevice();
    void encodeWhole();

    OpusEncoder* encoder_ = nullptr;
    QString error_;
    int inputRate_;
    int channels_;
    int codedRate_;
    QByteArray partial_;            // an odd byte or part of a sample frame
    std::vector<qint16> mono_;      // samples at the coded rate, not yet a frame
    double resamplePos_ = 0;        // for 44.1 kHz and other rates Opus does not take
    qint16 lastSample_ = 0;
    QPointer<QIODevice> device_;
    qint64 packets_ = 0;
};

}  // namespace web
