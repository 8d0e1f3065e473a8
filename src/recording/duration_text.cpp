/*
 * Converts typed durations to milliseconds and formats milliseconds as hours, minutes and seconds.
 */
#include "recording/duration_text.h"

#include <QRegularExpression>

namespace durationtext {

std::optional<qint64> parse(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^(?:(\\d{1,3})h)?(?:(\\d{1,4})m)?(?:(\\d{1,6})s)?$"));
    const QRegularExpressionMatch m = re.match(text.trimmed().toLower());
    // Every part of the pattern is optional, so empty text matches and needs its own test.
    if (!m.hasMatch() || text.trimmed().isEmpty()) return std::nullopt;
    // "1h30m" gives 3600 + 1800 = 5400 s; a missing part counts 0.
    const qint64 s = m.captured(1).toLongLong() * 3600 + m.captured(2).toLongLong() * 60 + m.captured(3).toLongLong();
    if (s <= 0 || s > 100 * 3600) return std::nullopt;
    return s * 1000;
}

QString clock(qint64 ms) {
    const qint64 s = ms / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600)
        .arg((s / 60) % 60, 2, 10, QChar(u'0'))
        .arg(s % 60, 2, 10, QChar(u'0'));
}

}  // namespace durationtext
