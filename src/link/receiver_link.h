#pragma once
// The one path to the receiver: command encoding, ReadByte and Delay.
// Every register write in the program goes through the encoding helpers
// here; nothing else turns values into command bytes.

#include "common/byte_channel.h"
#include "link/receiver_gate.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <stdexcept>

// Thrown by ReadByte when no answer comes within the time-out. Caught by
// the guard at the entry point of the user action (see guardReceiver).
class ReceiverSilent : public std::runtime_error {
public:
    ReceiverSilent() : std::runtime_error("the receiver does not answer") {}

protected:
    explicit ReceiverSilent(const QString& what) : std::runtime_error(what.toStdString()) {}
};

// Thrown when an answer cannot be the receiver's: a byte that came when
// nothing was asked, or a value the receiver cannot hold. It ends the
// action wherever a silent receiver would (every guard catches it as a
// ReceiverSilent), so nothing read in that action is shown or saved; the
// message says what was wrong instead of "does not answer".
class ReceiverGarbled : public ReceiverSilent {
public:
    explicit ReceiverGarbled(const QString& message) : ReceiverSilent(message), message_(message) {}
    QString message() const { return message_; }

private:
    QString message_;
};

// The garbled answer's message when the fault is one, else empty (a
// silent receiver): for the texts that say why an operation stopped.
inline QString garbledMessage(const ReceiverSilent& e) {
    const auto* g = dynamic_cast<const ReceiverGarbled*>(&e);
    return g ? g->message() : QString();
}

// Where a byte was read: the page and address the commands sent before it
// had set (-1 when nothing has set them yet).
struct RegisterPlace {
    int page = -1;
    int address = -1;
};

class ReceiverLink : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultTimeoutMs = 1500;

    explicit ReceiverLink(ByteChannel* channel = nullptr, QObject* parent = nullptr);

    void setChannel(ByteChannel* channel);
    ByteChannel* channel() const { return channel_; }
    void setTimeoutMs(int ms) { timeoutMs_ = ms; }
    int timeoutMs() const { return timeoutMs_; }

    // Raw bytes, in order.
    void send(const QByteArray& bytes);
    void send(std::initializer_list<quint8> bytes);

    // Encoding helpers.
    static QByteArray selectPageBytes(int page);             // 0x50 + page
    static QByteArray addressBytes(int address);             // 0x30 + a/16, 0x40 + a%16
    static QByteArray addressBytes(const char* hexText);     // "1A" -> 31 4A
    static QByteArray writeBytes(int value);                 // short form below 16
    static QByteArray writePairBytes(int value);             // always 0x3h 0x6l
    void selectPage(int page) { send(selectPageBytes(page)); }
    void setAddress(int address) { send(addressBytes(address)); }
    void setAddress(const char* hexText) { send(addressBytes(hexText)); }
    void addressHigh(int n) { send({quint8(0x10 + (n & 0x0F))}); }
    // A single write byte when the value is below 16 (only right after a
    // set-address or another short write), else the set-high/write pair.
    void write(int value) { send(writeBytes(value)); }
    void writePair(int value) { send(writePairBytes(value)); }
    void runRoutine(int n) { send({quint8(0x20 + (n & 0x0F))}); }

    // Sends 0x71 and waits, serving the event queue, until an answer byte
    // waits, and returns it. Throws ReceiverSilent after the time-out, and
    // ReceiverGarbled when a byte waited before the question (nothing had
    // asked for it) or more than one byte answered it. The late answer of a
    // read that timed out is dropped without a word: it is expected.
    int ReadByte();
    // ReadByte for a register that holds a number from lo to hi (a table
    // index): any other byte ends the action (ReceiverGarbled naming what).
    int ReadByteIn(int lo, int hi, const QString& what);
    // ReadByte for a BCD byte (two digits 0..9); 0xFF too where allowNone.
    int ReadBcdByte(const QString& what, bool allowNone = false);
    static bool ValidBcd(int b) { return (b >> 4) <= 9 && (b & 0x0F) <= 9; }

    // Where the next read reads, as far as the bytes sent have set it.
    RegisterPlace place() const { return {page_, address_}; }
    // Ends the action: the byte(s) read at `at` are not `what` the receiver
    // can hold ("a frequency", "a mode number").
    [[noreturn]] void refuseAnswer(const RegisterPlace& at, const QString& what);
    // The message of the last fault the link met: the silent receiver's
    // or a garbled answer's, for the place that tells the listener.
    QString faultMessage() const { return faultMessage_; }

    // Makes sure no byte follows the answers read since the last check: a
    // stray byte right behind the last answer of an action would otherwise
    // only be noticed by the next action's first read, after this one's
    // values were shown. Waits the channel's quietMs() (one pass of the
    // event queue when 0) and throws ReceiverGarbled when anything came.
    // Nothing to do (no wait) when nothing was read since. The gate calls it
    // at the end of every action and step, the command-line tool before it
    // prints a value.
    void confirmQuiet();

    // Waits ms milliseconds while the event queue runs. Each call has its
    // own loop and timer, so a Delay inside a handler that runs during
    // another Delay is safe.
    void Delay(int ms);
    bool DelayRunning() const { return delayDepth_ > 0; }

    // Tests replace the waiting part of Delay (one pass of the event queue
    // instead of real time).
    using DelayWaiter = std::function<void(int ms)>;
    void setDelayWaiter(DelayWaiter w) { delayWaiter_ = std::move(w); }

    // The receiver gate every action runs through (receiver_gate.h).
    ReceiverGate& gate() { return gate_; }
    // Bytes sent while no action held the gate: a path that bypasses it.
    qint64 bytesOutsideGate() const { return outsideGateCount_; }
    // Bytes sent while an action held the gate but waited (in ReadByte or
    // Delay): work other than the holder's, whose bytes went out in the
    // middle of the holder's. Tests expect none of either kind.
    qint64 bytesBesideHolder() const { return besideHolderCount_; }

    // Count of bytes sent so far that change what the receiver holds: a
    // write, a routine run, a key. Whoever keeps a value read from the
    // receiver knows it may be stale once this has moved.
    quint64 writes() const { return writes_; }

    // Count of bytes sent and answered since start; for benchmarks.
    qint64 bytesSent() const { return sentCount_; }
    qint64 bytesAnswered() const { return answeredCount_; }

    // Reports a silent receiver (or a garbled answer: faultMessage) once
    // per user action (see guardReceiver).
    void reportSilent(const QString& action);

