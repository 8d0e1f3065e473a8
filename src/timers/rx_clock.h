#pragma once
// The receiver's clock: the PC clock as local time and UTC in "hh:mm:ss",
// and the receiver's own clock registers (page 1, 0x02 seconds, 0x03
// minutes, 0x04 hours, one BCD byte each). Reading or writing walks
// through consecutive addresses, so one address command serves all three.

#include "common/clock.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTime>

class ReceiverLink;

namespace timers {

// LtUtc (local time minus UTC, hours) as whole minutes.
int ltUtcMinutes(double ltUtc);

// The UTC time of day for a local one: local minus LtUtc in whole minutes,
// wrapping around midnight (00:30:15 with LtUtc 1 is 23:30:15).
QTime utcTimeOfDay(QTime local, double ltUtc);

// The UTC minute (seconds dropped) of a local date and time: the one in
// common/clock.h.
using ::utcMinute;

// The two texts of the clock windows, "hh:mm:ss" each.
struct RxClockTexts {
    QString local;
    QString utc;
};
RxClockTexts rxClockTexts(const QDateTime& localNow, double ltUtc);

// A clock byte read back: 10 x high nibble + low nibble, also for bytes
// that are not valid BCD (0x1F reads as 25).
int decodeBcd(int b);
// The "00" text of a decoded byte.
QString bcdText(int b);

// The number held by two characters of an "hh:mm:ss" text at pos (0, 3 or
// 6); an empty or short text reads as 0.
int timeTextField(const QString& text, int pos);

// v (0..99) written as a BCD byte: (30 + tens) (60 + units).
QByteArray bcdPairBytes(int v);

// The bytes that set the clock to an "hh:mm:ss" text: 51 30 42, then
// seconds, minutes and hours each as (30 + tens) (60 + units), then 24.
QByteArray setClockBytes(const QString& hhmmss);

// Sends setClockBytes.
void SetRxClock(ReceiverLink& link, const QString& hhmmss);

// Reads the receiver's clock: 51 30 42, three reads (seconds, minutes,
// hours). Returns "hh:mm:ss". Throws ReceiverSilent.
QString GetRxClock(ReceiverLink& link);

}  // namespace timers
