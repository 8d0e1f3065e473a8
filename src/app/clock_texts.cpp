#include "app/clock_texts.h"

#include "common/numtext.h"

#include <cmath>

QDateTime utcMinute(const QDateTime& localNow, double ltUtc) {
    const QTime t = localNow.time();
    // Wall-clock reading without a zone: adding minutes never crosses a
    // daylight saving gap.
    const QDateTime local(localNow.date(), QTime(t.hour(), t.minute()), Qt::UTC);
    const qint64 minutes = std::llround(-60.0 * ltUtc);
    return local.addSecs(minutes * 60);
}

ClockTexts clockTexts(const QDateTime& localNow, double ltUtc) {
    ClockTexts out;
    out.LocalTimeText = numtext::dateText(localNow, u"d mmm yyyy  hh:mm");
    const QDateTime utc = utcMinute(localNow, ltUtc);
    out.UtcText = numtext::dateText(utc, u"d mmm yyyy  hh:mm");
    out.UtcStamp = numtext::dateText(utc, u"yyyymmdd hhmm");
    return out;
}

QString clockCaption(const ClockTexts& t) {
    return QStringLiteral("LT : ") + t.LocalTimeText + QStringLiteral("     AR7030     ") +
           QStringLiteral("UTC : ") + t.UtcText;
}
