// The EiBi schedule reader on arbitrary bytes: every entry it keeps has a
// time range within the day and date bounds that are dates, and the on-air
// rule and the filters run over it at any moment without leaving it.
#include "schedules/eibi_schedule.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("sked-fuzz.csv"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const schedules::EibiRead r = schedules::readEibiFile(path);
    if (!r.ok) return 0;
    const schedules::EibiSchedule& s = r.schedule;
    if (s.skipped < 0 || s.leftOut < 0 || int(s.entries.size()) > schedules::MaxEntries) std::abort();
    for (const schedules::EibiEntry& e : s.entries) {
        if (e.startMinute < 0 || e.startMinute > 1439 || e.endMinute < 0 || e.endMinute > 1440) std::abort();
        if (e.validFrom != -1 && (e.validFrom < 101 || e.validFrom > 1231)) std::abort();
        if (e.validTo != -1 && (e.validTo < 101 || e.validTo > 1231)) std::abort();
        if (!(e.kHz > 0)) std::abort();
        (void)schedules::entryLine(e);
    }
    // Around the year and the day: a leap day, the new year, every third hour.
    for (const QDate d : {QDate(2028, 2, 29), QDate(2026, 12, 31), QDate(2027, 1, 1)})
        for (int minute = 0; minute < 1440; minute += 179) {
            schedules::EibiFilter f;
            f.minute = minute;
            f.date = d;
            for (const int i : schedules::filterEntries(s, f))
                if (i < 0 || i >= int(s.entries.size())) std::abort();
        }
    return 0;
}
