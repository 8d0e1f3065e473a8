#pragma once
// The main window rxctrl: the receiver's front panel on the PC. Five
// frames (RF, Frequency, IF, Mode, AF) with their key grids and display
// labels, the two frequency boxes and spin buttons, the clock caption, and
// the menus that open every other window. It owns the program's run: its
// Exit and its close box end the program.

#include "link/receiver_gate.h"
#include "link/signal_meter.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <functional>

struct AppShell;
class AppContext;
class FreqBox;
class PanelGrid;
class PanelLabel;
class QAction;
class QGroupBox;
class QLabel;
class SpinArrows;

class RxCtrlWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit RxCtrlWindow(AppShell& shell, QWidget* parent = nullptr);

    // The start-up sequence: serial port, power on, filter bandwidths into
    // the IF grid, status refresh; with NO RX only the menu entries that
    // need the receiver are disabled and nothing is sent.
    void load();
    // One tick of the clock timer: the clock texts and the caption.
    void Showtime();
    QTimer& showtimeTimer() { return showtime_; }
    // The live S-meter (its timer runs once the start-up has read the
    // receiver, while SetUp has it on).
    SignalMeter& meter() { return meter_; }

    float FrequencyStep() const { return frequencyStep_; }
    int resizeCount() const { return resizeCount_; }
    QString statusText() const;
    // The status line's network control text ("" when it is off).
    QString netText() const;
    // The web page's part of the status line.
    QString webText() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // Layout (rxctrl_window.cpp).
    QWidget* buildFrequencyFrame();
    QWidget* buildRfFrame();
    QWidget* buildIfFrame();
    QWidget* buildModeFrame();
    QWidget* buildAfFrame();
    void buildMenus();
    QAction* windowEntry(class QMenu* menu, const QString& text, const QString& name, const QString& window);
    void setBusy(bool busy);
    void showSilence(const QString& message);
    void showNetControl();
    void fillFilterColumn();
    // Starts or stops the S-meter as SetUp says and the receiver allows.
    void applyMeterSetting();
    void showStale(bool stale);

    // Handlers (rxctrl_actions.cpp).
    GateAction gateAction(GateAction a);
    bool act(const GateAction& action, const std::function<void()>& operation);
    void refresh();
    void pickRf(int row, int column);
    void pickStep(int row, int column);
    void pickIf(int row, int column);
    void pickMode(int row, int column);
    void pickAf(int row, int column);
    void shiftPick(bool bfo, int row, int column);
    void squelchDoubleClicked();
    void enterFrequency(bool boxA);
    void emptyBox(bool boxA);
    void spinFrequency(int direction);
    void spinSwap(bool copy);
    void backgroundClicked();
    void noteResize();
    void menuExit();
    void endProgram(bool fromMenu);

    AppShell& shell_;
    AppContext& ctx_;
    QTimer showtime_;
    SignalMeter meter_;
    bool receiverReady_ = false;  // the start-up has read the receiver
    float frequencyStep_ = 5.0f;
    int resizeCount_ = 0;
    bool squelchSwitch_ = false;
    bool ending_ = false;
    bool shownOnce_ = false;
    bool minimised_ = false;

    QGroupBox* fraFreq_ = nullptr;
    PanelGrid* grdHF_ = nullptr;
    PanelGrid* grdCS_ = nullptr;
    PanelGrid* grdMF_ = nullptr;
    PanelGrid* grdMd_ = nullptr;
    PanelGrid* grdLF_ = nullptr;
    FreqBox* freqA_ = nullptr;
    FreqBox* freqB_ = nullptr;
    SpinArrows* spnFreq_ = nullptr;
    SpinArrows* spnSwap_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* net_ = nullptr;
    class WebStatusStrip* web_ = nullptr;
    class RecordStrip* recordStrip_ = nullptr;
    QLabel* clockLt_ = nullptr;
    QLabel* clockUtc_ = nullptr;
    QList<QAction*> receiverEntries_;
    QPointer<QWidget> focusBeforeBusy_;  // Update, Reset Rx, Power On, Power Off
};
