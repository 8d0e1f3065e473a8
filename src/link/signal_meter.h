#pragma once
// The live S-meter: the signal level read about twice a second, the
// reading listeners look at first. Each reading is one deferred action on
// the receiver gate with the key "s-meter": asked while the receiver is
// busy it waits for the gate and joins a reading that already waits, so
// readings never nest, never pile up and are never refused. While a long
// operation runs (a sweep, Fetch All, the propagation monitor) no reading
// is asked at all: the operation's steps come first.
//
// A reading the receiver does not answer marks the meter stale (the last
// level stays, greyed) and the next one is asked only after a pause, so a
// silent receiver does not hold the gate every half second. The first good
// reading after that asks for a status refresh (onAnswerAgain), since the
// whole panel was marked stale too.

#include <QObject>
#include <QTimer>
#include <functional>

class Receiver;

class SignalMeter : public QObject {
    Q_OBJECT
public:
    static constexpr int IntervalMs = 500;
    // Readings skipped after one the receiver did not answer (about 5 s).
    static constexpr int PauseAfterSilence = 10;

    explicit SignalMeter(Receiver& rx, QObject* parent = nullptr);

    // Switched off, the meter asks nothing and shows nothing.
    void setOn(bool on);
    bool on() const { return on_; }
    // Starts and stops the half-second timer (only while on).
    void start();
    void stop();
    bool running() const { return timer_.isActive(); }
    QTimer& timer() { return timer_; }

    // One tick of the timer: asks the gate for one reading, unless a long
    // operation runs or the pause after a silent reading lasts.
    void tick();

    // Whether a reading was taken since the meter was switched on.
    bool hasReading() const { return hasReading_; }
    float level() const { return level_; }  // S-units
    // "S7", "S9+12"; empty before the first reading.
    QString text() const;
    // The last reading went unanswered: what shows is old.
    bool stale() const { return stale_; }
    // How many readings were asked of the gate (benchmarks and tests).
    int asked() const { return asked_; }

    // Called after the first good reading that follows a silent one.
    std::function<void()> onAnswerAgain;

signals:
    void changed();

private:
    void read();

    Receiver& rx_;
    QTimer timer_;
    bool on_ = true;
    bool hasReading_ = false;
    bool stale_ = false;
    float level_ = 0;
    int pause_ = 0;
    int asked_ = 0;
};
