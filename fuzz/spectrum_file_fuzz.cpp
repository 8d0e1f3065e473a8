// The spectrum file reader on arbitrary bytes: it must stay inside the
// file and the Levels array whatever the file holds, and what it reads
// must be drawable and savable again.
#include "spectrum/spectrum_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("SAN_FUZZ.TXT"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const spectrum::SpectrumFileRead r = spectrum::readSpectrumFile(path);
    if (!r.ok) return 0;
    const spectrum::SpectrumFileData& d = r.data;
    if (d.pointCount < 0 || d.pointCount >= spectrum::LevelCount) std::abort();
    if (d.levelsRead < 0 || d.levelsRead > d.pointCount + 1) std::abort();

    spectrum::SweepState s;
    spectrum::applySpectrumFile(s, d);
    // The lines a save would write, and the point range a Continue would
    // measure, stay within the array.
    const QStringList lines = spectrum::spectrumFileLines(d.dateText, s);
    if (lines.size() != 5 + s.PointCount + 1) std::abort();
    if (spectrum::lastPointIndex(s) >= spectrum::LevelCount) std::abort();
    for (int i = 0; i <= s.PointCount; ++i) (void)spectrum::plotY(s.Levels[size_t(i)]);
    (void)spectrum::pointAtX(s, 320);
    return 0;
}
