/*
 * Turns what is known of a recording into names and tags, and reads the tags back. expand() cuts a
 * template at its brackets, lets fill() replace the fields piece by piece and sends the whole
 * through safeFileName(); freePath() makes an unused path from such a base name. tagsFor() and
 * fieldsFromTags() are a pair: the second parses the comment sentence the first writes, so their
 * wording must change together.
 */
#include "recording/recording_name.h"

#include "common/numtext.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace recname {

QString kHzText(double kHz) {
    // Written as a negation so that NaN, which fails every comparison, reads "unknown" like zero
    // and negative values.
    if (!(kHz > 0)) return QStringLiteral("unknown");
    return numtext::format(numtext::shownKHz(kHz), u"0.##");
}

namespace {

// The template with its fields filled; `known` turns false when a field
// inside is empty.
QString fill(QStringView t, const Fields& f, bool& known) {
    const QDateTime u = f.startUtc.toUTC();
    // A field not known reads "unknown" where the template needs it; a
    // part in [ ] that holds one is left out.
    auto field = [&](const QString& v) {
        // The flag is only ever lowered here, so one empty field is enough to drop a bracketed
        // part; the caller sets it to true before each call.
        if (v.isEmpty()) known = false;
        return v.isEmpty() ? QStringLiteral("unknown") : v;
    };
    QString out;
    // Decides what MM means. At 18:05 in March "HHMM" gives 1805, but "HH_MM" gives 18_03, because
    // the plain character between them clears the flag.
    bool afterHour = false;
    for (qsizetype i = 0; i < t.size();) {
        auto at = [&](QStringView token) { return t.mid(i).startsWith(token); };
        if (at(u"YYYY")) {
            out += QString::number(u.date().year()).rightJustified(4, u'0');
            i += 4;
            afterHour = false;
        } else if (at(u"MM")) {
            out += QString::number(afterHour ? u.time().minute() : u.date().month()).rightJustified(2, u'0');
            i += 2;
            afterHour = false;
        } else if (at(u"DD")) {
            out += QString::number(u.date().day()).rightJustified(2, u'0');
            i += 2;
            afterHour = false;
        } else if (at(u"HH")) {
            out += QString::number(u.time().hour()).rightJustified(2, u'0');
            i += 2;
            afterHour = true;
        } else if (at(u"<kHz>")) {
            // An empty string is passed for an unknown frequency because kHzText() would return
            // the word "unknown", which field() would take for a known value.
            out += field(f.kHz > 0 ? kHzText(f.kHz) : QString());
            i += 5;
        } else if (at(u"<mode>")) {
            out += field(f.mode.trimmed());
            i += 6;
        } else if (at(u"<station>")) {
            out += field(f.station.trimmed());
            i += 9;
        } else {
            // Anything that is no field is copied as it stands. Filled-in values go straight to
            // the output and are not scanned again, so a station named "DD" stays "DD".
            out += t[i];
            ++i;
            afterHour = false;
        }
    }
    return out;
}

}  // namespace

QString expand(const QString& templ, const Fields& f) {
    QString out;
    qsizetype i = 0;
    while (i < templ.size()) {
        const qsizetype open = templ.indexOf(u'[', i);
        const qsizetype close = open < 0 ? -1 : templ.indexOf(u']', open);
        // Without a complete pair of brackets the rest is filled as plain text, and a lone "["
        // stays in the name.
        if (open < 0 || close < 0) {
            bool known = true;
            out += fill(QStringView(templ).mid(i), f, known);
            break;
        }
        bool known = true;
        out += fill(QStringView(templ).mid(i, open - i), f, known);
        bool inner = true;
        // With the default template, 9410 kHz, AM and no station, the part "_<station>" lowers
        // inner and is dropped, so the name ends in "9410kHz_AM" and not in "_unknown".
        const QString part = fill(QStringView(templ).mid(open + 1, close - open - 1), f, inner);
        if (inner) out += part;
        i = close + 1;
    }
    // Cleaned last, so that characters from the mode or station, such as the slash in "A/B",
    // cannot add a folder to the path.
    return safeFileName(out);
}

