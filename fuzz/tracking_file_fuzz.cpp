// The tracking file reader on arbitrary bytes, and everything the tracking
// window does with what it read: the search, the list and each shown line
// in the three display options. Records stay 120 characters, the list 181
// lines, and every shown line keeps its length.
#include "tracking/tracking_file.h"
#include "tracking/tracking_search.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("FUZZ.ftl"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    TrackingTable table;
    const TrackingReadResult r = readTrackingFile(path, 600, table);
    if (!r.ok) return 0;
    if (table.LastTrackingIndex != table.recordsRead() - 1 || table.recordsRead() > 600) std::abort();
    for (const QString& rec : table.records)
        if (rec.size() != tracking::RecordLength) std::abort();

    // Frequencies around the first record's and the edges of the range.
    const double first = table.records.isEmpty() ? 0 : tracking::recordFrequency(table.records[0]);
    for (double kHz : {10.0, first, first + 1, 9410.0, 32016.0}) {
        const int centre = tracking::findCentre(table, kHz);
        if (centre > table.LastTrackingIndex) std::abort();
        for (bool all : {false, true}) {
            const tracking::HitList h = tracking::buildHitList(table, centre, kHz, 50, 1200, all);
            if (h.lines.size() != tracking::HitListSize || h.last >= tracking::HitListSize) std::abort();
            tracking::ViewOptions v;
            v.all = all;
            v.rxLatitude = QStringLiteral("5205N");
            v.rxLongitude = QStringLiteral("0445E");
            v.targetArea = 3;
            for (auto d : {tracking::Display::LatLon, tracking::Display::DisDir, tracking::Display::Ctry}) {
                v.display = d;
                for (int p = 0; p < tracking::PageCount; ++p) {
                    const auto page = tracking::showPage(h, p, v);
                    for (const auto& line : page)
                        if (!line.text.isEmpty() && !line.text.startsWith(u'=') && line.text.size() != tracking::RecordLength)
                            std::abort();
                }
            }
        }
    }
    return 0;
}
