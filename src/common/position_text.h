#pragma once
// The listener's position as the setup dialog and the tracking list write
// it: a latitude "5205N" (degrees and minutes, N or S) and a longitude
// "0445E" or "00445E" (E or W). One rule for the setup dialog, the
// settings read at start-up and the command line.

#include <QString>

namespace position {

bool latitudeText(const QString& text);
bool longitudeText(const QString& text);

}  // namespace position
