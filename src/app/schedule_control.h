#pragma once
// The recording schedule in the desktop program: the data folder's
// schedule read at start, and run while the program is open when the
// setup says so ("Run the recording schedule", on by default). Runs
// missed while the program was not running are told once at the start.

#include <QObject>
#include <QString>
#include <memory>

class AppContext;
struct Settings;
namespace recsched {
class ScheduleService;
struct RunEvent;
}

class ScheduleControl : public QObject {
    Q_OBJECT
public:
    explicit ScheduleControl(AppContext& ctx, QObject* parent = nullptr);
    ~ScheduleControl() override;

    // Reads the schedule of the settings' data folder (again when it
    // changed) and runs or stops the schedule as the settings say. Called
    // at the main window's start and when the setup dialog closes.
    void apply(const Settings& settings);
    void stop(const QString& reason);
    bool running() const;
    QString statusText() const;
    recsched::ScheduleService* service() const { return service_.get(); }

signals:
    void changed();

private:
    void onEvent(const recsched::RunEvent& ev);
    AppContext& ctx_;
    std::unique_ptr<recsched::ScheduleService> service_;
    QString loadedFolder_;
    bool starting_ = false;
    QStringList missed_;
};
