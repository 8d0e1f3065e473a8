#pragma once
// The receiver gate: one receiver action at a time.
//
// One thread runs everything, and ReadByte, Delay and the long loops serve
// the event queue while they wait, so a key, a click, a tick, a restored
// window or a network request can arrive in the middle of a receiver
// operation. The gate is the one way an action that sends bytes runs:
//
// - An action runs whole while it holds the gate; no other action's bytes
//   go out in the middle of it.
// - An action asked for while the gate is held is deferred: it waits in
//   the gate's queue and runs from the event loop once the gate is free,
//   never nested inside the holder's ReadByte or Delay. A request whose key
//   matches a waiting action joins it (the later request's work replaces
//   the earlier one's, keeping its place in the queue).
// - A long operation (a sweep, Fetch All, the propagation monitor, ...)
//   does not hold the gate for its whole run: each of its steps holds it
//   (step()), and between two steps whatever waits runs first. While it is
//   under way, actions that would change what it works on (a pick that
//   tunes, another long operation) are refused with a short notice instead
//   of running later as a surprise. Two such long operations never nest:
//   one asked for while another is under way (even one that lets commands
//   work beside it, as Dial does) is refused and told.
//
// Entries:
//   guardReceiver(link, action, work)       synchronous (receiver_link.h)
//   ReceiverGate::run(action, work)         the same, on the gate
//   ReceiverGate::submit(action, work, done) asynchronous, for callers that
//                                           cannot wait (the network server)
//   ReceiverGate::step(work)                one step of a long operation

#include <QObject>
#include <QPointer>
#include <QString>
#include <deque>
#include <functional>

class ReceiverLink;

// What became of an action asked of the gate.
struct GateOutcome {
    enum Status {
        Done,      // it ran to its end
        Silent,    // it ran and was cut short: the receiver did not answer, or
                   // garbled an answer (notice holds the message)
        Deferred,  // it waits in the queue and runs when the gate is free
        Refused,   // it will not run; notice says why
    };
    Status status = Done;
    QString notice;

    // True when the action ran and the receiver answered throughout: the
    // old guardReceiver's "answered".
    operator bool() const { return status == Done; }
    bool ran() const { return status == Done || status == Silent; }
};

// How an action behaves while a long operation is under way.
enum class WhileOperation {
    Run,     // runs between the operation's steps (a refresh, a clock tick)
    Refuse,  // refused with a notice (a pick that tunes, another long operation)
};

// One action asked of the gate: what it is called, how it waits, and where
// a refusal is told. The work itself is passed beside it.
struct GateAction {
    // The listener's name for it ("Update", "Fetch All"): notices name the
    // action refused and the one that holds the receiver.
    QString title;
    // A request with the same non-empty key as a waiting action joins it
    // (F5 twice runs one refresh). An empty key never joins: every network
    // request runs on its own.
    QString key;
    WhileOperation whileOperation = WhileOperation::Run;
    // A long operation: running it counts as an operation under way, and
    // its work holds the gate only inside its steps (step()).
    bool longOperation = false;
    // A long operation that others may work beside (the tracking window's
    // Dial following the receiver's dial): commands run between its steps
    // instead of being refused. Another long operation is still refused.
    bool exclusive = true;
    // A waiting action whose owner is gone (its window destroyed) is
    // dropped instead of run.
    QPointer<QObject> owner;
    // Where a refusal or a silent receiver is told: a short notice in the
    // window the listener looks at. Empty: the gate's busyNotice signal for
    // a refusal (the main window shows it in its status line).
    std::function<void(const QString&)> tell;
    // A silent receiver is reported through the link's receiverSilent (the
    // main window's status line) and told through tell. A network request
    // answers its client instead.
    bool reportSilence = true;
};

// The gate actions most entries use.
namespace gate {
// Runs later when the receiver is busy, also between the steps of a long
// operation: refreshes, clock and timer ticks, window-show refreshes.
GateAction deferred(const QString& title, const QString& key = QString());
// A listener's command that changes the receiver (a pick, a tune, a recall):
// deferred behind a short action, refused during a long operation.
GateAction command(const QString& title, const QString& key = QString());
// A long operation, held one step at a time; refused while another runs.
GateAction longOperation(const QString& title, const QString& key = QString());
}  // namespace gate

