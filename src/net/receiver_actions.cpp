#include "net/receiver_actions.h"

#include <QTimer>

void ReceiverActions::run(std::function<void()> action, std::function<void(bool)> done) {
    queue_.push_back({std::move(action), std::move(done)});
    if (!running_ && queue_.size() == 1) runNext();
}

void ReceiverActions::runNext() {
    if (running_ || queue_.empty()) return;
    Pending p = std::move(queue_.front());
    queue_.pop_front();
    running_ = true;
    // While the action waits for answer bytes the event queue runs, and
    // other clients' requests arrive: they wait in the queue, never start
    // inside this one.
    const bool answered = guardReceiver(link_, p.action);
    running_ = false;
    p.done(answered);
    // The next one from the event loop, so a long line of requests does
    // not nest calls.
    if (!queue_.empty()) QTimer::singleShot(0, this, &ReceiverActions::runNext);
}
