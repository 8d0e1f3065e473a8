#pragma once
// Lines of a small tracking file for the tracking window's tests.

#include "common/numtext.h"
#include "common/text_file.h"

#include <QString>
#include <QStringList>

// One tracking file line: frequency, hours on the air, target area.
inline QString trackingEntry(double kHz, const QString& utc = "0000-2400", const QString& target = "Eu") {
    return numtext::format(kHz, u"00000.00") + " " + utc + " " + textfile::padTo("Station", 22) + " " +
           textfile::padTo(target, 8) + " " + textfile::padTo("English", 17) + " " + textfile::padTo("250", 7) +
           " 5130N 00010W 000000000 " + textfile::padTo("ENG", 12);
}

// Seven stations around 9410 kHz and two far from it.
inline QStringList trackingBand() {
    return {trackingEntry(5000),
            trackingEntry(9405),
            trackingEntry(9409.5, "1100-1300", "EU"),
            trackingEntry(9410, "1300-1400"),
            trackingEntry(9411.9, "1130-1230"),
            trackingEntry(9415),
            trackingEntry(12000)};
}
