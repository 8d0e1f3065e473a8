/*
 * Converts between grid captions, register values and label texts by arithmetic on the arguments
 * alone, keeping no state. Captions go in through their leading number, and register values come
 * back out as text. Both directions round, so a value shown need not be the caption picked.
 */
#include "link/conversions.h"

#include "common/numtext.h"

#include <algorithm>
#include <cmath>

namespace conv {

namespace {
double captionNumber(QStringView caption) { return numtext::leadingNumber(caption); }
int floorInt(double v) { return int(std::floor(v)); }
}  // namespace

int ifGainValue(QStringView levelCaption) {
    const double level = numtext::roundHalfEven(captionNumber(levelCaption));
    // A level of 50 gives 49 / 0.74 = 66.2, so 66; level 0 gives 133.8, rounds to 134 and is held
    // at 130.
    const int v = int(numtext::roundHalfEven((99.0 - level) / 0.74));
    return v > 130 ? 130 : v;
}

int squelchValue(QStringView levelCaption) {
    const double level = numtext::roundHalfEven(captionNumber(levelCaption));
    return int(numtext::roundHalfEven(level / 0.66));
}

int bassValue(QStringView caption) { return floorInt(15.0 + captionNumber(caption)); }
int volumeValue(QStringView caption) { return floorInt(15.0 + 0.48 * captionNumber(caption)); }
int trebleValue(QStringView caption) { return floorInt(6.0 + 0.5 * captionNumber(caption)); }

namespace {
double rawSteps(float kHz) { return std::floor(double(kHz) / ShiftStepKHz + 0.5); }
}  // namespace

bool shiftStepsFit(float kHz) {
    if (!std::isfinite(kHz)) return false;
    const double s = rawSteps(kHz);
    return s >= -128 && s <= 127;
}

int shiftSteps(float kHz) {
    // 0 also stands for a kHz value that does not fit, so a caller that must tell the two apart
    // asks shiftStepsFit.
    if (!shiftStepsFit(kHz)) return 0;
    return int(rawSteps(kHz));
}

QString shiftLabel(QChar letter, double kHz) {
    return QString(letter) + (kHz >= 0 ? QStringLiteral(" +") : QStringLiteral(" -")) +
           numtext::format(std::fabs(kHz), u"0.0");
}

QString ifGainShown(int v) { return numtext::format(99.0 - v * 0.74, u"00"); }
QString squelchShown(int v) { return numtext::format(v * 0.66, u"00"); }

namespace {
QString signedText(int n) { return numtext::plain(double(n)); }
}  // namespace

QString bassShown(int v) { return (v >= 6 && v <= 25) ? signedText(v - 15) : QStringLiteral("?"); }
QString volumeShown(int v) {
    return (v >= 15 && v <= 63) ? signedText(floorInt((v - 15) / 0.48)) : QStringLiteral("?");
}
QString trebleShown(int v) { return (v >= 2 && v <= 10) ? signedText(2 * (v - 6)) : QStringLiteral("?"); }

QString bandwidthText(int v) {
    // 0x24 gives "2.4". The 0xFF of an absent filter becomes 0 and gives "0.0", which
    // filterCaption turns into an empty caption.
    if (v == 255) v = 0;
    v &= 0xFF;
    return QString::number((v / 16) % 10) + u'.' + QString::number((v % 16) % 10);
}

QString filterCaption(const QString& bandwidth) {
    return numtext::leadingNumber(QStringView(bandwidth).left(3)) > 0 ? bandwidth + u'k' : QString();
}

float signalLevel(int b1, int b2, int rfGainStep) {
    double raw = b1 + b2 / 5.0;
    // With b1 = 12 and b2 = 5 raw is 13, which expands to 13 + 0.66 * 1.5 = 13.99.
    if (raw > 11.5) raw = raw + 0.66 * (raw - 11.5);
    const float correction = float(rfGainStep - 1) * 10.0f / 6.0f;
    return float(raw + double(correction));
}

QString sMeterText(float sUnits) {
    // NaN is the one value unequal to itself; it must leave here, before the conversions to int.
    if (!(sUnits == sUnits)) return QStringLiteral("S?");
    if (sUnits < 8.5f) return QStringLiteral("S%1").arg(std::max(0, int(std::floor(sUnits + 0.5f))));
    // Level 11 gives 12 dB; 8.5 gives -3 and still reads S9.
    const int dB = int(std::lround((double(sUnits) - 9.0) * 6.0));
    return dB <= 0 ? QStringLiteral("S9") : QStringLiteral("S9+%1").arg(std::min(dB, 99));
}

}  // namespace conv
