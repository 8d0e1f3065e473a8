#pragma once
// Shared by the two station list fuzz targets: the bytes become a list
// file that the loader reads into a small table (so capacity matters),
// and every row it gives keeps the shape the grid relies on.
#include "common/prompter.h"
#include "common/numtext.h"
#include "stations/station_list.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace fuzzlist {

inline QString writeInput(const uint8_t* data, size_t size, const QString& name) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    return dir.path() + "/";
}

// Cells 3.. of a row that are frequency cells: empty, or a value in the
// tunable range, or five spaces.
inline void checkFrequencyCell(const QString& cell) {
    if (cell.isEmpty() || cell == QStringLiteral("     ")) return;
    if (cell.size() < 5) std::abort();
    const double kHz = numtext::leadingNumber(cell);
    if (kHz < 10 || kHz > 32016) std::abort();
}

inline void checkTable(const stations::StationTable& t, int capacity) {
    if (t.count() > capacity || t.leftOut < 0) std::abort();
    for (const QString& r : t.records)
        if (r.size() != stations::RecordWidth) std::abort();
}

}  // namespace fuzzlist
