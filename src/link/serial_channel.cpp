#include "link/serial_channel.h"

#include <QDeadlineTimer>
#include <QFileInfo>

SerialChannel::SerialChannel(QObject* parent) : ByteChannel(parent) {
    connect(&port_, &QSerialPort::readyRead, this, &ByteChannel::bytesArrived);
    connect(&port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        if (e == QSerialPort::ResourceError) emit lost(port_.errorString());
    });
}

SerialChannel::~SerialChannel() {
    if (!port_.isOpen()) return;
    // Commands still in the port's buffer must reach the receiver before the
    // port closes: the command-line tool and a power-off at exit end right
    // after their last write. Bounded, so a stuck port cannot hold the exit.
    QDeadlineTimer deadline(2000);
    while (port_.bytesToWrite() > 0 && !deadline.hasExpired())
        if (!port_.waitForBytesWritten(int(deadline.remainingTime()))) break;
    port_.close();
}

QString SerialChannel::deviceForPort(int commPort) {
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(commPort);
#else
    return QStringLiteral("/dev/ttyS%1").arg(commPort - 1);
#endif
}

bool SerialChannel::open(const QString& device, QString* error) {
    if (port_.isOpen()) port_.close();
    device_ = device;
    // QSerialPort takes a bare name or a full path; a symlink (a simulator's
    // --link) is followed so the port name is the real device.
    QString target = device;
    QFileInfo fi(device);
    if (fi.isSymLink()) target = fi.symLinkTarget();
    port_.setPortName(target);
    if (!port_.open(QIODevice::ReadWrite)) {
        if (error) {
            QString cause;
            switch (port_.error()) {
            case QSerialPort::DeviceNotFoundError: cause = QStringLiteral("the device does not exist"); break;
            case QSerialPort::PermissionError:
#ifdef Q_OS_WIN
                cause = QStringLiteral("the port is in use by another program or access is denied");
#else
                cause = QStringLiteral("permission denied or the port is in use by another program "
                                       "(on Linux, the user must be in the dialout group)");
#endif
                break;
            default: cause = port_.errorString(); break;
            }
            *error = QStringLiteral("The serial port %1 cannot be opened: %2.").arg(device, cause);
        }
        return false;
    }
    port_.setBaudRate(QSerialPort::Baud1200);
    port_.setParity(QSerialPort::NoParity);
    port_.setDataBits(QSerialPort::Data8);
    port_.setStopBits(QSerialPort::OneStop);
    port_.clear();
    return true;
}

void SerialChannel::write(const QByteArray& bytes) {
    if (!port_.isOpen()) return;
    port_.write(bytes);
    // Out now, not once the event loop gets round to the port: a read's
    // 0x71 would otherwise wait a pass of the loop before its wire time
    // even begins. flush() does not block.
    port_.flush();
}

qint64 SerialChannel::bytesWaiting() const { return port_.isOpen() ? port_.bytesAvailable() : 0; }

QByteArray SerialChannel::takeAll() { return port_.isOpen() ? port_.readAll() : QByteArray(); }
