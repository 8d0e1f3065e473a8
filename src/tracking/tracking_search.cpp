/*
 * Finds the stations near a frequency in the loaded table and turns them into coloured lines for
 * the window. Data goes one way: findCentre picks an index, buildHitList copies the records around
 * it that pass the tests into a HitList, and showPage cuts a page from that list and passes its
 * filled lines to showLine. The functions keep no state between calls; the window holds the table,
 * the centre and the list in TrackingState. Records are read by fixed column offsets, and the
 * search needs them in rising order of frequency.
 */
#include "tracking/tracking_search.h"

#include "common/numtext.h"
#include "common/text_file.h"
#include "link/receiver.h"
#include "link/receiver_link.h"
#include "link/tables.h"

#include <cmath>

namespace tracking {

// showLine knows this line by its leading '=', so the text must keep starting with one.
QString separatorLine() { return QStringLiteral("= = = = = = = = = = = = = = = = = = = = = = = = ="); }

double recordFrequency(QStringView record) { return numtext::leadingNumber(record.left(8)); }

// Index 0 is never tested or returned, and the result is 1 even when every record lies above kHz.
// It is only a centre: buildHitList checks the distance of each record itself.
int findCentre(const TrackingTable& table, double kHz) {
    const int last = std::min(table.LastTrackingIndex, int(table.records.size()) - 1);
    if (last <= 1) return -1;
    int lo = 1;
    int hi = last;
    do {
        // While the loop goes on, lo and hi are at least 2 apart, so mid falls strictly between
        // them and the range shrinks: 2 and 5 give 3.5, and either 3 or 4 will do.
        const int mid = int(numtext::roundHalfEven((lo + hi) / 2.0));
        const double f = recordFrequency(table.records[mid]);
        if (kHz < f) hi = mid;
        else lo = mid;
    } while (lo + 1 < hi);
    return lo;
}

bool isOnAir(QStringView record, int hhmm) {
    const double s = numtext::leadingNumber(record.mid(9, 4));
    const double e = numtext::leadingNumber(record.mid(14, 4));
    if (s < e) return s <= hhmm && hhmm <= e;
    // Across midnight either half is enough: for 2200 to 0200, 2330 passes the first test and 130
    // the second, while 1200 fails both.
    if (s > e) return hhmm >= s || hhmm <= e;
    return false;
}

HitList buildHitList(const TrackingTable& table, int centre, double kHz, float catchRange, int hhmm, bool all) {
    HitList list;
    if (centre < 0) return list;
    const int last = std::min(table.LastTrackingIndex, int(table.records.size()) - 1);
    bool separated = false;
    int n = -1;
    for (int i = -SearchReach; i <= SearchReach; ++i) {
        const int idx = centre + i;
        if (idx < 0 || idx > last) continue;
        const QString& rec = table.records[idx];
        const double f = recordFrequency(rec);
        // The limit itself is outside: at 9410 with a range of 5, 9406 is kept and 9405 is not. A
        // range of 0 keeps nothing.
        if (!(std::fabs(f - kHz) < double(catchRange))) continue;
        if (!all && !isOnAir(rec, hhmm)) continue;
        // Tested after the filters, so the separator appears only when a kept record follows above
        // kHz; a record exactly at kHz stays before it.
        if (!separated && f > kHz) {
            separated = true;
            // A full list has no room for the separator.
            if (n + 1 < HitListSize) list.lines[++n] = separatorLine();
        }
        ++n;
        if (n >= HitListSize) {
            n = HitListSize - 1;  // the record is dropped
            continue;
        }
        list.lines[n] = rec;
    }
    list.last = n;
    return list;
}

QString backgroundName(Background b) {
    switch (b) {
    case Background::DarkBlue: return QStringLiteral("darkblue");
    case Background::Blue: return QStringLiteral("blue");
    case Background::Purple: return QStringLiteral("purple");
    case Background::Red: return QStringLiteral("red");
    }
    return QString();
}

unsigned backgroundRgb(Background b) {
    switch (b) {
    case Background::DarkBlue: return 0x000080;
    case Background::Blue: return 0x0000AA;
    case Background::Purple: return 0xAA00AA;
    case Background::Red: return 0xCC0000;
    }
    return 0;
}

namespace {

bool aimedAtTarget(const QString& line, int targetArea) {
    if (targetArea < 0 || targetArea >= int(tables::TargetAreaCodes.size())) return false;
    const QString code = QString::fromLatin1(tables::TargetAreaCodes[targetArea]);
    // Two characters anywhere in the target column (positions 43 to 50).
    const QString target = textfile::slice(line, 42, 8);
    for (int i = 0; i + 1 < target.size(); ++i)
        if (target.mid(i, 2) == code) return true;
    // Failing a code match, a "1" in the area's own flag column counts too: area 3 looks at offset
    // 93.
    return textfile::slice(line, 90 + targetArea, 1) == QStringLiteral("1");
}

}  // namespace

ShownLine showLine(const QString& line, const ViewOptions& view) {
    ShownLine shown;
    shown.text = line;
    if (!line.startsWith(u'=') && !line.isEmpty()) {
        if (view.display == Display::DisDir) {
            const QString text = distanceDirectionText(view.rxLatitude, view.rxLongitude, textfile::slice(line, 77, 5),
                                                       textfile::slice(line, 83, 6));
            // The padding makes sure offsets 77 to 88 exist, and the replacement must be 12
            // characters or the later columns shift.
            shown.text = textfile::padTo(line, RecordLength).replace(77, 12, text);
        } else if (view.display == Display::Ctry) {
            shown.text = textfile::padTo(line, RecordLength).replace(77, 12, textfile::slice(line, 100, 12));
        }
    }
    const double f = recordFrequency(line);
    const bool target = aimedAtTarget(line, view.targetArea);
    // Without all, the list was already filtered by time when it was built, so only the target
    // matters. With all, a target station that is off the air stays blue.
    if (!view.all) {
        if (f > 10) shown.background = Background::Purple;
        if (target) shown.background = Background::Red;
    } else {
        if (f > 10) shown.background = Background::Blue;
        if (isOnAir(line, view.hhmm)) {
            shown.background = target ? Background::Red : Background::Purple;
        }
    }
    return shown;
}

std::array<ShownLine, PageLines> showPage(const HitList& list, int page, const ViewOptions& view) {
    std::array<ShownLine, PageLines> out;
    for (int i = 0; i < PageLines; ++i) {
        const int idx = page * PageStride + i;
        if (idx >= 0 && idx < list.lines.size() && !list.lines[idx].isEmpty()) out[i] = showLine(list.lines[idx], view);
    }
    return out;
}

double parseCoordinate(QStringView text) {
    if (text.isEmpty()) return 0;
    const QChar hemisphere = text.back();
    const double sign = (hemisphere == u'S' || hemisphere == u'W') ? -1.0 : 1.0;
    const QStringView rest = text.chopped(1);
    const QStringView minutes = rest.size() >= 2 ? rest.right(2) : rest;
    const QStringView degrees = rest.size() >= 2 ? rest.chopped(2) : QStringView();
    // "5205N" gives 52 + 5/60, about 52.083, and "00010W" gives about -0.167.
    return (numtext::leadingNumber(degrees) + numtext::leadingNumber(minutes) / 60.0) * sign;
}

QString distanceDirectionText(const QString& rxLat, const QString& rxLon, QStringView lat, QStringView lon) {
    const QString blanks(12, u' ');
    if (lat.trimmed().isEmpty() || lon.trimmed().isEmpty()) return blanks;
    const double k = 0.0174533;
    const double phi1 = parseCoordinate(rxLat), lambda1 = parseCoordinate(rxLon);
    const double phi2 = parseCoordinate(lat), lambda2 = parseCoordinate(lon);
    // h is used only through its tangent, so crossing the date line needs no special case: 170E to
    // 170W gives -170 degrees, with the same tangent as 10.
    double h = (lambda2 - lambda1) * k / 2;
    // An equal longitude or latitude would end in a zero divisor and blanks; the tiny value keeps
    // such stations computable.
    if (h == 0) h = 0.00000001;
    double d = (phi2 - phi1) * k / 2;
    if (d == 0) d = 0.00000001;
    const double m = (phi2 + phi1) * k / 2;
    const double qx = std::cos(m) * std::tan(h);
    const double qy = std::sin(m) * std::tan(h);
    if (qx == 0 || qy == 0) return blanks;
    // Napier's analogies for the triangle of pole, receiver and station: x and y are half the
    // difference and half the sum of the angles at the two places.
    const double x = std::atan(std::sin(d) / qx);
    const double y = std::atan(std::cos(d) / qy);
    if (std::sin(x) == 0) return blanks;
    // The arc is turned into minutes, at 1.854 km each, so one degree is about 111 km.
    double distance = 1.854 * (60 / k) * 2 * std::atan(std::sin(y) / std::sin(x) * std::tan(d));
    double direction = (y - x) / k;
    // The arctangents lose the quadrant for stations far away (beyond about
    // 10000 km from here): the distance then comes out negative and the
    // direction points the opposite way. Both are turned round.
    if (distance < 0) {
        distance = -distance;
        direction += 180;
    }
    // y - x lies within -180 to 180, and within 0 to 360 after the half turn above, so one
    // correction is enough.
    if (direction < 0) direction += 360;
    if (direction >= 360) direction -= 360;
    if (!std::isfinite(distance) || !std::isfinite(direction)) return blanks;
    return numtext::format(distance, u"00000") + QStringLiteral(" km") + numtext::format(direction, u" 000");
}

int utcHhmm(const QString& utcText) {
    if (utcText.size() < 5) return 0;
    const QStringView t = QStringView(utcText).right(5);
    // "09:05" gives 905, the same form as the times isOnAir takes from a record.
    return int(numtext::leadingNumber(t.left(2))) * 100 + int(numtext::leadingNumber(t.right(2)));
}

// The window calls this inside a receiver action or gate step, which keeps the command and the
// read that follows together.
double readTrackingFrequency(ReceiverLink& link) {
    link.send({0x50, 0x31, 0x4A});
    return Receiver::WordToKHz(Receiver::ReadFrequencyWord(link));
}

QString activeCaption(const QString& fileName, int recordsRead) {
    return QStringLiteral("Tracking mode active with ") + fileName + QStringLiteral(" / ") +
           numtext::plain(double(recordsRead)) + QStringLiteral(" records");
}

// The range is parsed as the window does for buildHitList, so the message names the number used
// rather than the raw text.
QString noHitsText(const QString& rangeText, double kHz) {
    return QStringLiteral("no station within %1 kHz of %2")
        .arg(numtext::plain(numtext::leadingNumber(rangeText)).trimmed(), numtext::frequencyText(kHz).trimmed());
}

}  // namespace tracking
