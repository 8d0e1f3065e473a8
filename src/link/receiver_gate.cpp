#include "link/receiver_gate.h"

#include "link/receiver_link.h"

#include <QTimer>

namespace gate {

GateAction deferred(const QString& title, const QString& key) {
    GateAction a;
    a.title = title;
    a.key = key;
    a.whileOperation = WhileOperation::Run;
    return a;
}

GateAction command(const QString& title, const QString& key) {
    GateAction a = deferred(title, key);
    a.whileOperation = WhileOperation::Refuse;
    return a;
}

GateAction longOperation(const QString& title, const QString& key) {
    GateAction a = command(title, key);
    a.longOperation = true;
    return a;
}

}  // namespace gate

QString receiverBusyText(const QString& refused, const QString& busyWith) {
    const QString what = refused.isEmpty() ? QStringLiteral("Not done") : refused + QStringLiteral(" not done");
    if (busyWith.isEmpty()) return what + QStringLiteral(": the receiver is busy.");
    return what + QStringLiteral(": the receiver is busy with ") + busyWith + QStringLiteral(".");
}

ReceiverGate::ReceiverGate(ReceiverLink& link, QObject* parent) : QObject(parent), link_(link) {}

ReceiverGate::~ReceiverGate() {
    // Whoever waits for an answer hears that the action will not run.
    std::deque<Waiting> left;
    left.swap(queue_);
    for (Waiting& w : left)
        if (w.done) w.done(GateOutcome{GateOutcome::Refused, receiverBusyText(w.action.title, QString())});
}

QString ReceiverGate::busyWith() const {
    if (!operations_.empty()) return operations_.back();
    return holder_;
}

ReceiverGate::Hold::Hold(ReceiverGate& g, const QString& title) : g_(g), previous_(g.holder_) {
    if (g_.holdDepth_++ == 0 || !title.isEmpty()) g_.holder_ = title;
}

ReceiverGate::Hold::~Hold() {
    g_.holder_ = previous_;
    if (--g_.holdDepth_ == 0) g_.released();
}

void ReceiverGate::released() {
    if (!queue_.empty()) postDrain();
}

QString ReceiverGate::refusal(const GateAction& action) const {
    if (action.whileOperation == WhileOperation::Refuse && operationUnderWay())
        return receiverBusyText(action.title, operations_.back());
    // A long operation that gives way to others, started inside another
    // one (Dial included), would run nested in that one's wait and freeze it
    // until its own end. (The timer run's tick is made to run between the
    // steps of any operation, so that a due event is not missed.)
    if (action.longOperation && action.whileOperation == WhileOperation::Refuse && anyOperationUnderWay())
        return receiverBusyText(action.title, allOperations_.back());
    return QString();
}

GateOutcome ReceiverGate::refuse(const GateAction& action, const QString& text) {
    if (action.tell) action.tell(text);
    else emit busyNotice(text);
    return GateOutcome{GateOutcome::Refused, text};
}

GateOutcome ReceiverGate::runNow(const GateAction& action, const Work& work) {
    try {
        if (action.longOperation) {
            // Not held: each step of the operation holds the gate itself.
            if (action.exclusive) operations_.push_back(action.title);
            allOperations_.push_back(action.title);
            struct Leave {
                std::deque<QString>& ops;
                std::deque<QString>& all;
                bool pushed;
                ~Leave() {
                    if (pushed) ops.pop_back();
                    all.pop_back();
                }
            } leave{operations_, allOperations_, action.exclusive};
            work();
        } else {
            Hold hold(*this, action.title);
            work();
            // A stray byte right behind the last answer makes the action's
            // readings untrustworthy: it fails here, while it still holds.
            link_.confirmQuiet();
        }
        return GateOutcome{GateOutcome::Done, QString()};
    } catch (const ReceiverSilent&) {
        // Silent, or garbled (ReceiverGarbled): the link keeps which.
        const QString message = link_.faultMessage();
        if (action.reportSilence) {
            link_.reportSilent(QString());
            if (action.tell) action.tell(message);
        }
        return GateOutcome{GateOutcome::Silent, message};
    }
}

void ReceiverGate::endStep() { link_.confirmQuiet(); }

void ReceiverGate::enqueue(Waiting w) {
    if (!w.action.key.isEmpty()) {
        for (Waiting& q : queue_) {
            if (q.action.key != w.action.key) continue;
            // The later request joins the waiting one: its work (the
            // listener's latest choice) in the waiting one's place. A caller
            // waiting for the earlier one hears the joined outcome too.
            Done first = std::move(q.done);
            Done second = std::move(w.done);
            q.action = std::move(w.action);
            q.work = std::move(w.work);
            q.hadOwner = w.hadOwner;
            if (first && second) q.done = [first, second](const GateOutcome& o) {
                first(o);
                second(o);
            };
            else q.done = first ? std::move(first) : std::move(second);
            return;
        }
    }
    queue_.push_back(std::move(w));
    if (!held()) postDrain();
}

GateOutcome ReceiverGate::run(const GateAction& action, Work work) {
    if (const QString no = refusal(action); !no.isEmpty()) return refuse(action, no);
    if (!held() && queue_.empty()) return runNow(action, work);
    // Behind the holder, or behind what already waits: never nested inside
    // the holder's wait, never ahead of an earlier request.
    enqueue(Waiting{action, std::move(work), Done(), !action.owner.isNull()});
    return GateOutcome{GateOutcome::Deferred, QString()};
}

GateOutcome ReceiverGate::runOrRefuse(const GateAction& action, const Work& work) {
    QString no = refusal(action);
    if (no.isEmpty() && held()) no = receiverBusyText(action.title, busyWith());
    if (!no.isEmpty()) return refuse(action, no);
    return runNow(action, work);
}

void ReceiverGate::submit(const GateAction& action, Work work, Done done) {
    // Always through the queue, so the caller is never re-entered from
    // inside this call.
    queue_.push_back(Waiting{action, std::move(work), std::move(done), !action.owner.isNull()});
    if (!held()) postDrain();
}

void ReceiverGate::postDrain() {
    if (drainPosted_) return;
    drainPosted_ = true;
    QTimer::singleShot(0, this, [this] {
        drainPosted_ = false;
        if (held()) return;  // the next release posts again
        drainOne();
        if (!held() && !queue_.empty()) postDrain();
    });
}

void ReceiverGate::drainOne() {
    if (queue_.empty() || held()) return;
    Waiting w = std::move(queue_.front());
    queue_.pop_front();
    GateOutcome outcome;
    if (w.hadOwner && w.action.owner.isNull()) {
        outcome = GateOutcome{GateOutcome::Refused, QString()};
    } else if (const QString no = refusal(w.action); !no.isEmpty()) {
        // A long operation began while it waited.
        outcome = refuse(w.action, no);
    } else {
        outcome = runNow(w.action, w.work);
    }
    if (w.done) w.done(outcome);
}

void ReceiverGate::runWaiting() {
    // Only what waits now: an action that queues more while it runs waits
    // for the next free moment.
    for (int n = int(queue_.size()); n > 0 && !held() && !queue_.empty(); --n) drainOne();
}
