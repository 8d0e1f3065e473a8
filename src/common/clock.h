#pragma once
// The PC's local date and time. Everything that needs "now" asks a Clock,
// so tests can set the time and step through it.

#include <QDateTime>

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

// The UTC minute (seconds dropped) of a local date and time, with LtUtc the
// local time minus UTC in hours. The wall-clock reading is taken as it is,
// so a daylight saving change of the PC never moves the minute.
QDateTime utcMinute(const QDateTime& localNow, double ltUtc);

class SystemClock final : public Clock {
public:
    QDateTime now() const override;
};

// A clock that stands still until told otherwise.
class SettableClock final : public Clock {
public:
    explicit SettableClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(12, 0, 0)));
    QDateTime now() const override { return now_; }
    void set(const QDateTime& t) { now_ = t; }
    void advanceSeconds(qint64 s) { now_ = now_.addSecs(s); }
    void advanceMs(qint64 ms) { now_ = now_.addMSecs(ms); }

private:
    QDateTime now_;
};
