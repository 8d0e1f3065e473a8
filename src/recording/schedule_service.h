#pragma once
// The recording schedule at work: the runner (schedule_runner.h) on a
// half-second timer, with the receiver and the recording session behind
// it. At a run's record time the receiver is powered on when it is off and
// set to the entry's mode, filter and frequency (one action through the
// receiver gate, so the listener's own actions and network clients go on
// beside it) and the recording starts; at its end the recording stops,
// and the receiver is powered off when the entry says so. Every event goes
// to the run log, and a finished recording can add a log record to the
// log book's LOG_REC.TXT. When the receiver is powered off after a run
// and the next run's entry asks for it, the receiver's own timer is
// programmed for that run instead, so the receiver switches itself on,
// tuned, even if the program starts late. The desktop and lumivale-ctl record-schedule
// both run the schedule through this object. No widgets.

#include "audio/sound_file.h"
#include "recording/recording_session.h"
#include "recording/schedule_log.h"
#include "recording/schedule_runner.h"

#include <QObject>
#include <QTimer>
#include <memory>

class Receiver;
namespace timers {
struct TimerEvent;
}

namespace recsched {

struct ServiceSettings {
    QString dataFolder;  // the run log's folder (ends in a separator)
    QString recFolder;   // where the recordings go; empty: dataFolder's REC sub-folder
    QString input;       // the sound input's name; empty: the system's default
    SoundFormat format = SoundFormat::Wav;
    int splitMinutes = 60;
    bool sidecar = true;
    bool addLogRecords = true;
    double ltUtc = 0;
};

// The log book file finished recordings go to, in the data folder's LOG
// sub-folder (found without regard to case).
inline const char* RecordingLogFileName = "LOG_REC.TXT";

// The receiver timer event for a run: on at the minute its recording
// starts in, for the whole recording (at most 240 minutes), on the entry's
// frequency, mode and filter (the timer's defaults where it names none).
timers::TimerEvent timerEventFor(const ScheduleEntry& e, const PlannedRun& run);

class ScheduleService final : public QObject, private RunActions {
    Q_OBJECT
public:
    static constexpr int TickMs = 500;

    ScheduleService(Receiver& rx, const Clock& clock, QObject* parent = nullptr);
    ~ScheduleService() override;

    void setSettings(const ServiceSettings& s);
    const ServiceSettings& settings() const { return settings_; }
    void setEntries(const std::vector<ScheduleEntry>& entries) { runner_.setEntries(entries); }

    // Starts running: what was missed since the run log's last line is told
    // first, then the timer ticks.
    void start();
    // Stops; a recording under way is closed and told as cut with the reason.
    void stop(const QString& reason);
    bool running() const { return runner_.running(); }
    // "Recording 9410 kHz ... since 19:00:02 UTC" or "Next: ...".
    QString statusText() const;

    // Tests tick instead of waiting, and shorten the session's watches.
    void tick() { runner_.tick(); }
    ScheduleRunner& runner() { return runner_; }
    RecordingSession& session() { return session_; }
    RunLog& runLog() { return runLog_; }
    QString logBookFile() const;

signals:
    // After the event is in the run log.
    void runEvent(const recsched::RunEvent& ev);

private:
    Started startRun(const ScheduleEntry& e, const PlannedRun& run) override;
    QString fault() override;
    QString stopRun(const ScheduleEntry& e, const PlannedRun& run, bool powerOff) override;
    // Programs the receiver's timer for a run (and powers the receiver off).
    void programReceiverTimer(const ScheduleEntry& e, const PlannedRun& run);
    void onEvent(const RunEvent& ev);
    void addLogRecord(const RunEvent& ev);

    Receiver& rx_;
    const Clock& clock_;
    ServiceSettings settings_;
    ScheduleRunner runner_;
    RecordingSession session_;
    RunLog runLog_{QString()};
    QTimer timer_;
    QString fault_;            // why the recording stopped by itself
    QDateTime startedAt_;      // UTC, of the recording under way
    QString lastEventText_;
};

}  // namespace recsched
