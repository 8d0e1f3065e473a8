// The dBASE reader path on arbitrary bytes: opening the table, reading
// every field of every record the file holds, and building the tracking
// lines. Every line built keeps the 112-character layout.
#include "tracking/dbf_table.h"
#include "tracking/ilg_convert.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("ilgsdata.dbf"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    DbfTable t;
    if (!t.openInFolder(dir.path(), QStringLiteral("ILGSDATA"))) return 0;
    const int records = std::min(t.recordCount(), 2000);
    const int fields = int(t.fieldNames().size());
    for (int r = 0; r < records; ++r) {
        (void)t.isDeleted(r);
        for (int f = 0; f < fields; ++f) {
            (void)t.text(r, f);
            (void)t.number(r, f);
        }
        const auto line = ilg::buildTrackingLine(t, r);
        if (line && line->size() != ilg::TrackingLineLength) std::abort();
    }
    return 0;
}
