#pragma once
// Recording lengths as the listener types and reads them: "90s", "30m",
// "1h30m", "2h" (hours, minutes, seconds in that order, each at most once),
// and "1:30:05" for a length shown while recording.

#include <QString>
#include <optional>

namespace durationtext {
// Milliseconds of a typed length; empty for anything else, for zero and
// for more than 100 hours.
std::optional<qint64> parse(const QString& text);
// "0:00:07", "1:30:05": the whole seconds of a length.
QString clock(qint64 ms);
}  // namespace durationtext
