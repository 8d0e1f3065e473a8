#include "context/settings_file.h"

#include "common/numtext.h"
#include "common/text_file.h"

#include <QFileInfo>

namespace settingsfile {

QStringList linesFor(Settings& s) {
    for (int i = Settings::DimBdxIndex; i <= Settings::DimIlgIndex; ++i)
        if (s.value(i) < 1.0f) s.value(i) = 1.0f;
    QStringList lines{s.DirPath, s.RxLatitude, s.RxLongitude};
    for (int i = 1; i <= 11; ++i) lines << numtext::plainSingle(s.value(i));
    return lines;
}

void applyLines(Settings& s, const QStringList& lines) {
    if (lines.size() > 0) s.DirPath = lines[0];
    if (lines.size() > 1) s.RxLatitude = lines[1];
    if (lines.size() > 2) s.RxLongitude = lines[2];
    for (int i = 1; i <= 11 && i + 2 < lines.size(); ++i)
        s.value(i) = float(numtext::leadingNumber(lines[i + 2]));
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
