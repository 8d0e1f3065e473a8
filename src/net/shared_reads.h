#pragma once
// Many pollers on one slow wire. At 1200 baud one frequency read takes
// 75 ms, and loggers and decoders ask for it every second or faster; read
// for each client on its own, ten of them fill the wire. So reads are
// shared:
//
// - Reads of one kind (the same command, arguments and VFO) that wait at
//   the same time share one receiver read: it answers them all.
// - A read serves the requests that come while it waits or runs, and for
//   ShareMs after it began: no answer is older than the read that served
//   it, and that read began at most ShareMs before.
// - A write (a client's set, the listener's click, a timer event: any byte
//   that changes what the receiver holds) ends the sharing: reads asked
//   after it read the receiver again.
// - A read the receiver did not answer serves no one after it.

#include "net/receiver_actions.h"
#include "net/rigctl_wire.h"

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>

class ReceiverLink;

namespace rigctl {

class SharedReads : public QObject {
    Q_OBJECT
public:
    // Below the half second of a poller that asks twice a second, so such a
    // poller alone reads the receiver each time.
    static constexpr qint64 ShareMs = 400;

    using Work = std::function<Result()>;
    using Done = std::function<void(const Result&, ReceiverActions::Outcome)>;
    // Milliseconds of a steady clock; tests set their own.
    using Now = std::function<qint64()>;

    SharedReads(ReceiverLink& link, ReceiverActions& actions, QObject* parent = nullptr);

    void setNow(Now now) { now_ = std::move(now); }

    // Answers `done` with a read of this key: one that waits or runs now,
    // or one that began within ShareMs with no write since, else a new
    // one running `work` as one receiver action. `done` follows from the
    // event loop, never from inside this call.
    void read(const QString& key, Work work, Done done);

    // A read made by other work (a set's read-back: F tunes, then reads the
    // frequency back as the panel shows it): it serves as a read of this
    // key that began at `begunAt`, also the requests waiting for a read of
    // it that has not begun yet, which then reads nothing.
    void publish(const QString& key, const Result& result, qint64 begunAt);
    qint64 now() const { return now_(); }

    // Receiver reads run so far; for tests and benchmarks.
    int readsRun() const { return readsRun_; }

private:
    struct Read {
        bool begun = false;
        bool finished = false;
        qint64 begunAt = 0;
        quint64 writesAtBegin = 0;
        Result result;
        ReceiverActions::Outcome outcome = ReceiverActions::Outcome::Answered;
        std::vector<Done> waiting;
    };
    bool serves(const Read& r) const;

    ReceiverLink& link_;
    ReceiverActions& actions_;
    Now now_;
    std::map<QString, std::shared_ptr<Read>> latest_;
    int readsRun_ = 0;
};

}  // namespace rigctl
