// record-schedule: the recording schedule run without a display until
// Ctrl+C or SIGTERM (for a systemd user unit or cron), printing each
// start and stop. It records from --input, else the system's default
// input, into the data folder's REC folder, and writes the run log and the
// log records as the desktop does.
#include "cli/cli_command.h"
#include "common/stop_signals.h"
#include "common/clock.h"
#include "common/prompter.h"
#include "context/data_folder.h"
#include "recording/schedule_file.h"
#include "recording/schedule_service.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

using namespace commands;
using namespace recsched;

namespace {

// How often the file is looked at for changes (schedule add while it runs).
constexpr int ReloadMs = 5000;

void recordSchedule(CommandContext& ctx, const Args& a, Reply& reply) {
    const Settings settings =
        datafolder::findSettings(QDir::currentPath(), datafolder::defaultDataFolder()).settings;
    const QString path = a.has("FILE") ? a.text("FILE") : scheduleFileIn(settings.DirPath);
    auto read = [&](bool first) -> std::optional<std::vector<ScheduleEntry>> {
        ScheduleRead r = readSchedule(path);
        if (!r.ok) {
            if (first) throw CommandFailed{r.error};
            reply.add(Record{QStringLiteral("schedule not read again: ") + r.error, QJsonObject{{"error", r.error}}});
            return std::nullopt;
        }
        for (const QString& p : r.schedule.problems())
            reply.add(Record{QDir::toNativeSeparators(path) + QStringLiteral(": ") + p,
                             QJsonObject{{"unreadable", p}}});
        return r.schedule.entries();
    };
    const std::vector<ScheduleEntry> entries = *read(true);

    Receiver& rx = ctx.receiver();
    ScheduleService service(rx, ctx.clock);
    ServiceSettings ss;
    ss.dataFolder = settings.DirPath;
    // As SetUp's Recording frame says; --input names another input for this run.
    ss.recFolder = settings.RecFolder;
    ss.input = a.has("--input") ? a.text("--input") : settings.RecInput;
    ss.format = settings.RecFlac ? SoundFormat::Flac : SoundFormat::Wav;
    ss.splitMinutes = settings.RecSplitMinutes;
    ss.sidecar = settings.RecSidecar;
    ss.addLogRecords = settings.RecScheduleLog && !a.has("--no-log");
    ss.ltUtc = ctx.ltUtc;
    service.setSettings(ss);
    service.setEntries(entries);
    QObject::connect(&service, &ScheduleService::runEvent, [&reply](const RunEvent& ev) {
        QJsonObject f{{"event", ev.word()}, {"at", ev.at.toString(Qt::ISODate)}};
        if (ev.entryIndex >= 0) {
            f.insert(QStringLiteral("entry"), ev.entryIndex + 1);
            f.insert(QStringLiteral("run"), ev.run.text(ev.entry));
            f.insert(QStringLiteral("khz"), ev.entry.kHz);
            f.insert(QStringLiteral("station"), ev.entry.station);
        }
        if (!ev.file.isEmpty()) f.insert(QStringLiteral("file"), ev.file);
        if (!ev.reason.isEmpty()) f.insert(QStringLiteral("reason"), ev.reason);
        reply.add(Record{ev.at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QStringLiteral("  ") + ev.text(), f});
    });

    // A schedule changed while it runs (schedule add, an editor) is taken up.
    QDateTime seen = QFileInfo(path).lastModified();
    QTimer reload;
    reload.setInterval(ReloadMs);
    QObject::connect(&reload, &QTimer::timeout, [&] {
        const QDateTime now = QFileInfo(path).lastModified();
        if (now == seen) return;
        seen = now;
        if (const auto es = read(false)) service.setEntries(*es);
    });

    QEventLoop loop;
    StopSignals stop([&loop](int) { loop.quit(); });
    service.start();
    reload.start();
    loop.exec();
    service.stop(QStringLiteral("stopped"));
}

}  // namespace

void addRecordScheduleCommands(CommandTable& t) {
    Command c;
    c.name = QStringLiteral("record-schedule");
    c.help = QStringLiteral("run the recording schedule (FILE: the data folder's RECSCHED.TXT) until Ctrl+C or "
                            "SIGTERM, recording from --input NAME (else the default input) into the data folder's "
                            "REC folder; prints each start and stop; --no-log adds no log records");
    c.args = {flagWithValue(QStringLiteral("--input"), textArg(QStringLiteral("NAME"))),
              flagArg(QStringLiteral("--no-log")), optionalArg(textArg(QStringLiteral("FILE")))};
    // Not one action: each run's receiver work is an action of its own
    // through the gate, for as long as it runs.
    c.usesReceiver = false;
    c.run = recordSchedule;
    t.add(std::move(c));
}
