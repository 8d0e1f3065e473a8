#pragma once
// The start-up window welcome2: a picture of the receiver with the click
// areas go, setup, about, exit and the receiver itself (power on and off).

#include <QWidget>

struct AppShell;
class QLabel;

class Welcome2Window : public QWidget {
    Q_OBJECT
public:
    explicit Welcome2Window(AppShell& shell, QWidget* parent = nullptr);

    bool receiverSwitchedOn() const { return switchedOn_; }

signals:
    // "go": the start-up window has closed; the main window opens now.
    void goRequested();

protected:
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void go();
    void setup();
    void exitProgram();
    void toggleReceiver();
    void showStatus(const QString& text);

    AppShell& shell_;
    bool switchedOn_ = false;
    bool leaving_ = false;
    qreal scale_ = 1.0;  // the picture's scale on a small screen
    QLabel* lblAr7030_;
    QLabel* status_;
    QWidget* go_ = nullptr;  // has the keyboard first: Enter opens the panel
};
