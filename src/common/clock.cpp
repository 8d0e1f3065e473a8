#include "common/clock.h"

#include <cmath>

QDateTime utcMinute(const QDateTime& localNow, double ltUtc) {
    const QTime t = localNow.time();
    // Wall-clock reading without a zone: adding minutes never crosses a
    // daylight saving gap.
    const QDateTime local(localNow.date(), QTime(t.hour(), t.minute()), Qt::UTC);
    const qint64 minutes = std::llround(-60.0 * ltUtc);
    return local.addSecs(minutes * 60);
}

QDateTime SystemClock::now() const { return QDateTime::currentDateTime(); }

SettableClock::SettableClock(QDateTime start) : now_(std::move(start)) {}
