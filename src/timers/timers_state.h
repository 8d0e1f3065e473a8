#pragma once
// What the timers subsystem keeps in the application context: its open
// windows, so the menu brings an open one to the front instead of opening
// a second one.

#include <QObject>
#include <QPointer>

struct TimersState {
    QPointer<QObject> rxClock;  // "Set RX Clock"
    QPointer<QObject> rxTimer;  // "Timer Programming"
};
