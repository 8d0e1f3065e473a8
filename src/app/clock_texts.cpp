/*
 * Turns one local time into the texts that the windows show.
 */
#include "app/clock_texts.h"

#include "common/numtext.h"

ClockTexts clockTexts(const QDateTime& localNow, double ltUtc) {
    ClockTexts out;
    out.LocalTimeText = numtext::dateText(localNow, u"d mmm yyyy  hh:mm");
    // With an offset of 2, 00:30 local becomes 22:30 UTC on the day before.
    const QDateTime utc = utcMinute(localNow, ltUtc);
    out.UtcText = numtext::dateText(utc, u"d mmm yyyy  hh:mm");
    out.UtcStamp = numtext::dateText(utc, u"yyyymmdd hhmm");
    return out;
}

QString clockCaption(const ClockTexts& t) {
    return QStringLiteral("LT : ") + t.LocalTimeText + QStringLiteral("     AR7030     ") +
           QStringLiteral("UTC : ") + t.UtcText;
}
