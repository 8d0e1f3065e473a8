#include "link/receiver_link.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

ReceiverLink::ReceiverLink(ByteChannel* channel, QObject* parent) : QObject(parent), channel_(channel) {}

void ReceiverLink::setChannel(ByteChannel* channel) { channel_ = channel; }

void ReceiverLink::send(const QByteArray& bytes) {
    if (bytes.isEmpty()) return;
    sentCount_ += bytes.size();
    if (!gate_.held()) outsideGateCount_ += bytes.size();
    for (char c : bytes) {
        const int kind = quint8(c) & 0xF0;
        if (kind == 0x60 || kind == 0x20 || kind == 0xA0) ++writes_;
    }
    if (channel_) channel_->write(bytes);
}

void ReceiverLink::send(std::initializer_list<quint8> bytes) {
    QByteArray b;
    for (quint8 v : bytes) b.append(char(v));
    send(b);
}

QByteArray ReceiverLink::selectPageBytes(int page) { return QByteArray(1, char(0x50 + (page & 0x0F))); }

QByteArray ReceiverLink::addressBytes(int address) {
    QByteArray b;
    b.append(char(0x30 + ((address >> 4) & 0x0F)));
    b.append(char(0x40 + (address & 0x0F)));
    return b;
}

QByteArray ReceiverLink::addressBytes(const char* hexText) {
    // Digit by digit: "1A" -> 0x30 + 1, 0x40 + 10.
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return 0;
    };
    QByteArray b;
    b.append(char(0x30 + digit(hexText[0])));
    b.append(char(0x40 + digit(hexText[1])));
    return b;
}

QByteArray ReceiverLink::writeBytes(int value) {
    value &= 0xFF;
    if (value < 16) return QByteArray(1, char(0x60 + value));
    return writePairBytes(value);
}

QByteArray ReceiverLink::writePairBytes(int value) {
    value &= 0xFF;
    QByteArray b;
    b.append(char(0x30 + (value >> 4)));
    b.append(char(0x60 + (value & 0x0F)));
    return b;
}

int ReceiverLink::ReadByte() {
    // A byte that waits before the read is sent cannot be its answer (a
    // stray byte, or the late answer of a read that timed out): drop it, so
    // it is not taken for this read's value.
    if (channel_ && channel_->bytesWaiting() > 0) channel_->takeAll();
    send({0x71});
    if (!channel_) {
        emit silenceFound();
        throw ReceiverSilent();
    }
    // First look after one pass of the event queue, then wait for the
    // answer or the time-out in a loop of our own.
    QCoreApplication::processEvents();
    if (channel_ && channel_->bytesWaiting() == 0) {
        QEventLoop loop;
        QTimer timeout;
        timeout.setSingleShot(true);
        connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(channel_.data(), &ByteChannel::bytesArrived, &loop, &QEventLoop::quit);
        connect(channel_.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
        timeout.start(timeoutMs_);
        while (channel_ && channel_->bytesWaiting() == 0 && timeout.isActive()) {
            // Once the program is ending no event loop runs any more (exec
            // returns at once): waiting on would never end.
            if (loop.exec() < 0) break;
        }
    }
    if (!channel_ || channel_->bytesWaiting() == 0) {
        emit silenceFound();
        throw ReceiverSilent();
    }
    QByteArray all = channel_->takeAll();
    ++answeredCount_;
    return quint8(all.at(0));
}

void ReceiverLink::Delay(int ms) {
    ++delayDepth_;
    struct Leave {
        int& d;
        ~Leave() { --d; }
    } leave{delayDepth_};
    if (delayWaiter_) {
        delayWaiter_(ms);
        return;
    }
    QEventLoop loop;
    QTimer delay;
    delay.setSingleShot(true);
    connect(&delay, &QTimer::timeout, &loop, &QEventLoop::quit);
    delay.start(ms);
    loop.exec();
    delay.stop();
}

QString receiverSilentMessage() {
    return QStringLiteral("The receiver does not answer. Check that it is switched on, "
                          "that the cable is connected and that the right port is chosen.");
}

void ReceiverLink::reportSilent(const QString& action) {
    QString msg = receiverSilentMessage();
    if (!action.isEmpty()) msg = action + ": " + msg;
    emit receiverSilent(msg);
}
