#include "propagation/sample_log.h"

#include "common/numtext.h"

#include <cmath>

namespace propagation {

void SampleLog::add(const QDateTime& local, float level) {
    if (samples_.size() >= Capacity) samples_.pop_front();
    samples_.push_back({local, level});
}

QByteArray SampleLog::csv(double ltUtc) const {
    QByteArray out = "Local time,UTC,S-units\r\n";
    const qint64 offset = -std::llround(ltUtc * 3600.0);
    for (const Sample& s : samples_) {
        // The clock reading as it stands, without a zone, so a daylight
        // saving change of the PC does not shift the UTC column.
        const QDateTime wall(s.local.date(), s.local.time(), Qt::UTC);
        out += wall.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1() + ',' +
               wall.addSecs(offset).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1() + ',' +
               numtext::format(s.level, u"0.00").toLatin1() + "\r\n";
    }
    return out;
}

}  // namespace propagation
