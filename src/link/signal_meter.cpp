#include "link/signal_meter.h"

#include "link/conversions.h"
#include "link/receiver.h"

SignalMeter::SignalMeter(Receiver& rx, QObject* parent) : QObject(parent), rx_(rx) {
    timer_.setObjectName(QStringLiteral("tmr_smeter"));
    timer_.setInterval(IntervalMs);
    connect(&timer_, &QTimer::timeout, this, &SignalMeter::tick);
}

void SignalMeter::setOn(bool on) {
    if (on_ == on) return;
    on_ = on;
    if (!on) {
        timer_.stop();
        hasReading_ = false;
        stale_ = false;
        pause_ = 0;
    }
    emit changed();
}

void SignalMeter::start() {
    if (on_) timer_.start();
}

void SignalMeter::stop() { timer_.stop(); }

QString SignalMeter::text() const { return hasReading_ ? conv::sMeterText(level_) : QString(); }

void SignalMeter::tick() {
    if (!on_) return;
    if (pause_ > 0) {
        --pause_;
        return;
    }
    ReceiverGate& gate = rx_.link().gate();
    // A long operation's steps have the receiver; the meter waits for its end.
    if (gate.operationUnderWay()) return;
    GateAction a = gate::deferred(QStringLiteral("S-meter"), QStringLiteral("s-meter"));
    a.owner = this;
    // The meter shows a silent receiver itself (greyed); the status line
    // hears it from the listener's own actions.
    a.reportSilence = false;
    ++asked_;
    gate.run(a, [this] { read(); });
}

void SignalMeter::read() {
    // Switched off or a long operation began while this reading waited.
    if (!on_ || rx_.link().gate().operationUnderWay()) return;
    float level = 0;
    try {
        level = rx_.ReadSignalLevel();
    } catch (const ReceiverSilent&) {
        // Whether it ran at once or waited for the gate: the reading is old.
        stale_ = true;
        pause_ = PauseAfterSilence;
        emit changed();
        return;
    }
    const bool wasStale = stale_ || rx_.panel().stale();
    level_ = level;
    hasReading_ = true;
    stale_ = false;
    emit changed();
    if (wasStale && onAnswerAgain) onAnswerAgain();
}
