#include "context/settings_file.h"

#include "common/numtext.h"
#include "common/position_text.h"
#include "common/text_file.h"

#include <QDir>
#include <QRegularExpression>
#include <QFileInfo>
#include <QStringDecoder>
#include <cmath>

namespace settingsfile {

QStringList linesFor(Settings& s) {
    for (int i = Settings::DimBdxIndex; i <= Settings::DimIlgIndex; ++i)
        if (s.value(i) < 1.0f) s.value(i) = 1.0f;
    QStringList lines{s.DirPath, s.RxLatitude, s.RxLongitude};
    for (int i = 1; i <= 11; ++i) lines << numtext::plainSingle(s.value(i));
    // The later lines only where one of them differs from its default
    // (network control off on 4532, the S-meter on, recording as it comes):
    // a listener who keeps them keeps the same fourteen lines. A line is
    // written with every line before it, so each keeps its place.
    // The web page's tagged lines follow every numbered line, so with them
    // the numbered lines are all written.
    const bool webLines = s.WebOn || s.WebAddress != Settings::DefaultWebAddress || !s.WebPasswordHash.isEmpty();
    // So do the recording schedule's, written only when one is off.
    const bool scheduleLines = !s.RecSchedule || !s.RecScheduleLog;
    // Recording's numbered lines, only where one differs from its default;
    // tagged lines may follow the S-meter's line without them.
    const bool recordingLines = !s.recordingAtDefaults();
    const bool smeterLine = !s.SMeter || webLines || scheduleLines || recordingLines;
    if (s.NetControl || s.NetPort != Settings::DefaultNetPort || smeterLine)
        lines << numtext::plain(s.NetControl ? 1 : 0) << numtext::plain(s.NetPort);
    if (smeterLine) lines << numtext::plain(s.SMeter ? 1 : 0);
    // Recording: input, folder, format, split, sidecar.
    if (recordingLines)
        lines << s.RecInput << s.RecFolder << QString::fromLatin1(s.RecFlac ? "FLAC" : "WAV")
              << numtext::plain(s.RecSplitMinutes) << numtext::plain(s.RecSidecar ? 1 : 0);
    // The web page's tagged lines come last, after every numbered line.
    if (webLines) lines << QStringLiteral("Web=%1 %2").arg(s.WebOn ? QStringLiteral("on") : QStringLiteral("off"), s.WebAddress);
    if (!s.WebPasswordHash.isEmpty()) lines << QStringLiteral("WebPassword=") + s.WebPasswordHash;
    if (!s.RecSchedule) lines << QStringLiteral("RecSchedule=off");
    if (!s.RecScheduleLog) lines << QStringLiteral("RecScheduleLog=off");
    return lines;
}

QString lineName(int line) {
    static const char* const names[LineCount] = {
        "data folder",      "latitude",          "longitude",         "serial port",
        "time offset",      "power on at start", "power off at exit", "no receiver",
        "enable editor",    "target area",       "BDXC table size",   "own list table size",
        "log book size",    "tracking table size"};
    return line >= 0 && line < LineCount ? QString::fromLatin1(names[line]) : QString();
}

bool valueAccepted(int index, double v) {
    if (!std::isfinite(v)) return false;
    switch (index) {
    case Settings::CommPortIndex: return v >= 1 && v <= 255;
    case Settings::LtUtcIndex: return v >= -24 && v <= 24;
    case Settings::TargetAreaIndex: return v >= 0 && v <= 8;
    case Settings::DimBdxIndex:
    case Settings::DimOwnIndex:
    case Settings::DimLogIndex:
    case Settings::DimIlgIndex: return v >= 0 && v <= 1000;
    default: return v >= -1e6 && v <= 1e6;  // the options: on is 1, anything else is off
    }
}

void applyLines(Settings& s, const QStringList& lines, QStringList* reset) {
    if (lines.size() > 0) s.DirPath = storedPath(lines[0]);
    const Settings fallback = defaults(QString());
    // A position the setup dialog would refuse is no position to measure
    // distances from: the default's, and told.
    auto positionLine = [&](int line, bool (*accepts)(const QString&), QString& into, const QString& dflt) {
        if (lines.size() <= line) return;
        if (accepts(lines[line])) {
            into = lines[line];
            return;
        }
        into = dflt;
        if (reset) *reset << QStringLiteral("%1 (%2)").arg(lineName(line), lines[line].trimmed());
    };
    positionLine(1, position::latitudeText, s.RxLatitude, fallback.RxLatitude);
    positionLine(2, position::longitudeText, s.RxLongitude, fallback.RxLongitude);
    for (int i = 1; i <= 11 && i + 2 < lines.size(); ++i) {
        const double v = numtext::leadingNumber(lines[i + 2]);
        if (valueAccepted(i, v)) {
            s.value(i) = float(v);
        } else {
            s.value(i) = fallback.value(i);
            if (reset) *reset << QStringLiteral("%1 (%2)").arg(lineName(i + 2), lines[i + 2].trimmed());
        }
    }
    // Lines 15 and 16, where a file has them: network control (on when 1)
    // and its port; a port out of range reads as the default.
    s.NetControl = lines.size() > 14 && numtext::leadingNumber(lines[14]) == 1;
    const double port = lines.size() > 15 ? numtext::leadingNumber(lines[15]) : 0;
    const bool portUsable = port >= 1 && port <= 65535 && port == std::floor(port);
    s.NetPort = portUsable ? int(port) : Settings::DefaultNetPort;
    if (lines.size() > 15 && !portUsable && reset)
        *reset << QStringLiteral("network port (%1)").arg(lines[15].trimmed());
    // Line 17: the S-meter, off only when the line says 0.
    // Numbered lines end where a tagged one ("Web=...", "RecSchedule=off")
    // stands, wherever that is.
    static const QRegularExpression tagged(QStringLiteral("^[A-Za-z]+="));
    auto numbered = [&lines](qsizetype i) -> std::optional<QString> {
        for (qsizetype k = LineCount; k <= i && k < lines.size(); ++k)
            if (tagged.match(lines[k]).hasMatch()) return std::nullopt;
        if (i >= lines.size()) return std::nullopt;
        return lines[i];
    };
    s.SMeter = !(numbered(16) && numtext::leadingNumber(*numbered(16)) == 0);
    // Lines 18 to 22: recording. Missing or unusable ones read as their
    // defaults.
    s.RecInput = numbered(RecInputLine) ? storedPath(*numbered(RecInputLine)).trimmed() : QString();
    s.RecFolder = numbered(RecFolderLine) ? storedPath(*numbered(RecFolderLine)).trimmed() : QString();
    s.RecFlac = numbered(RecFormatLine) && numbered(RecFormatLine)->trimmed().compare(u"FLAC", Qt::CaseInsensitive) == 0;
    const double split = numbered(RecSplitLine) ? numtext::leadingNumber(*numbered(RecSplitLine)) : -1;
    s.RecSplitMinutes = split >= 0 && split <= Settings::MaxRecSplitMinutes && split == std::floor(split)
                            ? int(split)
                            : Settings::DefaultRecSplitMinutes;
    s.RecSidecar = !(numbered(RecSidecarLine) && numbered(RecSidecarLine)->trimmed() == u"0");
    applyWebLines(s, lines);
    // The recording schedule's tagged lines: on unless a line says off.
    s.RecSchedule = !lines.mid(LineCount).contains(QStringLiteral("RecSchedule=off"));
    s.RecScheduleLog = !lines.mid(LineCount).contains(QStringLiteral("RecScheduleLog=off"));
}

void applyWebLines(Settings& s, const QStringList& lines) {
    s.WebOn = false;
    s.WebAddress = Settings::DefaultWebAddress;
    s.WebPasswordHash.clear();
    // Tagged, so they are found wherever they stand after the fourteen
    // numbered lines; a numbered reader sees no number in them.
    for (qsizetype i = 14; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.startsWith(QLatin1String("Web="))) {
            const QStringList words = line.mid(4).split(u' ', Qt::SkipEmptyParts);
            s.WebOn = !words.isEmpty() && words[0] == QLatin1String("on");
            if (words.size() > 1) s.WebAddress = words[1];
        } else if (line.startsWith(QLatin1String("WebPassword="))) {
            s.WebPasswordHash = line.mid(12).trimmed();
        }
    }
}

