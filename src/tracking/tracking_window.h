#pragma once
// The tracking window "tracking": the stations of a tracking file near the
// receiver's frequency, on 27 fixed-pitch lines in seven pages. The user
// tunes from the window (Mouse) or by hand while the window follows the
// receiver (Dial). Search, list and line texts come from the tracking core;
// the window reads the receiver, tunes it and paints. Its loops serve the
// event queue, so Exit hides the window and the last running handler
// finishes the exit and deletes it.

#include <QAbstractSpinBox>
#include <QPointer>
#include <QWidget>
#include <array>

class AppContext;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;

// A spin button without a value: up and down are events.
class TrackingSpin : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit TrackingSpin(QWidget* parent = nullptr);
    void stepBy(int steps) override;

signals:
    void stepped(int direction);  // +1 up, -1 down

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};

class TrackingWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int CaptionIntervalMs = 6000;
    enum Mode { Mouse = 0, Dial = 1 };

    TrackingWindow(AppContext& ctx, QWidget* parent = nullptr);
    ~TrackingWindow() override;

    // Opening: Mouse mode, spin button and option groups disabled, top left.
    void openWindow();
    bool isClosed() const { return closed_; }
    Mode mode() const { return mode_; }

    // Handlers.
    void captionTick();
    void loadFile();
    void LoadTrackingFile(const QString& folder, const QString& name);
    void spinStep(int direction);
    void enterFrequency();
    void chooseMouse();
    void chooseDial();
    void rebuild();
    void showPage(int page);
    void exitWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // Counts this window's handlers and receiver actions on the stack; the
    // last one to end finishes a pending exit.
    class Running {
    public:
        explicit Running(TrackingWindow* w);
        ~Running();
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

    private:
        QPointer<TrackingWindow> w_;
    };

    // Reads the receiver's frequency (once it is free) and shows the list
    // around it.
    void readAndSearch();
    // Takes a frequency text as the box shows it.
    void takeFrequency(const QString& text);
    // Inside a receiver action: tunes, reads back and shows the list.
    void tuneAndShow(double target);
    void showFrequencyText();
    void searchAndShow();
    void buildList();
    void clearLines();
    void setLine(int i, const QString& text, unsigned rgb);
    void setOptionsEnabled(bool on);
    void setStepControlsVisible(bool on);
    void follow();
    // Dial's loop, once the receiver is free for it.
    void dialRun();
    void finishExit();

    AppContext& ctx_;
    QPushButton* load_ = nullptr;
    QProgressBar* progress_ = nullptr;  // records read while a file loads
    QPushButton* exit_ = nullptr;
    QLabel* crLabel_ = nullptr;
    QLineEdit* cr_ = nullptr;
    QLabel* fsLabel_ = nullptr;
    QLineEdit* fs_ = nullptr;
    QLabel* arfLabel_ = nullptr;
    QLineEdit* arf_ = nullptr;
    TrackingSpin* spin_ = nullptr;
    std::array<QPushButton*, 7> show_{};
    QGroupBox* modi_ = nullptr;
    QGroupBox* hial_ = nullptr;
    QGroupBox* ladi_ = nullptr;
    std::array<QRadioButton*, 2> optModi_{};
    std::array<QRadioButton*, 2> optHial_{};
    std::array<QRadioButton*, 3> optLadi_{};
    std::array<QLabel*, 27> lines_{};
    QTimer* trackutc_ = nullptr;

    QString activeCaption_;
    QString frequencyText_;
    Mode mode_ = Mouse;
    bool stopFollowing_ = true;
    bool following_ = false;
    bool closed_ = false;
    bool exitPending_ = false;
    int running_ = 0;
};

// The menu's opener: shows the window, or brings the open one forward.
void openTrackingWindow(AppContext& ctx, QWidget* mainWindow);
