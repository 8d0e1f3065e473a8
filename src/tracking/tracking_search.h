#pragma once
// What the tracking window shows: the search for the receiver's frequency
// in a tracking table, the list of entries within the catch range, the
// on-the-air rule, and each shown line's text and background.

#include "tracking/tracking_file.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>

class ReceiverLink;

namespace tracking {

inline constexpr int HitListSize = 181;  // lines 0..180
inline constexpr int PageLines = 27;     // shown lines; pages start 26 lines apart
inline constexpr int PageStride = 26;
inline constexpr int PageCount = 7;
inline constexpr int SearchReach = 250;  // records looked at on either side

// The line placed before the first entry above the frequency.
QString separatorLine();

// Positions 1 to 8 of a record read as a number.
double recordFrequency(QStringView record);

// The binary search: the index of the record at or below kHz, or -1 when
// the table holds two records or fewer (nothing is shown then).
int findCentre(const TrackingTable& table, double kHz);

// On the air at the time hhmm: start (positions 10-13) to end (15-18),
// across midnight when the start is after the end, never when they are equal.
bool isOnAir(QStringView record, int hhmm);

struct HitList {
    QStringList lines;  // HitListSize lines, empty past the last one
    int last = -1;      // the last line number used, -1 when empty
    HitList() { lines.fill(QString(), HitListSize); }
    // Page button p is enabled when p <= last / 26 (none for an empty list).
    bool pageEnabled(int p) const { return last >= 0 && p <= last / PageStride; }
};

// Builds the list around centre: the records within catchRange of kHz (and
// on the air at hhmm unless all is set), with the separator before the
// first one above kHz.
HitList buildHitList(const TrackingTable& table, int centre, double kHz, float catchRange, int hhmm, bool all);

enum class Display { LatLon, DisDir, Ctry };
enum class Background { DarkBlue, Blue, Purple, Red };
// "darkblue", "blue", "purple", "red".
QString backgroundName(Background b);
// The colour as 0xRRGGBB.
unsigned backgroundRgb(Background b);

struct ViewOptions {
    bool all = false;
    Display display = Display::LatLon;
    int hhmm = 0;
    QString rxLatitude;   // "5205N"
    QString rxLongitude;  // "0445E"
    int targetArea = -1;  // index into the target area codes; outside 0..8 none
};

struct ShownLine {
    QString text;
    Background background = Background::DarkBlue;
};

// One list line as shown: its text for the display option and its background.
ShownLine showLine(const QString& line, const ViewOptions& view);
// Page p: the 27 lines p * 26 .. p * 26 + 26 of the list.
std::array<ShownLine, PageLines> showPage(const HitList& list, int page, const ViewOptions& view);

// A coordinate text "5205N" / "00010W" in degrees: the last character the
// hemisphere (S and W negative), the two before it minutes.
double parseCoordinate(QStringView text);
// The twelve characters "00344 km 261" for a station seen from the
// receiver; blanks when the formula divides by zero (a station at the
// receiver's latitude with the opposite sign, or both at a pole) or when
// the station has no coordinates.
QString distanceDirectionText(const QString& rxLat, const QString& rxLon, QStringView lat, QStringView lon);

// The time hhmm from a clock text ending in "hh:mm"; 0 when too short.
int utcHhmm(const QString& utcText);

// The receiver's working frequency as the tracking window reads it: the
// frequency word divided by 376.635223, without the range check.
double readTrackingFrequency(ReceiverLink& link);

// ActiveCaption: "Tracking mode active with " + file + " / " + " N" + " records".
QString activeCaption(const QString& fileName, int recordsRead);

// What an empty hit list says: "no station within 10 kHz of 9410.00".
QString noHitsText(const QString& rangeText, double kHz);

}  // namespace tracking
