#pragma once
// The sound input: one of the system's inputs, chosen by the name the
// listener sees (QAudioDevice::description()), opened through Qt Multimedia
// at 48 kHz (or the input's own rate when it offers no 48 kHz), mono or
// stereo, 16-bit. Whatever reads the sound (the recorder, the level, the
// encoder for listeners) reads device() like any QIODevice.
//
// Qt 6.4 does not always signal an input that goes away (the sound server
// moves the stream to another source without a word), so an open input
// looks every half second whether it is still listed and emits lost()
// once when it is not.

#include "audio/pcm_format.h"

#include <QAudioDevice>
#include <QObject>
#include <QIODevice>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <optional>

class QAudioSource;
class QIODevice;

namespace audioinputs {
// The names of the system's inputs, in the system's order.
QStringList names();
// The input of that name (exactly, else without regard to case); an empty
// name means the system's default input.
std::optional<QAudioDevice> find(const QString& name);
// "Inputs: A, B." or "No sound input found."; for messages that name the
// inputs that exist.
QString listText();
// The format used for an input: 16-bit at 48 kHz, else at the input's own
// rate; `channels` (1 or 2) as asked. Empty with *why set when the input
// offers no usable format.
std::optional<PcmFormat> chooseFormat(const QAudioDevice& device, int channels, QString* why = nullptr);
}  // namespace audioinputs

class AudioInput : public QObject {
    Q_OBJECT
public:
    explicit AudioInput(QObject* parent = nullptr);
    ~AudioInput() override;

    // Opens the input of that name (empty: the default input). False with
    // *error set (naming the inputs that exist) when there is no such
    // input, it offers no usable format or it cannot start.
    bool open(const QString& name, int channels, QString* error);
    void close();
    bool isOpen() const { return device_ != nullptr; }

    // What the input delivers, while open.
    QIODevice* device() const { return device_; }
    PcmFormat format() const { return format_; }
    QString name() const { return name_; }

    // How often the input's presence is checked (tests shorten it).
    void setWatchIntervalMs(int ms) { watch_.setInterval(ms); }

signals:
    // The input is gone or has failed while open; `reason` says which.
    // Emitted once; the input stays open (reads give nothing more) until
    // closed.
    void lost(const QString& reason);

private:
    void checkPresent();

    std::unique_ptr<QAudioSource> source_;
    QPointer<QIODevice> device_;
    QAudioDevice info_;
    PcmFormat format_;
    QString name_;
    QTimer watch_;
    bool lostTold_ = false;
};
