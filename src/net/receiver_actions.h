#pragma once
// The one way the network server reaches the receiver: each request runs
// as one receiver action through the receiver guard, one after another,
// and its completion is called when it has run.

#include "link/receiver_link.h"

#include <QObject>
#include <deque>
#include <functional>

class ReceiverActions : public QObject {
    Q_OBJECT
public:
    explicit ReceiverActions(ReceiverLink& link, QObject* parent = nullptr) : QObject(parent), link_(link) {}

    // Runs `action` as one receiver action, now or after the ones asked for
    // before it; then `done(answered)`, answered false when the receiver
    // did not answer.
    void run(std::function<void()> action, std::function<void(bool answered)> done);

    bool idle() const { return !running_ && queue_.empty(); }

private:
    struct Pending {
        std::function<void()> action;
        std::function<void(bool)> done;
    };
    void runNext();

    ReceiverLink& link_;
    std::deque<Pending> queue_;
    bool running_ = false;
};
