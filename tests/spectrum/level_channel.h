#pragma once
// A receiver stand-in that answers every read (0x71) with the next byte of
// a script, so a test decides exactly what signal bytes a sweep reads. It
// also keeps every byte written, and the frequencies tuned.

#include "common/byte_channel.h"
#include "link/receiver.h"

#include <deque>
#include <vector>

class LevelChannel final : public ByteChannel {
public:
    // Each pair b1, b2 is one signal reading.
    void queueReading(int b1, int b2) {
        script_.push_back(quint8(b1));
        script_.push_back(quint8(b2));
    }
    // The same reading for every read once the script is used up.
    void setDefaultReading(int b1, int b2) { default_ = {quint8(b1), quint8(b2)}; }
    bool silent = false;

    void write(const QByteArray& bytes) override {
        for (char c : bytes) {
            const quint8 b = quint8(c);
            sent_.append(c);
            trackTuning(b);
            if (b == 0x71 && !silent) {
                quint8 a;
                if (!script_.empty()) {
                    a = script_.front();
                    script_.pop_front();
                } else {
                    a = default_[defaultIndex_];
                    defaultIndex_ ^= 1;
                }
                waiting_.append(char(a));
            }
        }
    }
    qint64 bytesWaiting() const override { return waiting_.size(); }
    QByteArray takeAll() override {
        QByteArray all = waiting_;
        waiting_.clear();
        return all;
    }

    const QByteArray& sent() const { return sent_; }
    // Frequencies of the tuning sequences seen (50 31 4A, six bytes, 21 2C).
    const std::vector<double>& tuned() const { return tuned_; }

private:
    void trackTuning(quint8 b) {
        tail_.append(char(b));
        if (tail_.size() > 11) tail_.remove(0, tail_.size() - 11);
        if (tail_.size() == 11 && quint8(tail_[0]) == 0x50 && quint8(tail_[1]) == 0x31 && quint8(tail_[2]) == 0x4A &&
            quint8(tail_[9]) == 0x21 && quint8(tail_[10]) == 0x2C) {
            quint32 w = 0;
            for (int i = 3; i < 9; ++i) w = (w << 4) | (quint8(tail_[i]) & 0x0F);
            tuned_.push_back(Receiver::WordToKHz(w));
        }
    }
    std::deque<quint8> script_;
    std::array<quint8, 2> default_{5, 0};
    int defaultIndex_ = 0;
    QByteArray sent_, waiting_, tail_;
    std::vector<double> tuned_;
};
