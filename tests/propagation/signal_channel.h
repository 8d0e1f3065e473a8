#pragma once
// The simulated receiver in process, with the signal bytes decided by the
// test: a read of page 0 at 3F or 40 (the signal strength) answers from a
// script of readings, every other byte is the simulator's own answer. The
// answers wait at once, as on a port whose bytes have arrived.

#include "common/byte_channel.h"
#include "sim/simulated_receiver.h"

#include <deque>
#include <functional>

class SignalChannel final : public ByteChannel {
public:
    explicit SignalChannel(SimulatedReceiver& rx) : rx_(rx) {}

    // One reading: raw level b1 + b2 / 5.
    void queueReading(int b1, int b2) { script_.push_back({quint8(b1), quint8(b2)}); }
    // The reading for every signal read once the script is used up.
    void setDefaultReading(int b1, int b2) { default_ = {quint8(b1), quint8(b2)}; }
    // Called before each reading is answered (the number of readings so far).
    std::function<void(int)> onReading;
    bool silent = false;
    int readings() const { return readings_; }
    const QByteArray& sent() const { return sent_; }
    void clearSent() { sent_.clear(); }

    void write(const QByteArray& bytes) override {
        for (char c : bytes) {
            const quint8 b = quint8(c);
            sent_.append(c);
            const bool signalRead = b == 0x71 && rx_.page() == 0 && (rx_.address() == 0x3F || rx_.address() == 0x40);
            const bool firstByte = signalRead && rx_.address() == 0x3F;
            quint8 answer = 0;
            const bool answered = rx_.feedByte(b, &answer);
            if (!answered || silent) continue;
            if (signalRead) {
                if (firstByte) {
                    if (onReading) onReading(readings_);
                    ++readings_;
                    if (!script_.empty()) {
                        current_ = script_.front();
                        script_.pop_front();
                    } else {
                        current_ = default_;
                    }
                    answer = current_.first;
                } else {
                    answer = current_.second;
                }
            }
            waiting_.append(char(answer));
        }
    }
    qint64 bytesWaiting() const override { return waiting_.size(); }
    QByteArray takeAll() override {
        QByteArray all = waiting_;
        waiting_.clear();
        return all;
    }

private:
    SimulatedReceiver& rx_;
    std::deque<std::pair<quint8, quint8>> script_;
    std::pair<quint8, quint8> default_{5, 0};
    std::pair<quint8, quint8> current_{5, 0};
    int readings_ = 0;
    QByteArray sent_, waiting_;
};
