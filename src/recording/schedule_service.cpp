/*
 * Ties the runner to the receiver, the recording session, the run log and the log book. Control
 * goes round in a loop: the timer ticks runner_, the runner calls back into startRun(), fault()
 * and stopRun(), and tells what came of it through onEvent(), which writes the logs and then emits
 * the signal. Work on the receiver is queued at the gate and may finish after the call that asked
 * for it, so its failures travel in fault_ and are seen at a later tick. setSettings() has to come
 * before start(), which reads the run log that it opens.
 */
#include "recording/schedule_service.h"

#include "common/text_file.h"
#include "link/receiver.h"
#include "logbook/log_file.h"
#include "recording/schedule_plan.h"
#include "timers/timer_programming.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>

namespace recsched {

// runner_ is declared before session_ and timer_, so it receives *this while those two are not yet
// constructed. Its constructor may keep the reference but must not call any action.
ScheduleService::ScheduleService(Receiver& rx, const Clock& clock, QObject* parent)
    : QObject(parent), rx_(rx), clock_(clock), runner_(clock, *this) {
    session_.setReceiver(&rx_);
    runner_.setOnEvent([this](const RunEvent& ev) { onEvent(ev); });
    connect(&session_, &RecordingSession::stopped, this, [this](StopReason reason, const QString& message) {
        // A stop the runner did not ask for is a cut, seen at the next tick.
        if (reason != StopReason::Asked) fault_ = RecordingSession::stopText(reason, message);
    });
    timer_.setInterval(TickMs);
    connect(&timer_, &QTimer::timeout, this, [this] { runner_.tick(); });
}

// Stopping belongs in the destructor's body: ending the runner can call back into stopRun() and
// onEvent(), which need session_ and runLog_ still alive.
ScheduleService::~ScheduleService() {
    if (runner_.running()) stop(QStringLiteral("the program ended"));
}

// The data folder must end in a separator, because sub-folder names are simply appended: "/data/"
// with no recording folder gives "/data/REC/". settings() returns the filled-in folder afterwards.
void ScheduleService::setSettings(const ServiceSettings& s) {
    settings_ = s;
    if (settings_.recFolder.isEmpty()) settings_.recFolder = settings_.dataFolder + QStringLiteral("REC") + QDir::separator();
    runner_.setLtUtc(s.ltUtc);
    runLog_ = RunLog(RunLog::fileIn(settings_.dataFolder));
}

// A second call while running does nothing. lastAlive() is read before begin() is entered, so
// events logged by begin() cannot move the moment from which missed runs are counted.
void ScheduleService::start() {
    if (runner_.running()) return;
    runner_.begin(runLog_.lastAlive());
    timer_.start();
}

void ScheduleService::stop(const QString& reason) {
    timer_.stop();
    runner_.end(reason);
}

QString ScheduleService::statusText() const {
    if (!runner_.running()) return QStringLiteral("The schedule is not running.");
    if (const auto r = runner_.activeRun()) {
        const std::vector<ScheduleEntry>& es = runner_.entries();
        const ScheduleEntry& e = es[size_t(r->entry)];
        return QStringLiteral("Recording %1 %2 since %3 UTC into %4")
            .arg(r->text(e), e.station, startedAt_.toString(QStringLiteral("hh:mm:ss")),
                 QDir::toNativeSeparators(session_.currentFile()));
    }
    const QDateTime now = runner_.nowUtc();
    // Planned afresh from the entries, not taken from the runner's own plan. A run whose record
    // time has passed is left out below, also when it is waiting for a retry. The first match is
    // shown as the next, which relies on the runs coming in time order.
    const std::vector<PlannedRun> next = planRuns(runner_.entries(), now, now.addDays(8));
    for (const PlannedRun& r : next)
        if (!r.skipped && r.recordFrom > now)
            return QStringLiteral("The schedule is running. Next: %1 %2")
                .arg(r.text(runner_.entries()[size_t(r.entry)]), runner_.entries()[size_t(r.entry)].station);
    return QStringLiteral("The schedule is running; nothing is due in the next week.");
}

QString ScheduleService::logBookFile() const {
    const QString folder = textfile::findInFolder(settings_.dataFolder, QStringLiteral("LOG"))
                               .value_or(settings_.dataFolder + QStringLiteral("LOG"));
    const QString dir = folder + QDir::separator();
    return textfile::findInFolder(dir, QLatin1String(RecordingLogFileName))
        .value_or(dir + QLatin1String(RecordingLogFileName));
}

// Queues the tuning and starts the recording without waiting for its outcome. So ok means that the
// session records, not that the receiver is tuned; a tuning failure arrives through fault_ and
// ends the run later.
RunActions::Started ScheduleService::startRun(const ScheduleEntry& e, const PlannedRun&) {
    Started s;
    // Cleared before the tuning is submitted: an old fault would otherwise count against this run,
    // and clearing any later could wipe out a fault from its own tuning.
    fault_.clear();
    // Checked before anything is sent, so a folder that cannot be made leaves the receiver as the
    // listener has it.
    if (!QDir().mkpath(settings_.recFolder)) {
        s.reason = QStringLiteral("the folder %1 cannot be made").arg(QDir::toNativeSeparators(settings_.recFolder));
        return s;
    }
    RecordingRequest r;
    r.input = settings_.input;
    r.format = settings_.format;
    r.folder = settings_.recFolder;
    r.splitMinutes = settings_.splitMinutes;
    r.sidecar = settings_.sidecar;
    r.kHz = e.kHz;
    r.mode = modeName(e.mode);
    r.station = e.station;

    // The receiver first, as one action through the gate: it runs as soon
    // as the gate is free (between the steps of a long operation too),
    // after any action already waiting, never in the middle of one.
    GateAction tune = gate::deferred(QStringLiteral("Scheduled recording"));
    tune.reportSilence = false;
    // The action may run after this call has returned, so it holds its own copy of the entry. The
    // outcome handler holds a QPointer, since the service may be gone by then.
    const ScheduleEntry entry = e;
    Receiver* rx = &rx_;
    QPointer<ScheduleService> self(this);
    rx_.link().gate().submit(
        tune,
        [rx, entry] {
            // Power comes before the settings. A mode or filter of 0 means the entry names none,
            // and the receiver keeps what it has.
            if (!rx->ReadPowerFlag()) rx->PowerOn();
            if (entry.mode > 0) rx->SetMode(entry.mode);
            if (entry.filter > 0) rx->SetFilter(entry.filter);
            rx->TuneTo(entry.kHz);
        },
        [self](const GateOutcome& o) {
            if (!self || o.status == GateOutcome::Done) return;
            self->fault_ = o.status == GateOutcome::Silent ? receiverSilentMessage()
                                                           : QStringLiteral("the receiver could not be tuned: ") + o.notice;
        });

    QString error;
    if (!session_.start(r, &error)) {
        s.reason = error;
        return s;
    }
    // Set after a successful start, so a retry has its own start time in the status text and the
    // log record.
    startedAt_ = runner_.nowUtc();
    s.ok = true;
    s.file = session_.currentFile();
    return s;
}

QString ScheduleService::fault() { return fault_; }

// The recording may already have stopped by itself, hence the check. Asked keeps the stopped
// handler from taking this stop for a cut, and the clearing keeps an old fault from the next run.
QString ScheduleService::stopRun(const ScheduleEntry&, const PlannedRun&, bool powerOff) {
    if (session_.recording()) session_.stop(StopReason::Asked);
    fault_.clear();
    if (powerOff) {
        // Two entries decide here: the one just ended asks for the power off, the next one for the
        // receiver's timer. Without powerOff the timer is not programmed, whatever the next entry
        // says.
        const auto next = runner_.nextRunAfter(runner_.nowUtc());
        if (next && runner_.entries()[size_t(next->entry)].receiverTimer) {
            programReceiverTimer(runner_.entries()[size_t(next->entry)], *next);
            return QString();
        }
        GateAction off = gate::deferred(QStringLiteral("Scheduled power off"), QStringLiteral("schedule power"));
        off.reportSilence = false;
        Receiver* rx = &rx_;
        rx_.link().gate().submit(off, [rx] { rx->PowerOff(); });
    }
    return QString();
}

timers::TimerEvent timerEventFor(const ScheduleEntry& e, const PlannedRun& run) {
    timers::TimerEvent ev;
    timers::setDefaultSettings(ev);
    if (e.mode > 0) ev.Mode = qint16(e.mode);
    if (e.filter > 0) ev.Filter = qint16(e.filter);
    timers::setDigitsFromKHz(ev, e.kHz);
    // The start is cut down to its full minute and the length, counted from there, rounded up, so
    // the end is not lost. Recording 18:59:30 to 19:30:30 starts at 18:59; 1890 seconds plus 59,
    // divided by 60, give 32 minutes, so it lasts until 19:31.
    const QDateTime from = run.recordFrom.addSecs(-run.recordFrom.time().second());
    timers::setStartFromUtc(ev, from);
    ev.Duration = qint16(std::clamp<qint64>((from.secsTo(run.recordTo) + 59) / 60, 1, 240));
    return ev;
}

void ScheduleService::programReceiverTimer(const ScheduleEntry& e, const PlannedRun& run) {
    const timers::TimerEvent ev = timerEventFor(e, run);
    GateAction program = gate::longOperation(QStringLiteral("Programming the receiver's timer"));
    program.reportSilence = false;
    Receiver* rx = &rx_;
    QPointer<ScheduleService> self(this);
    rx_.link().gate().submit(program, [rx, ev, self] {
        // The time is passed as a function, so it is read when ProgramEvent asks for it, not when
        // the action was queued. It yields an empty text once the service is gone.
        timers::ProgramEvent(*rx, ev, [self] {
            return self ? self->runner_.nowUtc().toString(QStringLiteral("hh:mm:ss")) : QString();
        });
    });
}

// The order matters: the run log is written before the signal, because listeners such as the
// schedule window read the log again when it comes. With no files from the session, the name given
// by the runner stays.
void ScheduleService::onEvent(const RunEvent& ev) {
    RunEvent told = ev;
    // The files the recording wrote (a split gives several).
    if (ev.kind == RunEvent::Finished || ev.kind == RunEvent::Cut) {
        const QStringList files = session_.files();
        if (!files.isEmpty()) told.file = files.join(QStringLiteral(", "));
    }
    QString error;
    // The log line is already built here, so a failed append reaches the signal's listeners as
    // part of the reason, joined with "; " to one already there.
    if (!runLog_.append(logLineOf(told), &error)) told.reason += (told.reason.isEmpty() ? QString() : QStringLiteral("; ")) + error;
    if (ev.kind == RunEvent::Finished || ev.kind == RunEvent::Cut) addLogRecord(told);
    emit runEvent(told);
}

// Adds one record by reading the whole log, appending and writing it all back. Nothing is added
// when the setting is off or the event names no file.
void ScheduleService::addLogRecord(const RunEvent& ev) {
    if (!settings_.addLogRecords || ev.file.isEmpty()) return;
    const QString path = logBookFile();
    QList<logbook::LogRecord> records;
    if (QFileInfo::exists(path)) {
        const logbook::LogReadResult read = logbook::readLogFile(path, 30 * 1000 + 1);
        // A log that cannot be read is not written over.
        if (read.status != logbook::LogReadResult::Ok) return;
        records = read.records;
    }
    logbook::LogRecord r{};
    // The actual start is preferred to the broadcast's: a recording begun at 18:59:30 is logged as
    // 1859. The date is that of the start, also when the recording ends after midnight.
    const QDateTime start = startedAt_.isValid() ? startedAt_ : ev.run.start;
    r[logbook::FDate] = start.toString(QStringLiteral("yyyyMMdd"));
    r[logbook::FStart] = start.toString(QStringLiteral("hhmm"));
    r[logbook::FEnd] = ev.at.toString(QStringLiteral("hhmm"));
    r[logbook::FFrequency] = kHzText(ev.entry.kHz);
    r[logbook::FLanguage] = ev.entry.language;
    r[logbook::FOrganisation] = ev.entry.station;
    // The first file's name; the column holds 40 characters.
    r[logbook::FRemarks] = QStringLiteral("recorded: ") + QFileInfo(ev.file.split(QStringLiteral(", ")).front()).fileName();
    records.push_back(logbook::storedRecord(r));
    QDir().mkpath(QFileInfo(path).absolutePath());
    logbook::writeLogFile(path, records);
}

}  // namespace recsched
