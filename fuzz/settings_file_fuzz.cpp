// The settings file reader on arbitrary bytes: every value it takes is one
// the program can use (finite, in its range, so the accessors' conversions
// are defined), and the record written back reads back as the same record.
#include "context/settings_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("KORVANV2.INI"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    Settings s = settingsfile::defaults(QStringLiteral("/data/"));
    const settingsfile::ReadOutcome r = settingsfile::read(path, s);
    if (!r.ok) {
        if (r.error.isEmpty()) std::abort();
        return 0;
    }
    if (r.missing.size() + r.reset.size() > 0 && r.notice(path).isEmpty()) std::abort();
    for (int i = 1; i <= 11; ++i)
        if (!settingsfile::valueAccepted(i, s.value(i))) std::abort();
    if (s.CommPort() < 1 || s.CommPort() > 255 || s.TargetArea() < 0 || s.TargetArea() > 8) std::abort();
    for (int c : {s.BdxCapacity(), s.OwnCapacity(), s.LogCapacity(), s.IlgCapacity()})
        if (c < 0 || c > 1000000) std::abort();

    // Written and read again: the same record (capacities raised to 1 first).
    Settings written = s;
    if (!settingsfile::write(path, written)) std::abort();
    Settings back = settingsfile::defaults(QStringLiteral("/other/"));
    const settingsfile::ReadOutcome again = settingsfile::read(path, back);
    if (!again.ok || !again.reset.isEmpty() || !again.missing.isEmpty()) std::abort();
    // A value beyond seven digits reads back through its plain text.
    for (int i = 1; i <= 11; ++i)
        if (std::fabs(back.value(i) - written.value(i)) > 1e-6f * std::fmax(1.0f, std::fabs(written.value(i))))
            std::abort();
    return 0;
}
