#include "common/position_text.h"

#include "common/numtext.h"

namespace position {

namespace {
// The number part, then the hemisphere letter; the number below `below`
// (degrees and minutes as one number).
bool accepted(const QString& t, QChar a, QChar b, int minLen, int maxLen, double below) {
    if (t.size() < minLen || t.size() > maxLen) return false;
    const QChar last = t.back();
    if (last != a && last != b) return false;
    const double v = numtext::leadingNumber(t);
    return v > 0 && v < below;
}
}  // namespace

bool latitudeText(const QString& text) { return accepted(text, u'N', u'S', 5, 5, 9000); }
bool longitudeText(const QString& text) { return accepted(text, u'E', u'W', 5, 6, 18000); }

}  // namespace position
