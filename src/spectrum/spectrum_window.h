#pragma once
// The spectrum window "spectrum": sweeps a band, draws the levels as bars,
// picks a point with the mouse for the receiver to follow, saves and lays
// loaded spectrum files over the plot. The window applies the sweep state
// and rules of the core; the loops run inside the handlers that started
// them and serve the event queue, so the window is never destroyed while
// one of them runs: Exit hides it and it goes when the last one returns.

#include "spectrum/sweep_state.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <array>

class AppContext;
class QLabel;
class QProgressBar;
class QPushButton;
class SpectrumCanvas;

class SpectrumWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int Width = 640;
    static constexpr int Height = 550;

    SpectrumWindow(AppContext& ctx, QWidget* mainWindow);
    ~SpectrumWindow() override;

    // Opening: frame, the opened states, SpectrumClosed off, shown.
    void openWindow();
    bool isClosed() const { return closed_; }

    SpectrumCanvas* canvas() const { return canvas_; }
    QPushButton* button(spectrum::Button b) const { return buttons_[size_t(b)]; }
    QLabel* legend(int i) const { return legends_[size_t(i)]; }

    // The colours: background, frame/scale/bars, pick marker.
    static QColor backgroundColour();
    static QColor foregroundColour();
    static QColor markerColour();

    // The handlers of the buttons.
    void start();
    void stop();
    void continueSweep();
    void clearScreen();
    void tuneRx();
    void saveAs();
    void load();
    // "Export": the plot as a PNG picture, or its points as CSV, in the
    // spectrum folder.
    void exportPicture();
    void exportPoints();
    void rxCtrl();
    void exitWindow();

    // The spectrum file loader and saver the choosers call.
    void loadSpectrumFile(const QString& folder, const QString& name);
    void saveSpectrumFile(const QString& folder, const QString& name);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    // Counts the handlers on the stack; the last one out deletes a closed
    // window.
    class Running {
    public:
        explicit Running(SpectrumWindow* w);
        ~Running();

    private:
        QPointer<SpectrumWindow> w_;
    };

    bool picking_ = false;  // the pick loop of Tune Rx runs
    bool drawing() const;  // the window is open and may be drawn on
    // Whether a sweep or pick asked for at Stop count `stops` may start now.
    bool mayStart(int stops) const;
    void applyPhase(spectrum::Phase p);
    void drawFrame();
    // The kHz labels under the bottom ticks, for the limits in the state.
    void drawAxisLabels();
    void clearPlot();
    void clearLegends();
    bool takeLimits(const spectrum::LimitsEntry& e);
    // Asks for a sweep (Start, Continue); sweepRun is its run, once the
    // receiver is free for it.
    void runSweep();
    void sweepRun();
    void exportFile(bool picture);
    void setTuneRxHighlighted(bool on);
    // The pick of Tune Rx, once the receiver is free for it, and its end.
    void pickRun();
    void endPick();
    void mousePressed(QPointF at);
    void mouseMoved(QPointF at);
    QWidget* mainWindow() const;

    AppContext& ctx_;
    spectrum::SweepState& s_;
    QPointer<QWidget> mainWindow_;
    SpectrumCanvas* canvas_ = nullptr;
    QString pointReading_;  // "9410 kHz, level 42": the point measured last
    std::array<QPushButton*, spectrum::ButtonCount> buttons_{};
    QPushButton* export_ = nullptr;  // follows SaveAs: there is a sweep to export
    std::array<QLabel*, 4> legends_{};
    QLabel* lblFlo_ = nullptr;
    QLabel* lblFhi_ = nullptr;
    QLabel* lblFre_ = nullptr;
    QLabel* lblFre1_ = nullptr;
    QProgressBar* progress_ = nullptr;  // points measured while a sweep runs
    QLabel* lblFst_ = nullptr;
    QLabel* lblTida_ = nullptr;
    QLabel* notice_ = nullptr;  // lbl_notice: a sweep the receiver cut short
    int running_ = 0;
    bool closed_ = false;
    spectrum::Phase phase_ = spectrum::Phase::Opened;
    int stops_ = 0;  // Stop and Exit pressed: a sweep or pick still waiting does not start
};

// The opener of the main window's menu entry "Spectrum": opens the window,
// or does nothing while it is open.
void openSpectrumWindow(AppContext& ctx, QWidget* mainWindow);
