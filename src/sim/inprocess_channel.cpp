/*
 * Feeds written bytes to the receiver within write() but hands its answers over later, through two
 * buffers. Answers gather in inFlight_ until a queued deliver() moves them to waiting_ and emits
 * bytesArrived, and takeAll() then empties waiting_. Callers therefore need a running event loop
 * to see an answer.
 */
#include "sim/inprocess_channel.h"

#include <QMetaObject>

InProcessChannel::InProcessChannel(QObject* parent)
    : InProcessChannel(SimulatedReceiver::TimeSource{}, parent) {}

InProcessChannel::InProcessChannel(SimulatedReceiver::TimeSource time, QObject* parent)
    : ByteChannel(parent), owned_(std::make_unique<SimulatedReceiver>(std::move(time))), rx_(owned_.get()) {}

InProcessChannel::InProcessChannel(SimulatedReceiver& receiver, QObject* parent)
    : ByteChannel(parent), rx_(&receiver) {}

InProcessChannel::~InProcessChannel() = default;

void InProcessChannel::write(const QByteArray& bytes) {
    sent_.append(bytes);
    for (char c : bytes) {
        quint8 a = 0;
        if (!rx_->feedByte(quint8(c), &a)) continue;
        if (silent_ || hungUp_) continue;
        ++answerCount_;
        // Dropped answers get no stray byte; with 3, the answers 3, 6 and 9 are lost.
        if (dropEvery_ > 0 && answerCount_ % dropEvery_ == 0) continue;
        inFlight_.append(char(a));
        if (extraBytes_) inFlight_.append(kStrayByte);
    }
    // Several writes before the loop runs share one delivery and one bytesArrived.
    if (!inFlight_.isEmpty() && !deliveryQueued_) {
        deliveryQueued_ = true;
        QMetaObject::invokeMethod(this, &InProcessChannel::deliver, Qt::QueuedConnection);
    }
}

void InProcessChannel::deliver() {
    deliveryQueued_ = false;
    if (inFlight_.isEmpty()) return;
    waiting_.append(inFlight_);
    inFlight_.clear();
    emit bytesArrived();
}

qint64 InProcessChannel::bytesWaiting() const { return waiting_.size(); }

QByteArray InProcessChannel::takeAll() {
    QByteArray out;
    out.swap(waiting_);
    return out;
}

void InProcessChannel::hangUp(const QString& why) {
    if (hungUp_) return;
    hungUp_ = true;
    // Bytes already in waiting_ can still be taken; a deliver() already queued finds nothing and
    // emits nothing.
    inFlight_.clear();
    QMetaObject::invokeMethod(
        this, [this, why] { emit lost(why); }, Qt::QueuedConnection);
}
