#pragma once
// The timer editor's state and rules: the selection, the five event rows
// fixed in order, the checks against the clock and against the previous
// event, the states of the row buttons, and the timer run that programs
// each fixed event into the receiver in the minute before its start.

#include "timers/timer_event.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <functional>

class Prompter;
class Receiver;

namespace timers {

inline constexpr int EventRows = 5;

// Which buttons of the editor are enabled.
struct EditorButtons {
    std::array<bool, EventRows + 1> fix{};  // [1..5]
    std::array<bool, EventRows + 1> clr{};  // [1..5]
    bool timerOn = false;
    bool timerOff = false;
    bool clearAll = false;
    bool cancel = false;
};

// The captions of the window while a run goes on.
QString runCaption(int blinkState);
inline const char* EditorCaption = "Timer Programming";
inline const char* TimerOnCaption = "  Timer is ON          ";

class TimerProgramming {
public:
    // Values of the selection panel.
    TimerEvent Selection;
    // Rows 1..5 (index 0 unused); a cleared row has all fields 0.
    std::array<TimerEvent, EventRows + 1> EventTable{};
    std::array<bool, EventRows + 1> RowFixed{};

    // The run.
    int CurrentEvent = 1;
    int BlinkState = 0;

    // Opening the editor: no fixed rows, the selection's start from the
    // UTC clock, duration 10 and the settings the receiver is not asked
    // for (the window reads them when NoRx is off).
    void open(const QDateTime& localNow, double ltUtc);

    // "UTC": the selection's start from the PC clock in UTC, to the minute.
    void takeUtc(const QDateTime& localNow, double ltUtc);

    // The number of fixed rows k (rows are fixed in order).
    int fixedCount() const;

    // True when the selection starts too late (now, in UTC, is not before
    // its start); shows the message of kind 1 (fixing row 1) or kind 2
    // (starting the timer).
    bool CheckNotLate(int kind, const QDateTime& localNow, double ltUtc, Prompter& prompter) const;
    // True when the selection starts before row n-1 (n = 2..5) ends; shows
    // the message.
    bool CheckNoOverlap(int n, Prompter& prompter) const;

    // Fix n: the check for the row, then the selection into row n. Returns
    // whether the row was fixed.
    bool Fix(int n, const QDateTime& localNow, double ltUtc, Prompter& prompter);
    // Clr n: the row cleared and no longer fixed.
    void Clr(int n);
    // "Clear All" with its question; true when the rows were cleared.
    bool ClearAll(Prompter& prompter);
    // "Cancel": with row 1 fixed, "Clear All" first. True when the window
    // may close.
    bool Cancel(Prompter& prompter);

    EditorButtons buttons() const;

    // --- the run ---
    bool running() const { return running_; }
    // A tick's event programming is under way.
    bool programming() const { return programming_; }
    // The window caption for the state.
    QString caption() const { return caption_; }

    // "Timer On": the kind 2 check on the selection, row 1 fixed, then the
    // run starts (CurrentEvent 1). Returns whether it started; the caller
    // switches the receiver off and starts the run timer.
    bool TimerOn(const QDateTime& localNow, double ltUtc, Prompter& prompter);
    // "Timer Off" with its question; true when the run ended.
    bool TimerOff(Prompter& prompter);
    // Back to editing with the rows as they are.
    void EndTimerRun();
    // The window closed: the run ends without a word.
    void closeSilently();

    // The row CurrentEvent is due: its start key is at most the UTC minute
    // plus one minute.
    bool isDue(const QDateTime& localNow, double ltUtc) const;

    // What a run-timer tick needs from the window.
    struct TickHooks {
        const std::function<QDateTime()> now;    // the PC's local time
        const std::function<QString()> utcText;  // the window's UTC text "hh:mm:ss"
        const std::function<bool()> closed;      // the window was closed
        const std::function<void()> changed;     // caption or buttons changed
    };
    enum class TickResult { Skipped, NotDue, Programmed, Ended };
    // One tick of the run timer: the blinking caption, the due test, and
    // for a due event ProgramEvent and the next row (or the end of the run
    // with the "ready" message). A tick while the previous one still works
    // does nothing. ReceiverSilent passes through; the run goes on.
    TickResult tick(Receiver& rx, double ltUtc, Prompter& prompter, const TickHooks& hooks);

private:
    bool running_ = false;
    bool programming_ = false;
    int runNumber_ = 0;
    QString caption_ = QString::fromLatin1(EditorCaption);
};

// Programs one event into the receiver: power on, six seconds, filter,
// mode, RF gain, AGC, passband shift, frequency, status refresh, the clock
// to UTC, the timer start time, the duration (page 0 and page 1), the two
// timer switches, power off. stop() is asked once the receiver has had its
// six seconds to start; when it says so nothing more is sent. From the
// filter to the power-off the bytes go as one piece.
void ProgramEvent(Receiver& rx, const TimerEvent& e, const std::function<QString()>& utcText,
                  const std::function<bool()>& stop = {});

// The bytes of ProgramEvent from the clock setting on, for an event and a
// UTC text.
QByteArray timerRegisterBytes(const TimerEvent& e, const QString& utcText);

// Reads the receiver's settings and frequency into an event ("RX").
// Throws ReceiverSilent.
void readReceiverSettings(Receiver& rx, TimerEvent& e);

}  // namespace timers
