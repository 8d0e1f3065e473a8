/*
 * Turns the runner's events into lines of six fields and answers questions about past runs from
 * them. logLineOf makes the line of an event, and append reads the log, adds the line and writes
 * the whole file again. lastAlive and lastResults also start from a fresh read, so the object
 * holds nothing but the path.
 */
#include "recording/schedule_log.h"

#include "common/text_file.h"

#include <QFileInfo>

namespace recsched {

namespace {
// The text names no time zone: text() converts to UTC before writing and read() marks the time as
// UTC again.
const QString StampFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// A field of the log: its separator and line ends cannot appear inside.
QString clean(QString s) {
    // read() takes only lines of exactly six fields, so a reason "a; b" is stored as "a, b".
    s.replace(u';', u',');
    s.replace(u'\n', u' ');
    s.replace(u'\r', u' ');
    return s;
}
}  // namespace

QString RunLogLine::text() const {
    return QStringList{at.toUTC().toString(StampFormat), word, clean(key), clean(run), clean(file), clean(reason)}.join(
        u';');
}

QString RunLogLine::shortResult() const {
    QString t = word + u' ' + at.toUTC().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    if (!file.isEmpty()) t += QStringLiteral(" -> ") + QFileInfo(file).fileName();
    if (!reason.isEmpty()) t += QStringLiteral(" (") + reason + u')';
    return t;
}

RunLogLine logLineOf(const RunEvent& ev) {
    RunLogLine l;
    l.at = ev.at;
    l.word = ev.word();
    // Runner events belong to no run; their empty key is what lastResults passes over.
    if (ev.kind != RunEvent::RunnerStarted && ev.kind != RunEvent::RunnerStopped) {
        l.key = ev.run.key(ev.entry);
        l.run = ev.run.text(ev.entry);
    }
    l.file = ev.file;
    l.reason = ev.reason;
    // The runner sends Started with an empty reason, so this replaces nothing.
    if (ev.kind == RunEvent::Started && ev.late) l.reason = QStringLiteral("late");
    return l;
}

QString RunLog::fileIn(const QString& dataFolder) {
    if (auto found = textfile::findInFolder(dataFolder, QLatin1String(RunLogFileName))) return *found;
    return dataFolder + QLatin1String(RunLogFileName);
}

// A missing log gives an empty list and no error.
std::vector<RunLogLine> RunLog::read(QString* error) const {
    std::vector<RunLogLine> out;
    if (!QFileInfo::exists(path_)) return out;
    textfile::ReadLimits limits;
    // A log grown by another program is read to its newest lines only.
    limits.maxBytes = 8 * 1024 * 1024;
    const textfile::ReadResult r = textfile::readLines(path_, limits);
    if (!r.ok) {
        if (error) *error = r.error;
        return out;
    }
    // Of 2500 lines the first 500 are passed over. Unreadable lines are dropped after this, so
    // fewer than MaxLines may come back.
    const qsizetype first = std::max<qsizetype>(0, r.lines.size() - MaxLines);
    for (qsizetype i = first; i < r.lines.size(); ++i) {
        const QStringList f = r.lines[i].split(u';');
        if (f.size() != 6) continue;
        QDateTime at = QDateTime::fromString(f[0], StampFormat);
        if (!at.isValid()) continue;
        // fromString gives a local time; this relabels it without moving the clock reading, where
        // toUTC() would shift it.
        at.setTimeSpec(Qt::UTC);
        out.push_back(RunLogLine{at, f[1], f[2], f[3], f[4], f[5]});
    }
    return out;
}

bool RunLog::append(const RunLogLine& line, QString* error) {
    QStringList lines;
    for (const RunLogLine& l : read()) lines << l.text();
    lines << line.text();
    if (lines.size() > MaxLines) lines = lines.mid(lines.size() - MaxLines);
    return textfile::writeLines(path_, lines, error);
}

std::optional<QDateTime> RunLog::lastAlive() const {
    const std::vector<RunLogLine> lines = read();
    if (lines.empty()) return std::nullopt;
    return lines.back().at;
}

// Lines are read oldest first, so a run's "finished" replaces its "started".
std::map<QString, RunLogLine> RunLog::lastResults() const {
    std::map<QString, RunLogLine> out;
    for (const RunLogLine& l : read())
        if (!l.key.isEmpty()) out[l.key] = l;
    return out;
}

}  // namespace recsched
