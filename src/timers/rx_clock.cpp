/*
 * Converts between clock texts and the receiver's BCD clock bytes, and derives UTC from local
 * time. Writing and reading both go seconds, minutes, hours, the reverse of the text, because the
 * register address advances with each byte.
 */
#include "timers/rx_clock.h"

#include "common/numtext.h"
#include "link/receiver_link.h"

#include <cmath>

namespace timers {

namespace {
// v 0..99 as the BCD byte that writePairBytes turns into (30 + tens) (60 + units).
int toBcd(int v) { return (v / 10) * 16 + v % 10; }
}  // namespace

// Rounding, not truncating, keeps a product just under a whole minute from losing one; 5.75 hours
// gives 345.
int ltUtcMinutes(double ltUtc) { return int(std::llround(ltUtc * 60.0)); }

QTime utcTimeOfDay(QTime local, double ltUtc) {
    // QTime::addSecs wraps around midnight.
    return local.addSecs(-qint64(ltUtcMinutes(ltUtc)) * 60);
}

RxClockTexts rxClockTexts(const QDateTime& localNow, double ltUtc) {
    const QTime local = localNow.time();
    return {numtext::dateText(local, u"hh:mm:ss"), numtext::dateText(utcTimeOfDay(local, ltUtc), u"hh:mm:ss")};
}

int decodeBcd(int b) { return 10 * (b / 16) + b % 16; }

QString bcdText(int b) { return numtext::format(decodeBcd(b), u"00"); }

int timeTextField(const QString& text, int pos) {
    const int v = int(numtext::leadingNumber(QStringView(text).mid(pos, 2)));
    // Two characters hold at most 99; a stray sign reads as nothing.
    return v < 0 ? 0 : v;
}

QByteArray bcdPairBytes(int v) { return ReceiverLink::writePairBytes(toBcd(v)); }

QByteArray setClockBytes(const QString& hhmmss) {
    QByteArray out = ReceiverLink::selectPageBytes(1) + ReceiverLink::addressBytes(0x02);
    // Text positions of seconds, minutes and hours, in register order: "12:34:56" sends 56, then
    // 34, then 12.
    for (int pos : {6, 3, 0}) out += bcdPairBytes(timeTextField(hhmmss, pos));
    out += char(0x24);
    return out;
}

void SetRxClock(ReceiverLink& link, const QString& hhmmss) { link.send(setClockBytes(hhmmss)); }

QString GetRxClock(ReceiverLink& link) {
    link.selectPage(1);
    link.setAddress(0x02);
    // Separate statements fix the order of the reads; inside the return expression C++ would not
    // guarantee it, and the values could land in the wrong fields.
    const int s = link.ReadBcdByte(QStringLiteral("a clock's seconds"));
    const int m = link.ReadBcdByte(QStringLiteral("a clock's minutes"));
    const int h = link.ReadBcdByte(QStringLiteral("a clock's hours"));
    return bcdText(h) + u':' + bcdText(m) + u':' + bcdText(s);
}

}  // namespace timers
