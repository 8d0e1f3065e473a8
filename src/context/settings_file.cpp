#include "context/settings_file.h"

#include "common/numtext.h"
#include "common/text_file.h"

#include <QFileInfo>
#include <cmath>

namespace settingsfile {

QStringList linesFor(Settings& s) {
    for (int i = Settings::DimBdxIndex; i <= Settings::DimIlgIndex; ++i)
        if (s.value(i) < 1.0f) s.value(i) = 1.0f;
    QStringList lines{s.DirPath, s.RxLatitude, s.RxLongitude};
    for (int i = 1; i <= 11; ++i) lines << numtext::plainSingle(s.value(i));
    // Network control only where it differs from its default (off, 4532):
    // a listener who does not use it keeps the same fourteen lines.
    if (s.NetControl || s.NetPort != Settings::DefaultNetPort)
        lines << numtext::plain(s.NetControl ? 1 : 0) << numtext::plain(s.NetPort);
    return lines;
}

void applyLines(Settings& s, const QStringList& lines) {
    if (lines.size() > 0) s.DirPath = lines[0];
    if (lines.size() > 1) s.RxLatitude = lines[1];
    if (lines.size() > 2) s.RxLongitude = lines[2];
    for (int i = 1; i <= 11 && i + 2 < lines.size(); ++i)
        s.value(i) = float(numtext::leadingNumber(lines[i + 2]));
    // Lines 15 and 16, where a file has them: network control (on when 1)
    // and its port; a port out of range reads as the default.
    s.NetControl = lines.size() > 14 && numtext::leadingNumber(lines[14]) == 1;
    const double port = lines.size() > 15 ? numtext::leadingNumber(lines[15]) : 0;
    s.NetPort = port >= 1 && port <= 65535 && port == std::floor(port) ? int(port) : Settings::DefaultNetPort;
}

ReadOutcome read(const QString& path, Settings& s) {
    if (!QFileInfo::exists(path)) return {false, QStringLiteral("%1 does not exist").arg(path)};
    const textfile::ReadResult r = textfile::readLines(path);
    if (!r.ok) return {false, r.error};
    if (r.lines.size() < 3)
        return {false, QStringLiteral("%1 has %2 lines; it needs at least the data folder, the latitude "
                                      "and the longitude")
                           .arg(path)
                           .arg(r.lines.size())};
    applyLines(s, r.lines);
    return {true, QString()};
}

bool write(const QString& path, Settings& s, QString* error) {
    return textfile::writeLines(path, linesFor(s), error);
}

bool writeAll(const QStringList& paths, Settings& s, QString* error) {
    const QStringList lines = linesFor(s);
    QList<textfile::FileLines> files;
    for (const QString& p : paths) files << textfile::FileLines{p, lines};
    return textfile::writeFiles(files, error);
}

Settings defaults(const QString& dataFolder) {
    Settings s;
    s.DirPath = dataFolder;
    s.RxLatitude = QStringLiteral("5205N");
    s.RxLongitude = QStringLiteral("0445E");
    s.Values = {0, 1, 0, 0, 0, 0, 0, 0, 2, 1, 1, 15};
    return s;
}

}  // namespace settingsfile
