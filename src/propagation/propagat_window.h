#pragma once
// The monitor window "Propagat" (caption "Propagation Impression"): the
// three panels on an image-backed canvas, the button row, the recording's
// id, the legend of loaded files and the header texts. The window applies
// the monitor, recording and loader of the core; the monitor loop runs
// inside the Start handler and serves the event queue, so the window is
// never destroyed while it runs: Exit hides it and it goes when the last
// handler returns.

#include "propagation/sample_log.h"
#include "propagation/canvas_surface.h"
#include "widgets/window_life.h"

#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class AppContext;
class QLabel;
class QLineEdit;
class QPushButton;

namespace propagation {
struct PropagationState;
}

class PropagatWindow : public QWidget {
    Q_OBJECT
public:
    enum class Button { Start, Cls, Stop, SaveAs, Load, RxCtrl, Exit };
    static constexpr int ButtonCount = 7;

    PropagatWindow(AppContext& ctx, QWidget* mainWindow);
    ~PropagatWindow() override;

    // Opening: the frames of the three panels, all buttons enabled, shown.
    void openWindow();
    bool isClosed() const { return life_.closed(); }

    SpectrumCanvas* canvas() const { return canvas_; }
    QPushButton* button(Button b) const { return buttons_[size_t(b)]; }

    // Between two clock readings while the monitor waits for the next
    // second. By default a short wait that serves the event queue; tests
    // step their clock here.
    void setIdleWaiter(std::function<void()> idle) { idle_ = std::move(idle); }

    // The handlers of the buttons.
    void start();
    void clearScreen();
    void stop();
    void saveAs();
    void load();
    void rxCtrl();
    void exitWindow();
    // "Export": the three panels as a PNG picture, or the last run's
    // levels as CSV, in the propagation folder.
    void exportPicture();
    void exportPoints();
    const propagation::SampleLog& samples() const { return samples_; }

    // The saver and loader of kind 52 the choosers call.
    void startRecording(const QString& folder, const QString& name);
    void loadFile(const QString& folder, const QString& name);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    // The monitor's run, once the receiver is free for it.
    void monitorRun();
    // Starts the recording: the work of startRecording, holding the receiver.
    void recordTo(const QString& folder, const QString& name);
    void setMonitoring(bool on);
    void clearLegends();
    void exportFile(bool picture);
    QWidget* mainWindow() const;

    AppContext& ctx_;
    propagation::PropagationState& st_;
    QPointer<QWidget> mainWindow_;
    WindowLife life_;
    SpectrumCanvas* canvas_ = nullptr;
    std::unique_ptr<propagation::CanvasSurface> surface_;
    std::array<QPushButton*, ButtonCount> buttons_{};
    QPushButton* export_ = nullptr;  // off while the monitor runs
    propagation::SampleLog samples_;  // the levels of the last run
    std::array<QLabel*, 4> legends_{};
    QLabel* lblSavez_ = nullptr;
    QLabel* lblFreq_ = nullptr;
    QString levelReading_;  // the signal level read last, for a screen reader
    QLabel* lblDate_ = nullptr;
    QLineEdit* txtStation_ = nullptr;
    QLabel* notice_ = nullptr;  // lbl_notice
    std::function<void()> idle_;
    int stopCount_ = 0;  // Stop and Exit presses, seen by a Start under way
};

// The opener of the main window's menu entry "Propagation": opens the
// window, or does nothing while it is open.
void openPropagatWindow(AppContext& ctx, QWidget* mainWindow);
