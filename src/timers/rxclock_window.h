#pragma once
// The window RxClock, "Set RX Clock": the PC clock as local time and UTC,
// the receiver's clock on request, and setting it to UTC or local time.

#include "widgets/window_life.h"

#include <QTimer>
#include <QWidget>

class AppContext;
class QLabel;
class QPushButton;

class RxClock : public QWidget {
    Q_OBJECT
public:
    explicit RxClock(AppContext& ctx, QWidget* parent = nullptr);

    // The clock timer Clock1 (1000 ms) and its tick; tests call the tick.
    QTimer& clock1() { return Clock1; }
    void Clock1Tick();

    QString localText() const { return localText_; }
    QString utcText() const { return utcText_; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void GetRxClock();
    void SetRxClockTo(QPushButton* button, const QString& text);

    AppContext& ctx_;
    WindowLife life_{this};
    QTimer Clock1;
    QString localText_;  // "hh:mm:ss", empty until the first tick
    QString utcText_;
    QLabel* lbl_LT;
    QLabel* lbl_UTC;
    QLabel* lbl_RxCl;
    QPushButton* cmd_GetRxCl;
    QPushButton* cmd_SetRxUTC;
    QPushButton* cmd_SetRxLT;
};

// The opener of the menu entry "Timers" / "Set RX Clock": opens the window
// or brings the open one to the front.
void openRxClockWindow(AppContext& ctx, QWidget* mainWindow);
