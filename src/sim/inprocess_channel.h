#pragma once
// A ByteChannel to a SimulatedReceiver in the same process. Written bytes go
// to the receiver at once; its answers arrive like a port's: they become
// waiting bytes, and bytesArrived is emitted, only when the event queue
// runs. Fault switches let tests make the receiver misbehave.

#include "common/byte_channel.h"
#include "sim/simulated_receiver.h"

#include <memory>

class InProcessChannel final : public ByteChannel {
    Q_OBJECT
public:
    // With a receiver of its own (started with the given time source).
    explicit InProcessChannel(QObject* parent = nullptr);
    explicit InProcessChannel(SimulatedReceiver::TimeSource time, QObject* parent = nullptr);
    // With a receiver owned by the caller, which must outlive the channel.
    explicit InProcessChannel(SimulatedReceiver& receiver, QObject* parent = nullptr);
    ~InProcessChannel() override;

    void write(const QByteArray& bytes) override;
    qint64 bytesWaiting() const override;
    QByteArray takeAll() override;

    SimulatedReceiver& receiver() { return *rx_; }
    const SimulatedReceiver& receiver() const { return *rx_; }

    // Every byte written since the last clearSent().
    QByteArray sent() const { return sent_; }
    void clearSent() { sent_.clear(); }

    // Faults. The receiver still takes every byte; only its answers change.
    // Silent: no answer at all.
    void setSilent(bool on) { silent_ = on; }
    // Each answer byte is followed by a stray byte (kStrayByte).
    void setExtraBytes(bool on) { extraBytes_ = on; }
    // Every n-th answer byte is lost (n <= 0: none). Counting starts afresh.
    void setDropEvery(int n) { dropEvery_ = n; answerCount_ = 0; }
    // The other end goes away: lost() is emitted through the event queue and
    // the channel stays silent from then on.
    void hangUp(const QString& why = QStringLiteral("the receiver hung up"));

    static constexpr char kStrayByte = char(0xE5);

private:
    void deliver();

    std::unique_ptr<SimulatedReceiver> owned_;
    SimulatedReceiver* rx_;
    QByteArray sent_;
    QByteArray inFlight_;  // answered, not yet delivered by the event queue
    QByteArray waiting_;   // delivered, not yet taken
    bool deliveryQueued_ = false;
    bool silent_ = false;
    bool extraBytes_ = false;
    int dropEvery_ = 0;
    int answerCount_ = 0;
    bool hungUp_ = false;
};
