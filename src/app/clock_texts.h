#pragma once
// The clock texts the main window keeps every five seconds and every
// other window reads: local time, UTC and the UTC stamp, and the main
// window's caption made of them.

#include "common/clock.h"

#include <QDateTime>
#include <QString>

struct ClockTexts {
    QString LocalTimeText;  // "d mmm yyyy  hh:mm"
    QString UtcText;        // the same minute moved by -60 x LtUtc minutes
    QString UtcStamp;       // "yyyymmdd hhmm" of that UTC minute
};

// The main window's caption before the first clock tick.
inline const char* DesignCaption = "      SWL Lumivale with AR7030   ";

// The clock texts for a local time and an offset LtUtc (local minus UTC,
// hours). The local date and time are taken as they read, so a daylight
// saving change of the PC does not move the UTC minute.
ClockTexts clockTexts(const QDateTime& localNow, double ltUtc);

// "LT : " + local + "     AR7030     " + "UTC : " + UTC.
QString clockCaption(const ClockTexts& t);