QString ReadOutcome::notice(const QString& path) const {
    QStringList parts;
    if (!missing.isEmpty())
        parts << QStringLiteral("The settings file %1 has %2 of its %3 lines. These settings were missing and are "
                                "set to their defaults: %4.")
                     .arg(QDir::toNativeSeparators(path))
                     .arg(LineCount - missing.size())
                     .arg(LineCount)
                     .arg(missing.join(QStringLiteral(", ")));
    if (!reset.isEmpty())
        parts << QStringLiteral("These settings in %1 could not be used and are set to their defaults: %2.")
                     .arg(QDir::toNativeSeparators(path), reset.join(QStringLiteral(", ")));
    if (parts.isEmpty()) return QString();
    return parts.join(u'\n') + QStringLiteral("\nSave in SetUp writes the settings as they are now.");
}

ReadOutcome read(const QString& path, Settings& s) {
    ReadOutcome out;
    if (!QFileInfo::exists(path)) {
        out.error = QStringLiteral("%1 does not exist").arg(path);
        return out;
    }
    const textfile::ReadResult r = textfile::readLines(path, {MaxLines});
    if (!r.ok) {
        out.error = r.error;
        return out;
    }
    if (r.lines.size() < 3) {
        out.error = QStringLiteral("%1 has %2 lines; it needs at least the data folder, the latitude "
                                   "and the longitude")
                        .arg(path)
                        .arg(r.lines.size());
        return out;
    }
    applyLines(s, r.lines, &out.reset);
    for (int line = int(r.lines.size()); line < LineCount; ++line) out.missing << lineName(line);
    out.ok = true;
    return out;
}

QByteArray fileBytes(Settings& s) {
    const QStringList lines = linesFor(s);
    QByteArray bytes;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The data folder (and the recording input and folder) in UTF-8
        // when the code page cannot hold it.
        const bool pathLine = i == 0 || i == RecInputLine || i == RecFolderLine;
        if (pathLine && !textfile::encodable(lines[i])) bytes += lines[i].toUtf8();
        else bytes += textfile::encode(lines[i]);
        bytes += "\r\n";
    }
    return bytes;
}

QString storedPath(const QString& line) {
    // The line was decoded one byte to one character, so encoding it gives
    // its bytes back exactly.
    const QByteArray bytes = textfile::encode(line);
    bool high = false;
    for (char c : bytes) high = high || quint8(c) >= 0x80;
    if (!high) return line;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError()) return line;
    return text;
}

bool write(const QString& path, Settings& s, QString* error) { return writeAll({path}, s, error); }

bool writeAll(const QStringList& paths, Settings& s, QString* error) {
    const QByteArray bytes = fileBytes(s);
    QList<textfile::FileBytes> files;
    for (const QString& p : paths) files << textfile::FileBytes{p, bytes};
    if (textfile::writeFileBytes(files, error)) return true;
    if (error && paths.size() == 1 && QFileInfo(paths[0]).isFile())
        *error += QStringLiteral("\nThe old file is kept as it was.");
    return false;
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
