#pragma once
// The receiver's serial port: QSerialPort at 1200 baud, no parity, 8 data
// bits, 1 stop bit.

#include "common/byte_channel.h"

#include <QSerialPort>

class SerialChannel final : public ByteChannel {
    Q_OBJECT
public:
    explicit SerialChannel(QObject* parent = nullptr);
    ~SerialChannel() override;

    // The device a COM port number means on this platform: COM1..COM4 on
    // Windows, /dev/ttyS0../dev/ttyS3 elsewhere.
    static QString deviceForPort(int commPort);

    // Opens the device at 1200,N,8,1. On failure error names the device and
    // the cause.
    bool open(const QString& device, QString* error);
    bool isOpen() const { return port_.isOpen(); }
    QString device() const { return device_; }

    void write(const QByteArray& bytes) override;
    qint64 bytesWaiting() const override;
    QByteArray takeAll() override;
    // A byte behind an answer takes 8.3 ms at 1200 baud; the rest is room
    // for the driver and an adapter's latency.
    int quietMs() const override { return 25; }

private:
    QSerialPort port_;
    QString device_;
};
