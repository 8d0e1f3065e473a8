#pragma once
// Record/Stop for the main window: the button, and while it records the
// level meter, the elapsed time and the file's size; after a stop, why it
// stopped. It drives the program's one recording (AppContext::recording),
// so a recording started elsewhere (AOS, the schedule) shows here too.

#include <QWidget>

class AppContext;
class QLabel;
class QProgressBar;
class QPushButton;
struct AudioLevel;
enum class StopReason;

class RecordStrip : public QWidget {
    Q_OBJECT
public:
    explicit RecordStrip(AppContext& ctx, QWidget* parent = nullptr);

    // Record when not recording, else Stop (the button, the menu entry and
    // its shortcut).
    void toggle();

signals:
    // The recording started or stopped (the menu entry follows).
    void recordingChanged(bool recording);

private:
    void started();
    void showProgress(qint64 elapsedMs, qint64 bytes);
    void showLevel(const AudioLevel& level);
    void stopped(StopReason reason, const QString& message);

    AppContext& ctx_;
    QPushButton* button_ = nullptr;
    QProgressBar* meter_ = nullptr;
    QLabel* elapsed_ = nullptr;
    QLabel* size_ = nullptr;
    QLabel* note_ = nullptr;
};
