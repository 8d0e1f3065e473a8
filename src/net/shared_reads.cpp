/*
 * Lets requests with the same key share one receiver read. latest_ holds the newest Read of a key:
 * read() joins it, reuses its result or queues a new action, and publish() fills the slot from
 * other work. Callbacks hold their Read by shared pointer, so one replaced in the map still
 * answers its waiters.
 */
#include "net/shared_reads.h"

#include "link/receiver_link.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

namespace rigctl {

SharedReads::SharedReads(ReceiverLink& link, ReceiverActions& actions, QObject* parent)
    : QObject(parent), link_(link), actions_(actions) {
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    now_ = [clock] { return clock->elapsed(); };
}

bool SharedReads::serves(const Read& r) const {
    if (!r.begun) return true;  // it reads once its turn comes
    // The age counts from the read's beginning, even while it is still running: at 400 ms it still
    // serves, at 401 ms a new request starts another read.
    if (r.writesAtBegin != link_.writes() || now_() - r.begunAt > ShareMs) return false;
    return !r.finished || r.outcome == ReceiverActions::Outcome::Answered;
}

void SharedReads::read(const QString& key, Work work, Done done) {
    const auto found = latest_.find(key);
    if (found != latest_.end() && serves(*found->second)) {
        const std::shared_ptr<Read> r = found->second;
        if (!r->finished) {
            r->waiting.push_back(std::move(done));
            return;
        }
        // The zero timer keeps done from running inside read(); with this as its context, it is
        // dropped if the object is destroyed first.
        QTimer::singleShot(0, this, [r, done = std::move(done)] { done(r->result, r->outcome); });
        return;
    }
    auto r = std::make_shared<Read>();
    r->waiting.push_back(std::move(done));
    latest_[key] = r;
    actions_.run(
        [this, r, work = std::move(work)] {
            if (r->finished) return;  // served by a read-back already
            r->begun = true;
            r->begunAt = now_();
            // Counted before the work, so a write made during the read also ends its sharing.
            r->writesAtBegin = link_.writes();
            ++readsRun_;
            r->result = work();
        },
        [self = QPointer<SharedReads>(this), key, r](ReceiverActions::Outcome outcome) {
            if (r->finished) return;  // served by a read-back already
            r->finished = true;
            r->outcome = outcome;
            // Reads write nothing, but a work that did is served to no one
            // after it.
            if (self && r->writesAtBegin != self->link_.writes()) r->writesAtBegin = ~quint64(0);
            std::vector<Done> waiting;
            waiting.swap(r->waiting);
            for (Done& d : waiting) d(r->result, outcome);
            if (self) {
                const auto it = self->latest_.find(key);
                // A callback may have destroyed this object or put a newer read under the key, so
                // both are checked before erasing.
                if (it != self->latest_.end() && it->second == r && !self->serves(*r)) self->latest_.erase(it);
            }
        });
}

void SharedReads::publish(const QString& key, const Result& result, qint64 begunAt) {
    std::shared_ptr<Read>& slot = latest_[key];
    // A read waiting for its turn takes the read-back instead; a read that
    // has begun already answers its own.
    std::shared_ptr<Read> r = slot && !slot->begun ? slot : std::make_shared<Read>();
    slot = r;
    r->begun = true;
    r->finished = true;
    r->begunAt = begunAt;
    // Counted now, not at begunAt, so the write of the set that made this read-back does not spoil
    // it.
    r->writesAtBegin = link_.writes();
    r->result = result;
    r->outcome = ReceiverActions::Outcome::Answered;
    std::vector<Done> waiting;
    waiting.swap(r->waiting);
    if (waiting.empty()) return;
    QTimer::singleShot(0, this, [r, waiting = std::move(waiting)] {
        for (const Done& d : waiting) d(r->result, r->outcome);
    });
}

}  // namespace rigctl
