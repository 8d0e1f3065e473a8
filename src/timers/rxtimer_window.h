#pragma once
// The window RxTimer, "Timer Programming": the selection panel with its
// spin buttons, the five event rows with their Fix and Clr buttons, and
// the commands that clear the rows and run the timer. The rules live in
// TimerProgramming; this window shows them and passes the clicks on.

#include "timers/timer_programming.h"
#include "widgets/window_life.h"

#include <QTimer>
#include <QWidget>
#include <array>

class AppContext;
class QLabel;
class QPushButton;
class SpinArrows;

class RxTimer : public QWidget {
    Q_OBJECT
public:
    explicit RxTimer(AppContext& ctx, QWidget* parent = nullptr);

    // Opening: the selection from the clock (and from the receiver unless
    // NoRx is on), no fixed rows, Clock1 running.
    void openWindow();

    timers::TimerProgramming& programming() { return p_; }

    // The clock timer Clock1 (1000 ms) and the run timer tmr_Test (5000
    // ms), with their ticks; tests call the ticks.
    QTimer& clock1() { return Clock1; }
    QTimer& runTimer() { return tmr_Test; }
    void Clock1Tick();
    void RunTick();

    QString utcText() const { return utcText_; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void buildSelectionPanel(class QGridLayout* grid);
    void buildRows(class QGridLayout* grid);
    void spinPressed(timers::SpinGroup group, int index, bool up);
    void takeUtc();
    void takeRx();
    void fix(int n);
    void clr(int n);
    void clearAll();
    void cancel();
    void timerOn();
    void timerOff();
    // Shows the selection, the rows, the buttons and the caption as the
    // state holds them; stops the run timer when the run has ended.
    void showSelection();
    void showRow(int n);
    void syncState();

    AppContext& ctx_;
    WindowLife life_{this};
    timers::TimerProgramming p_;
    QTimer Clock1;
    QTimer tmr_Test;
    QString localText_;
    QString utcText_;

    struct Labels {
        std::array<QLabel*, 3> date{};
        std::array<QLabel*, 3> time{};
        std::array<QLabel*, 5> stat{};
        std::array<QLabel*, 8> freq{};
    };
    Labels selection_;
    std::array<Labels, timers::EventRows + 1> rows_;           // [1..5]
    std::array<QPushButton*, timers::EventRows + 1> fix_{};    // Fix n: cmd_FxCr<n>(0)
    std::array<QPushButton*, timers::EventRows + 1> clr_{};    // Clr n: cmd_FxCr<n>(1)
    QPushButton* cmd_Utc = nullptr;
    QPushButton* cmd_Rx = nullptr;
    QPushButton* cmd_TimerOn = nullptr;
    QPushButton* cmd_TimerOff = nullptr;
    QPushButton* cmd_CrAll = nullptr;
    QPushButton* cmd_Cancel = nullptr;
};

// The opener of the menu entry "Timers" / "Programming": opens the window
// or brings the open one to the front.
void openRxTimerWindow(AppContext& ctx, QWidget* mainWindow);
