#include "link/receiver_link.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

ReceiverLink::ReceiverLink(ByteChannel* channel, QObject* parent) : QObject(parent), channel_(channel) {}

void ReceiverLink::setChannel(ByteChannel* channel) {
    channel_ = channel;
    // Whatever a new line holds from before is not a stray answer, and
    // where the receiver's address stands is not known.
    lateAnswerExpected_ = true;
    readsSinceQuiet_ = 0;
    page_ = address_ = -1;
    high_ = 0;
}

void ReceiverLink::track(quint8 b) {
    // The receiver's own rules for its address (see the command encoding):
    // page select, set-high, set-address (clears the high part),
    // address-high, and the write and read that advance.
    const int n = b & 0x0F;
    switch (b >> 4) {
    case 0x1:
        if (address_ >= 0) address_ = (address_ & 0xFF) | (n << 8);
        break;
    case 0x3: high_ = n; break;
    case 0x4:
        address_ = high_ * 16 + n;
        high_ = 0;
        break;
    case 0x5: page_ = n; break;
    case 0x6:
        high_ = 0;
        if (address_ >= 0) ++address_;
        break;
    case 0x7:
        if (n == 1 && address_ >= 0) ++address_;
        break;
    default: break;
    }
}

void ReceiverLink::send(const QByteArray& bytes) {
    if (bytes.isEmpty()) return;
    for (char c : bytes) track(quint8(c));
    sentCount_ += bytes.size();
    if (!gate_.held()) outsideGateCount_ += bytes.size();
    else if (holderWaits_ > 0) besideHolderCount_ += bytes.size();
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

namespace {
const QString kNoisy = QStringLiteral(": the line may be noisy");

QString placeText(const RegisterPlace& at) {
    if (at.page < 0 || at.address < 0) return QString();
    return QStringLiteral(" at page %1 address %2")
        .arg(at.page)
        .arg(QString::number(at.address, 16).toUpper().rightJustified(2, u'0'));
}

QString strayText() { return QStringLiteral("a byte came from the receiver that nothing asked for") + kNoisy; }
}  // namespace

void ReceiverLink::silent() {
    lateAnswerExpected_ = true;
    faultMessage_ = receiverSilentMessage();
    emit silenceFound();
    throw ReceiverSilent();
}

void ReceiverLink::garbled(const QString& message) {
    faultMessage_ = message;
    // What was read before may be as doubtful as after a silence.
    emit silenceFound();
    throw ReceiverGarbled(message);
}

void ReceiverLink::refuseAnswer(const RegisterPlace& at, const QString& what) {
    garbled(QStringLiteral("the receiver's answer%1 is not %2 it can hold").arg(placeText(at), what) + kNoisy);
}

int ReceiverLink::ReadByteIn(int lo, int hi, const QString& what) {
    const RegisterPlace at = place();
    const int v = ReadByte();
    if (v < lo || v > hi) refuseAnswer(at, what);
    return v;
}

int ReceiverLink::ReadBcdByte(const QString& what, bool allowNone) {
    const RegisterPlace at = place();
    const int v = ReadByte();
    if (!ValidBcd(v) && !(allowNone && v == 0xFF)) refuseAnswer(at, what);
    return v;
}

int ReceiverLink::ReadByte() {
    // A byte that waits before the read is sent cannot be its answer. The
    // late answer of a read that timed out is dropped; any other byte came
    // when nothing was asked (a noisy line), and this read's answer could be
    // taken from the wrong place: the action ends instead.
    if (channel_ && channel_->bytesWaiting() > 0) {
        channel_->takeAll();
        if (!lateAnswerExpected_) garbled(strayText());
    }
    lateAnswerExpected_ = false;
    const RegisterPlace at = place();
    send({0x71});
    if (!channel_) silent();
    // Whatever runs while this read waits is not the holder's work.
    const HolderWait waiting(*this);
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
    if (!channel_ || channel_->bytesWaiting() == 0) silent();
    QByteArray all = channel_->takeAll();
    ++answeredCount_;
    ++readsSinceQuiet_;
    // One question, one byte: a second one is a stray, and so may the
    // first be.
    if (all.size() > 1)
        garbled(QStringLiteral("more than one byte answered the read%1").arg(placeText(at)) + kNoisy);
    return quint8(all.at(0));
}

void ReceiverLink::confirmQuiet() {
    if (readsSinceQuiet_ == 0 || !channel_) return;
    readsSinceQuiet_ = 0;
    if (channel_->bytesWaiting() == 0) {
        const int ms = channel_->quietMs();
        if (ms <= 0) {
            QCoreApplication::processEvents();
        } else {
            QEventLoop loop;
            QTimer quiet;
            quiet.setSingleShot(true);
            connect(&quiet, &QTimer::timeout, &loop, &QEventLoop::quit);
            connect(channel_.data(), &ByteChannel::bytesArrived, &loop, &QEventLoop::quit);
            connect(channel_.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
            quiet.start(ms);
            loop.exec();
        }
    }
    if (channel_ && channel_->bytesWaiting() > 0) {
        channel_->takeAll();
        garbled(strayText());
    }
}

void ReceiverLink::Delay(int ms) {
    ++delayDepth_;
    struct Leave {
        int& d;
        ~Leave() { --d; }
    } leave{delayDepth_};
    const HolderWait waiting(*this);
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
    QString msg = faultMessage_.isEmpty() ? receiverSilentMessage() : faultMessage_;
    if (!action.isEmpty()) msg = action + ": " + msg;
    emit receiverSilent(msg);
}
