#include "timers/timer_programming.h"

#include "common/numtext.h"
#include "common/prompter.h"
#include "link/conversions.h"
#include "link/receiver.h"
#include "timers/rx_clock.h"

namespace timers {

namespace {

const char* const ConflictInTime = "Conflict in Time";

QString repeated(const char* pair, int n) { return QString::fromLatin1(pair).repeated(n); }

bool validRow(int n) { return n >= 1 && n <= EventRows; }

// Clears a flag when the scope ends, also when the receiver goes silent.
struct FlagScope {
    bool& flag;
    explicit FlagScope(bool& f) : flag(f) { flag = true; }
    ~FlagScope() { flag = false; }
};

}  // namespace

QString runCaption(int blinkState) {
    if (blinkState == 1) return QStringLiteral("  Timer is ON, be patient  ") + repeated("<=", 30);
    return QStringLiteral("  ") + repeated("=>", 30) + QStringLiteral("  Timer is ON, be patient");
}

void TimerProgramming::open(const QDateTime& localNow, double ltUtc) {
    Selection = TimerEvent{};
    takeUtc(localNow, ltUtc);
    Selection.Duration = 10;
    setDefaultSettings(Selection);
    EventTable.fill(TimerEvent{});
    RowFixed.fill(false);
    CurrentEvent = 1;
    BlinkState = 0;
    running_ = false;
    caption_ = QString::fromLatin1(EditorCaption);
}

void TimerProgramming::takeUtc(const QDateTime& localNow, double ltUtc) {
    setStartFromUtc(Selection, utcMinute(localNow, ltUtc));
}

int TimerProgramming::fixedCount() const {
    int k = 0;
    while (k < EventRows && RowFixed[k + 1]) ++k;
    return k;
}

bool TimerProgramming::CheckNotLate(int kind, const QDateTime& localNow, double ltUtc, Prompter& prompter) const {
    const qint64 now = instantOf(utcMinute(localNow, ltUtc));
    if (now < startInstant(Selection)) return false;
    const QString text = kind == 1 ? QStringLiteral("You are trying to program\n"
                                                    "a past or running event.\n"
                                                    "Sorry, you are too late ! !")
                                   : QStringLiteral("You are trying to start the timer for\n"
                                                    "a programmed event that already\n"
                                                    "has started or that already has past. \n"
                                                    "Sorry, you are too late ! !");
    prompter.tell(QString::fromLatin1(ConflictInTime), text, PromptIcon::Warning);
    return true;
}

bool TimerProgramming::CheckNoOverlap(int n, Prompter& prompter) const {
    if (n < 2 || n > EventRows) return false;
    const TimerEvent& previous = EventTable[n - 1];
    const qint64 previousEnd = startInstant(previous) + previous.Duration;
    if (previousEnd < startInstant(Selection)) return false;
    prompter.tell(QStringLiteral("Conflict of events"),
                  QStringLiteral("New event starts before\nthe previous one ends"), PromptIcon::Warning);
    return true;
}

bool TimerProgramming::Fix(int n, const QDateTime& localNow, double ltUtc, Prompter& prompter) {
    // Rows are fixed in order: the last fixed row again, or the one after it.
    const int k = fixedCount();
    if (running_ || !validRow(n) || (n != k && n != k + 1)) return false;
    if (n == 1 ? CheckNotLate(1, localNow, ltUtc, prompter) : CheckNoOverlap(n, prompter)) return false;
    EventTable[n] = Selection;
    RowFixed[n] = true;
    return true;
}

void TimerProgramming::Clr(int n) {
    if (!validRow(n)) return;
    EventTable[n] = TimerEvent{};
    RowFixed[n] = false;
}

bool TimerProgramming::ClearAll(Prompter& prompter) {
    if (!prompter.confirm(QString::fromLatin1(EditorCaption),
                          QStringLiteral("You really want to clear/cancel\nall Timer Programming")))
        return false;
    for (int n = 1; n <= EventRows; ++n) Clr(n);
    return true;
}

bool TimerProgramming::Cancel(Prompter& prompter) {
    if (RowFixed[1]) ClearAll(prompter);
    return !RowFixed[1];
}

EditorButtons TimerProgramming::buttons() const {
    EditorButtons b;
    if (running_) {
        b.timerOff = true;
        return b;
    }
    const int k = fixedCount();
    if (k >= 1) {
        b.fix[k] = true;
        b.clr[k] = true;
    }
    if (k < EventRows) b.fix[k + 1] = true;
    // An event still being programmed by a run that was switched off keeps
    // "Timer On" back until it is done, so two runs never mix their bytes.
    b.timerOn = k >= 1 && !programming_;
    b.clearAll = k >= 1;
    b.cancel = true;
    return b;
}

bool TimerProgramming::TimerOn(const QDateTime& localNow, double ltUtc, Prompter& prompter) {
    if (running_ || programming_) return false;
    if (CheckNotLate(2, localNow, ltUtc, prompter)) return false;
    if (!RowFixed[1]) return false;
    caption_ = QString::fromLatin1(TimerOnCaption);
    running_ = true;
    ++runNumber_;
    CurrentEvent = 1;
    return true;
}

bool TimerProgramming::TimerOff(Prompter& prompter) {
    if (!running_) return false;
    if (!prompter.confirm(QStringLiteral("Timer programming"),
                          QStringLiteral("You are sure you want to\ninterrupt timer programming")))
        return false;
    // The answer may come after the run ended by itself.
    if (running_) EndTimerRun();
    return true;
}

void TimerProgramming::EndTimerRun() {
    caption_ = QString::fromLatin1(EditorCaption);
    running_ = false;
}

void TimerProgramming::closeSilently() { running_ = false; }

bool TimerProgramming::isDue(const QDateTime& localNow, double ltUtc) const {
    if (CurrentEvent < 1 || CurrentEvent > EventRows) return false;
    const double now = keyOf(utcMinute(localNow, ltUtc).addSecs(60));
    return startKey(EventTable[CurrentEvent]) <= now;
}

TimerProgramming::TickResult TimerProgramming::tick(Receiver& rx, double ltUtc, Prompter& prompter,
                                                    const TickHooks& hooks) {
    if (!running_ || programming_) return TickResult::Skipped;
    BlinkState = 1 - BlinkState;
    caption_ = runCaption(BlinkState);
    if (hooks.changed) hooks.changed();
    if (!isDue(hooks.now(), ltUtc)) return TickResult::NotDue;

    const int run = runNumber_;
    const TimerEvent event = EventTable[CurrentEvent];
    {
        FlagScope busy(programming_);
        ProgramEvent(rx, event, hooks.utcText, hooks.closed);
    }
    const bool closed = hooks.closed && hooks.closed();
    // "Timer Off" (or the close box) during the programming ended the run:
    // the event was programmed to its end and nothing follows.
    if (closed || !running_ || run != runNumber_) {
        if (!closed && hooks.changed) hooks.changed();
        return TickResult::Programmed;
    }
    if (CurrentEvent < EventRows && RowFixed[CurrentEvent + 1]) {
        ++CurrentEvent;
        if (hooks.changed) hooks.changed();
        return TickResult::Programmed;
    }
    EndTimerRun();
    if (hooks.changed) hooks.changed();
    prompter.tell(QStringLiteral("Timer Programmimg"),
                  QStringLiteral("PC timer programming ready.\n"
                                 "Possibly your AR7030 timer \n"
                                 "programming still activated."),
                  PromptIcon::None);
    return TickResult::Ended;
}

QByteArray timerRegisterBytes(const TimerEvent& e, const QString& utcText) {
    // The receiver's clock to UTC.
    QByteArray out = setClockBytes(utcText);
    // Timer start time: seconds 00, minutes, hours (page 1, 0x0A..0x0C).
    out += ReceiverLink::selectPageBytes(1) + ReceiverLink::addressBytes(0x0A);
    out += bcdPairBytes(0) + bcdPairBytes(e.Minute) + bcdPairBytes(e.Hour) + char(0x24);
    // The duration in minutes, a plain byte: page 0 0x11 and page 1 0x0E.
    const QByteArray duration = ReceiverLink::writePairBytes(e.Duration & 0xFF);
    out += ReceiverLink::selectPageBytes(0) + ReceiverLink::addressBytes(0x11) + duration;
    out += ReceiverLink::selectPageBytes(1) + ReceiverLink::addressBytes(0x0E) + duration + char(0x24);
    // The two timer switches: page 1 0x00 = 04, 0x08 = 90.
    out += ReceiverLink::addressBytes(0x00) + ReceiverLink::writePairBytes(0x04) + char(0x24);
    out += ReceiverLink::addressBytes(0x08) + ReceiverLink::writePairBytes(0x90) + char(0x24);
    return out;
}

void ProgramEvent(Receiver& rx, const TimerEvent& e, const std::function<QString()>& utcText,
                  const std::function<bool()>& stop) {
    auto stopped = [&] { return stop && stop(); };
    // Two steps through the receiver gate; the six seconds the receiver
    // takes to start hold nothing. The event's settings, the timer's
    // registers and the power-off are one step: the receiver powers off
    // (and its timer later starts it) with the event's settings, so nothing
    // waiting meanwhile (a network client's tune, a refresh) may run
    // between them.
    ReceiverGate& gate = rx.link().gate();
    gate.step([&] { rx.PowerOn(); });
    rx.link().Delay(6000);
    if (stopped()) return;
    gate.step([&] {
        rx.SetFilter(e.Filter);
        rx.SetMode(e.Mode);  // ends with a status refresh, which waits
        rx.SetRfGain(e.RfGain);
        rx.SetAgcSpeed(e.Agc);
        rx.SetPbs(float(e.Pbs * conv::ShiftStepKHz));
        rx.TuneTo(frequencyKHz(e));
        rx.RefreshStatus();
        rx.link().send(timerRegisterBytes(e, utcText ? utcText() : QString()));
        rx.PowerOff();
    });
}

void readReceiverSettings(Receiver& rx, TimerEvent& e) {
    e.RfGain = qint16(rx.ReadRfGain());
    e.Filter = qint16(rx.ReadFilter());
    e.Mode = qint16(rx.ReadMode());
    e.Agc = qint16(rx.ReadAgcSpeed());
    e.Pbs = qint16(rx.ReadPbs());
    setDigitsFromKHz(e, numtext::shownKHz(rx.ReadFrequency()));
}

}  // namespace timers
