#pragma once
// One client's conversation: its bytes become request lines, each line
// its commands, and each command one step (a reply at once, or a receiver
// action and then its reply), in order. The server runs the receiver
// actions through the receiver gate; tests run them straight.

#include "net/rigctl_commands.h"
#include "net/rigctl_wire.h"

#include <QByteArray>
#include <deque>
#include <optional>

class Receiver;

namespace rigctl {

// What to do with one command.
struct Step {
    enum class Next {
        NoReply,        // a blank line, a comment
        Reply,          // write `reply`
        RunThenReply,   // run the command on the receiver, then reply
        ReplyAndClose,  // write `reply`, then end the connection
    };
    Next next = Next::NoReply;
    QByteArray reply;
    Request request;
    const Command* command = nullptr;
};

class Session {
public:
    // Bytes from the client. Once a line is over the limit, overflow()
    // says so and the connection should end (after rprt(InvalidParam)).
    void feed(const QByteArray& bytes) { lines_.feed(bytes); }
    bool overflow() const { return lines_.overflow(); }
    // Whether a command waits: one left of the last line, or a new line.
    bool hasStep() const { return !pending_.empty() || lines_.hasLine(); }

    // The next command's step: the next one of the line under way, else
    // the first of the next line (NoReply for a line without commands).
    // Commands that need no receiver are answered here already; with
    // `rx`, so are those that need it only now and then and do not need
    // it now.
    Step next(Receiver* rx = nullptr);
    // Runs a RunThenReply step's command on the receiver and gives its
    // result; a ReceiverSilent from the receiver passes through.
    Result run(const Step& step, Receiver& rx) { return run(step, state_, rx); }
    // The same for a copy of a connection's state, so the work does not
    // depend on the connection (a read shared by several).
    static Result run(const Step& step, SessionState state, Receiver& rx);
    // Reads of one key give the same answer whichever connection asks (the
    // command, its arguments, the VFO it reads): they may share one receiver
    // read. Empty for anything else (sets, and what needs no receiver).
    static QString shareKey(const Step& step, const SessionState& state);
    static QString shareKey(const QString& longName, const QStringList& args, bool vfoB);
    // The reply to a RunThenReply step once its result is known.
    static QByteArray reply(const Step& step, const Result& result);

    // Every command of one line, begun, run and answered in order, for a
    // receiver at hand; a silent receiver answers RPRT -20.
    QByteArray answer(const QByteArray& line, Receiver& rx);

    const SessionState& state() const { return state_; }
    // What AOS and LOS drive on this connection (owned by the server).
    void setRecordingControl(const RecordingControl* r) { state_.recording = r; }
    // Where this connection's read-backs go (owned by the server).
    void setReadBack(const ReadBack* r) { state_.readBack = r; }

private:
    Step begin(const Request& r, Receiver* rx);

    LineSplitter lines_;
    std::deque<Request> pending_;  // the rest of the line under way
    SessionState state_;
};

}  // namespace rigctl
