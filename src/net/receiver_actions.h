#pragma once
// The one way the network server reaches the receiver: each request is
// one action through the receiver gate's asynchronous entry. It waits while
// another action holds the gate, runs between the steps of a long
// operation, and never runs inside another action's wait.

#include "link/receiver_link.h"

#include <QObject>
#include <functional>

class ReceiverActions : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Answered,  // it ran and the receiver answered throughout
        Silent,    // the receiver did not answer
        Refused,   // it did not run (the program is ending)
    };

    explicit ReceiverActions(ReceiverLink& link, QObject* parent = nullptr) : QObject(parent), link_(link) {}

    // Queues `action` as one receiver action; `done` follows from the
    // event loop once it has run (or will not run).
    void run(std::function<void()> action, std::function<void(Outcome)> done);

private:
    ReceiverLink& link_;
};
