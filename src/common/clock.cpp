#include "common/clock.h"

QDateTime SystemClock::now() const { return QDateTime::currentDateTime(); }

SettableClock::SettableClock(QDateTime start) : now_(std::move(start)) {}
