#pragma once
// The S-meter on the main window: a bar from S0 to S9+60 and the reading
// as text ("S7", "S9+12"), greyed while the reading is old (the receiver
// stopped answering), empty before the first reading or when the meter is
// switched off in SetUp.

#include <QWidget>

class QLabel;
class QProgressBar;
class SignalMeter;

class SMeterView : public QWidget {
    Q_OBJECT
public:
    // Bar units: tenths of an S-unit, S9+60 at the top.
    static constexpr int BarTop = 190;

    explicit SMeterView(SignalMeter& meter, QWidget* parent = nullptr);
    void showReading();

private:
    SignalMeter& meter_;
    QProgressBar* bar_ = nullptr;
    QLabel* text_ = nullptr;
};
