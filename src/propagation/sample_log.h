#pragma once
// The levels the monitor took in its last run, one a second, kept so that
// the plot's points can be exported as CSV: the time on the PC's clock,
// the same moment in UTC, and the level in S-units. A run of more than two
// days keeps its last two days. No widgets.

#include <QByteArray>
#include <QDateTime>
#include <deque>

namespace propagation {

struct Sample {
    QDateTime local;  // the PC's clock reading the level was taken at
    float level = 0;  // S-units
};

class SampleLog {
public:
    static constexpr size_t Capacity = 2 * 24 * 3600;

    void add(const QDateTime& local, float level);
    void clear() { samples_.clear(); }
    const std::deque<Sample>& samples() const { return samples_; }

    // "Local time,UTC,S-units", then one row a sample ("2026-12-21
    // 13:05:01,2026-12-21 12:05:01,8.75"), CR LF; ltUtc is local time
    // minus UTC in hours.
    QByteArray csv(double ltUtc) const;

private:
    std::deque<Sample> samples_;
};

}  // namespace propagation