// The notice for an action refused while `busyWith` runs.
QString receiverBusyText(const QString& refused, const QString& busyWith);

class ReceiverGate : public QObject {
    Q_OBJECT
public:
    using Work = std::function<void()>;
    using Done = std::function<void(const GateOutcome&)>;

    explicit ReceiverGate(ReceiverLink& link, QObject* parent = nullptr);
    ~ReceiverGate() override;

    // Whether an action (or a step of a long operation) holds the gate now.
    bool held() const { return holdDepth_ > 0; }
    // Whether a long operation that others give way to is under way, held
    // or between two steps.
    bool operationUnderWay() const { return !operations_.empty(); }
    // Whether any long operation is under way, one that others work beside
    // included.
    bool anyOperationUnderWay() const { return !allOperations_.empty(); }
    // The running long operation's title, else the holder's, else empty.
    QString busyWith() const;
    // Actions waiting in the queue.
    int waitingCount() const { return int(queue_.size()); }

    // Synchronous entry. Runs the work now when the gate is free and
    // nothing waits before it; else defers it (Deferred) or refuses it
    // (Refused, after telling the notice). The work must capture by value
    // what it needs: a deferred action runs after the caller has returned.
    // A silent receiver ends the work (Silent), reported once.
    GateOutcome run(const GateAction& action, Work work);

    // Asynchronous entry, for callers that cannot wait in a nested event
    // loop (each network request): the work is queued and runs as one
    // whole action from the event loop when the gate is free, at the
    // earliest after this call has returned, also between the steps of a
    // long operation. done(outcome) follows with Done, Silent or Refused
    // (Refused also when the owner is gone first or the gate is destroyed).
    // done is called from the event loop, never from inside submit.
    void submit(const GateAction& action, Work work, Done done = Done());

    // For work that refers to its caller's frame and so cannot wait: runs
    // it now when the gate is not held, else refuses it with the notice.
    GateOutcome runOrRefuse(const GateAction& action, const Work& work);

    // One step of a long operation: what waits runs first (each as a whole
    // action), then the work runs holding the gate. Each step sets the page
    // and address it needs itself, since an action may have run before it.
    // Inside an action that already holds the gate (a core loop called from
    // a plain action, or from the command-line tool) it simply runs.
    // ReceiverSilent passes through to the operation's entry.
    // A step ends by making sure no stray byte followed its answers, so a
    // step's readings are whole before the operation keeps them.
    template <typename Fn>
    void step(Fn&& work) {
        if (!held()) runWaiting();
        Hold hold(*this);
        work();
        endStep();
    }

    // Holds the gate for its life (the gate's own entries use it).
    class Hold {
    public:
        explicit Hold(ReceiverGate& g, const QString& title = QString());
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        ReceiverGate& g_;
        QString previous_;
    };

    // Runs every waiting action now, each whole, when the gate is free.
    void runWaiting();

signals:
    // An action was refused and asked for no place of its own to tell it.
    void busyNotice(const QString& text);

private:
    struct Waiting {
        GateAction action;
        Work work;
        Done done;
        bool hadOwner = false;
    };
    // The outcome of a work run now (holding, or as a long operation).
    GateOutcome runNow(const GateAction& action, const Work& work);
    // Refused now: while a long operation is under way, for actions that
    // give way to it. Empty text: admitted.
    QString refusal(const GateAction& action) const;
    GateOutcome refuse(const GateAction& action, const QString& text);
    void endStep();
    void enqueue(Waiting w);
    void postDrain();
    void drainOne();
    void released();

    ReceiverLink& link_;
    int holdDepth_ = 0;
    QString holder_;
    std::deque<QString> operations_;     // titles of the exclusive long operations under way
    std::deque<QString> allOperations_;  // titles of every long operation under way
    std::deque<Waiting> queue_;
    bool drainPosted_ = false;
};
