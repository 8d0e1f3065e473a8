#pragma once
// One client's conversation: its bytes become request lines, each line
// becomes one step (a reply at once, or a receiver action and then its
// reply), in order. The server runs the receiver actions through the
// receiver gate; tests run them straight.

#include "net/rigctl_commands.h"
#include "net/rigctl_wire.h"

#include <QByteArray>
#include <optional>

class Receiver;

namespace rigctl {

// What to do with one request line.
struct Step {
    enum class Next {
        NoReply,        // blank line, comment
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
    bool hasLine() const { return lines_.hasLine(); }
    std::optional<QByteArray> takeLine() { return lines_.takeLine(); }

    // The step for one line. Commands that need no receiver are answered
    // here already; with `rx`, so are those that need it only now and then
    // and do not need it now.
    Step begin(const QByteArray& line, Receiver* rx = nullptr);
    // Runs a RunThenReply step's command on the receiver and gives its
    // result; a ReceiverSilent from the receiver passes through.
    Result run(const Step& step, Receiver& rx);
    // The reply to a RunThenReply step once its result is known.
    static QByteArray reply(const Step& step, const Result& result);

    // begin, run and reply in one, for a receiver at hand; a silent
    // receiver answers RPRT -20.
    QByteArray answer(const QByteArray& line, Receiver& rx);

    const SessionState& state() const { return state_; }

private:
    LineSplitter lines_;
    SessionState state_;
};

}  // namespace rigctl
