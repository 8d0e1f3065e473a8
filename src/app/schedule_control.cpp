/*
 * Keeps one schedule service in step with the settings and the schedule book in the shared
 * context. apply() loads the book when the data folder differs from the last one, then creates,
 * updates or stops the service. Edits to the book and events from the service both end in
 * changed(), so a listener needs only that signal. The service exists only while the schedule is
 * switched on, and the context holds a plain pointer to it for that time.
 */
#include "app/schedule_control.h"

#include "context/context.h"
#include "recording/schedule_service.h"

ScheduleControl::ScheduleControl(AppContext& ctx, QObject* parent) : QObject(parent), ctx_(ctx) {
    connect(&ctx_.schedule, &recsched::ScheduleBook::changed, this, [this] {
        // Without a service nothing is lost: apply() hands over the book's entries when it creates
        // one.
        if (service_) service_->setEntries(ctx_.schedule.entries());
        emit changed();
    });
}

ScheduleControl::~ScheduleControl() { stop(QStringLiteral("the program ended")); }

void ScheduleControl::apply(const Settings& s) {
    if (loadedFolder_ != s.DirPath) {
        // Remembered before the load, so a folder that fails is not read or reported again until
        // the path changes.
        loadedFolder_ = s.DirPath;
        QString error;
        if (!ctx_.schedule.load(s.DirPath, &error))
            ctx_.prompter.tell(QStringLiteral("Recording schedule"), error, PromptIcon::Warning);
        else if (const QStringList problems = ctx_.schedule.problems(); !problems.isEmpty())
            ctx_.prompter.tell(QStringLiteral("Recording schedule"),
                               QStringLiteral("Lines of %1 could not be read; they are kept as they are and not "
                                              "recorded:\n")
                                       .arg(ctx_.schedule.path()) +
                                   problems.join(u'\n'),
                               PromptIcon::Warning);
        // Forces a new service below, so start() runs again for the new folder's entries.
        if (service_) stop(QStringLiteral("the data folder changed"));
    }
    if (!s.RecSchedule) {
        stop(QStringLiteral("switched off in SetUp"));
        return;
    }
    recsched::ServiceSettings ss;
    ss.dataFolder = s.DirPath;
    // Scheduled recordings are made as SetUp's Recording frame says.
    ss.recFolder = s.RecFolder;
    ss.input = s.RecInput;
    ss.format = s.RecFlac ? SoundFormat::Flac : SoundFormat::Wav;
    ss.splitMinutes = s.RecSplitMinutes;
    ss.sidecar = s.RecSidecar;
    ss.addLogRecords = s.RecScheduleLog;
    ss.ltUtc = s.LtUtc();
    // A running service takes new settings without a restart, so missed runs are not told again.
    if (service_) {
        service_->setSettings(ss);
        return;
    }
    service_ = std::make_unique<recsched::ScheduleService>(ctx_.rx, ctx_.clock);
    service_->setSettings(ss);
    service_->setEntries(ctx_.schedule.entries());
    connect(service_.get(), &recsched::ScheduleService::runEvent, this, &ScheduleControl::onEvent);
    ctx_.scheduleService = service_.get();
    missed_.clear();
    // onEvent() collects missed runs only while start() is executing; they are then shown in one
    // message.
    starting_ = true;
    service_->start();
    starting_ = false;
    if (!missed_.isEmpty())
        ctx_.prompter.tell(QStringLiteral("Recording schedule"),
                           QStringLiteral("While the program was not running:\n") + missed_.join(u'\n'),
                           PromptIcon::Warning);
    emit changed();
}

void ScheduleControl::stop(const QString& reason) {
    if (!service_) return;
    service_->stop(reason);
    // Cleared before the service is destroyed, so the context never keeps a dangling pointer.
    ctx_.scheduleService = nullptr;
    service_.reset();
    emit changed();
}

bool ScheduleControl::running() const { return service_ && service_->running(); }

QString ScheduleControl::statusText() const { return service_ ? service_->statusText() : QString(); }

void ScheduleControl::onEvent(const recsched::RunEvent& ev) {
    if (starting_ && ev.kind == recsched::RunEvent::Missed) missed_ << ev.text();
    emit changed();
}