QString safeFileName(const QString& name) {
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        const bool refused = c.unicode() < 0x20 || c.unicode() == 0x7F || QStringView(u"/\\:*?\"<>|").contains(c);
        out += refused ? QChar(u'_') : c;
    }
    while (!out.isEmpty() && (out.front() == u'.' || out.front() == u' ')) out.remove(0, 1);
    while (!out.isEmpty() && (out.back() == u'.' || out.back() == u' ')) out.chop(1);
    // A name made only of dots and blanks has nothing left by now.
    if (out.isEmpty()) out = QStringLiteral("recording");
    return out;
}

QString freePath(const QString& folder, const QString& base, const QString& suffix) {
    const QDir dir(folder);
    for (int n = 1;; ++n) {
        const QString stem = n == 1 ? base : QStringLiteral("%1_%2").arg(base).arg(n);
        const QString path = dir.filePath(stem + suffix);
        // The sidecar's name counts as taken too, so a new recording does not share a .csv left by
        // an older one whose sound file is gone. The path is only checked, not reserved.
        if (!QFileInfo::exists(path) && !QFileInfo::exists(dir.filePath(stem + QStringLiteral(".csv")))) return path;
    }
}

QString sizeText(qint64 bytes) {
    // The units are decimal: 850,000 bytes are 850 kB, and MB begins at 1,000,000.
    if (bytes < 1000 * 1000) return numtext::format(double(bytes) / 1000.0, u"0") + QStringLiteral(" kB");
    if (bytes < 1000LL * 1000 * 1000) return numtext::format(double(bytes) / 1e6, u"0.0") + QStringLiteral(" MB");
    return numtext::format(double(bytes) / 1e9, u"0.00") + QStringLiteral(" GB");
}

SoundTags tagsFor(const Fields& f) {
    SoundTags t;
    const QString khz = kHzText(f.kHz);
    const QString station = f.station.trimmed();
    const QString mode = f.mode.trimmed();
    t.title = QStringLiteral("%1 kHz").arg(khz);
    if (!mode.isEmpty()) t.title += u' ' + mode;
    if (!station.isEmpty()) t.title += QStringLiteral(" - ") + station;
    const QString start = f.startUtc.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" UTC");
    // fieldsFromTags() matches this sentence word for word, including the "unknown" fillers.
    t.comment = QStringLiteral("Frequency %1 kHz; mode %2; station %3; start %4")
                    .arg(khz, mode.isEmpty() ? QStringLiteral("unknown") : mode,
                         station.isEmpty() ? QStringLiteral("unknown") : station, start);
    t.date = f.startUtc.toUTC().toString(Qt::ISODate);
    t.artist = station;
    t.software = QStringLiteral("Lumivale");
    return t;
}

std::optional<Fields> fieldsFromTags(const SoundTags& tags) {
    static const QRegularExpression re(
        QStringLiteral("^Frequency (\\S+) kHz; mode (.*); station (.*); start (\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d) UTC$"));
    const QRegularExpressionMatch m = re.match(tags.comment);
    if (!m.hasMatch()) return std::nullopt;
    Fields f;
    bool ok = false;
    f.kHz = m.captured(1).toDouble(&ok);
    // The word "unknown" in place of a number lands here and becomes 0, the value for a frequency
    // not known.
    if (!ok) f.kHz = 0;
    f.mode = m.captured(2) == u"unknown" ? QString() : m.captured(2);
    f.station = tags.artist;  // the station as written, even one called "unknown"
    f.startUtc = QDateTime::fromString(m.captured(4), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Relabels the parsed digits as UTC. toUTC() would instead shift them by the local offset.
    f.startUtc.setTimeSpec(Qt::UTC);
    return f;
}

}  // namespace recname
