/*
 * Turns sweep points into CSV text in memory; the two short overloads only choose which data and
 * count go to the first.
 */
#include "spectrum/spectrum_export.h"

#include "common/numtext.h"

namespace spectrum {

QByteArray pointsCsv(double lower, double step, const std::array<float, LevelCount>& levels, int count) {
    QByteArray out = "kHz,S-units\r\n";
    // A negative count gives the header alone, and a large one cannot read past the array.
    const int n = std::clamp(count, 0, LevelCount);
    for (int i = 0; i < n; ++i) {
        // The general number text without its blank for the sign: 5900.3,
        // not 5900.3000000000002.
        const QString kHz = numtext::plain(lower + i * step).trimmed();
        out += kHz.toLatin1() + ',' + numtext::format(levels[size_t(i)], u"0.0").toLatin1() + "\r\n";
    }
    return out;
}

QByteArray pointsCsv(const SweepState& s) { return pointsCsv(s.LowerLimit, s.StepSize, s.Levels, s.PointCount); }

QByteArray pointsCsv(const SpectrumFileData& d) {
    // A file cut short yields only the levels really read; a whole one with N = 500 has 501 levels
    // read and gives 500 rows.
    return pointsCsv(d.lower, d.step, d.levels, std::min(d.pointCount, d.levelsRead));
}

}  // namespace spectrum
