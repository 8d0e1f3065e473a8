#pragma once
// The scripted event queue: events posted at chosen moments of the
// receiver traffic. When the simulated receiver takes its n-th read
// command (0x71), the scripted event is posted to the event queue, so it
// runs inside whatever wait serves the queue next: the ReadByte waiting
// for that answer. Events posted by hand (post()) run at the next pass.

#include "sim/simulated_receiver.h"

#include <QTimer>
#include <functional>
#include <map>

class EventScript {
public:
    explicit EventScript(SimulatedReceiver& sim) : sim_(sim) {
        sim_.setByteLogger([this](bool received, quint8 v) {
            if (!received || v != 0x71) return;
            ++reads_;
            auto it = atRead_.find(reads_);
            if (it == atRead_.end()) return;
            auto fn = std::move(it->second);
            atRead_.erase(it);
            QTimer::singleShot(0, fn);
        });
    }
    ~EventScript() { sim_.setByteLogger({}); }
    EventScript(const EventScript&) = delete;
    EventScript& operator=(const EventScript&) = delete;

    // At the n-th read from now (1: the next one).
    void atRead(int n, std::function<void()> event) { atRead_[reads_ + n] = std::move(event); }
    static void post(std::function<void()> event) { QTimer::singleShot(0, std::move(event)); }
    int reads() const { return reads_; }

private:
    SimulatedReceiver& sim_;
    int reads_ = 0;
    std::map<int, std::function<void()>> atRead_;
};
