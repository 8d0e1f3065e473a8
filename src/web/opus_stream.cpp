#include "web/opus_stream.h"

#include <QIODevice>
#include <opus.h>

namespace web {

namespace {

bool opusTakes(int rate) { return rate == 8000 || rate == 12000 || rate == 16000 || rate == 24000 || rate == 48000; }

}  // namespace

OpusStream::OpusStream(int inputRate, int inputChannels, QObject* parent)
    : QObject(parent), inputRate_(inputRate), channels_(inputChannels),
      codedRate_(opusTakes(inputRate) ? inputRate : 48000) {
    if (inputRate < 8000 || inputRate > 192000 || inputChannels < 1 || inputChannels > 8) {
        error_ = QStringLiteral("audio of %1 Hz with %2 channels cannot be coded").arg(inputRate).arg(inputChannels);
        return;
    }
    int err = OPUS_OK;
    encoder_ = opus_encoder_create(codedRate_, 1, OPUS_APPLICATION_AUDIO, &err);
    if (err != OPUS_OK || !encoder_) {
        encoder_ = nullptr;
        error_ = QStringLiteral("the Opus encoder did not start: %1").arg(QString::fromLatin1(opus_strerror(err)));
        return;
    }
    opus_encoder_ctl(encoder_, OPUS_SET_BITRATE(Bitrate));
    opus_encoder_ctl(encoder_, OPUS_SET_VBR(0));  // a steady 80 bytes a packet: the bytes a listener costs are known
    opus_encoder_ctl(encoder_, OPUS_SET_COMPLEXITY(5));
}

OpusStream::~OpusStream() {
    if (encoder_) opus_encoder_destroy(encoder_);
}

void OpusStream::attach(QIODevice* device) {
    detach();
    device_ = device;
    if (!device) return;
    connect(device, &QIODevice::readyRead, this, &OpusStream::readDevice);
    readDevice();
}

void OpusStream::detach() {
    if (device_) disconnect(device_, nullptr, this, nullptr);
    device_ = nullptr;
}

void OpusStream::readDevice() {
    if (!device_) return;
    for (QByteArray chunk = device_->read(64 * 1024); !chunk.isEmpty(); chunk = device_->read(64 * 1024)) {
        feed(chunk);
        emit pcmRead(chunk);
    }
}

void OpusStream::feed(const QByteArray& pcm) {
    if (!encoder_) return;
    QByteArray bytes = partial_ + pcm;
    const qsizetype frameBytes = qsizetype(2) * channels_;
    const qsizetype whole = bytes.size() / frameBytes * frameBytes;
    partial_ = bytes.mid(whole);
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    for (qsizetype at = 0; at < whole; at += frameBytes) {
        int sum = 0;
        for (int c = 0; c < channels_; ++c) {
            const uchar* s = p + at + 2 * c;
            sum += qint16(quint16(s[0]) | quint16(s[1]) << 8);
        }
        const qint16 sample = qint16(sum / channels_);
        if (codedRate_ == inputRate_) {
            mono_.push_back(sample);
        } else {
            // Linear interpolation between the last sample and this one.
            const double step = double(inputRate_) / codedRate_;
            while (resamplePos_ < 1.0) {
                mono_.push_back(qint16(lastSample_ + (sample - lastSample_) * resamplePos_));
                resamplePos_ += step;
            }
            resamplePos_ -= 1.0;
        }
        lastSample_ = sample;
    }
    encodeWhole();
}

void OpusStream::encodeWhole() {
    const size_t n = size_t(frameSamples());
    size_t at = 0;
    unsigned char out[1500];
    while (mono_.size() - at >= n) {
        const opus_int32 len = opus_encode(encoder_, mono_.data() + at, int(n), out, sizeof out);
        at += n;
        if (len <= 0) continue;
        ++packets_;
        emit packet(QByteArray(reinterpret_cast<const char*>(out), len));
    }
    mono_.erase(mono_.begin(), mono_.begin() + qsizetype(at));
}

}  // namespace web