signals:
    // A user action was cut short because the receiver did not answer.
    void receiverSilent(const QString& message);
    // A read found no answer (before ReceiverSilent is thrown), whatever
    // action it was part of: what was read before may be out of date.
    void silenceFound();

private:
    void track(quint8 b);
    [[noreturn]] void garbled(const QString& message);
    [[noreturn]] void silent();

    QPointer<ByteChannel> channel_;
    int timeoutMs_ = DefaultTimeoutMs;
    // The receiver's page and address as the bytes sent have set them, and
    // the set-high nibble waiting for its set-address or write.
    int page_ = -1;
    int address_ = -1;
    int high_ = 0;
    // A read timed out (or the channel is new): a byte waiting before the
    // next question is its late answer (or old line noise), not a stray.
    bool lateAnswerExpected_ = true;
    qint64 readsSinceQuiet_ = 0;
    QString faultMessage_;
    int delayDepth_ = 0;
    DelayWaiter delayWaiter_;
    qint64 sentCount_ = 0;
    qint64 answeredCount_ = 0;
    qint64 outsideGateCount_ = 0;
    quint64 writes_ = 0;
    qint64 besideHolderCount_ = 0;
    // How many waits of a holder are under way (nested waits count each).
    int holderWaits_ = 0;
    // Counts a wait of the holder for its life, when the gate is held.
    struct HolderWait {
        explicit HolderWait(ReceiverLink& l) : link(l), counted(l.gate_.held()) {
            if (counted) ++link.holderWaits_;
        }
        ~HolderWait() {
            if (counted) --link.holderWaits_;
        }
        HolderWait(const HolderWait&) = delete;
        HolderWait& operator=(const HolderWait&) = delete;
        ReceiverLink& link;
        bool counted;
    };
    ReceiverGate gate_{*this};
};

// The text shown when the receiver does not answer.
QString receiverSilentMessage();

// The entry of every action that talks to the receiver: it runs through
// the receiver gate (receiver_gate.h). A silent receiver ends the action:
// the link reports it once and the outcome is Silent (false).
//
// With an action: deferred or refused as the action says while the gate is
// held or a long operation is under way. The work must capture by value.
inline GateOutcome guardReceiver(ReceiverLink& link, const GateAction& action, ReceiverGate::Work work) {
    return link.gate().run(action, std::move(work));
}

// Without one: work that may refer to its caller's frame, so it cannot
// wait. It runs now, or is refused with a notice while the gate is held.
// For callers where nothing else can hold the gate (the command-line tool
// runs one command after the other); a window's handler asks with an
// action, so that it waits instead.
template <typename Fn>
GateOutcome guardReceiver(ReceiverLink& link, Fn&& work) {
    return link.gate().runOrRefuse(GateAction{}, [&work] { work(); });
}
