#pragma once
// The wire form of the rigctld protocol, as Hamlib's network client (model
// 2, "NET rigctl") speaks it: request lines split into command and
// arguments, replies in the normal and the extended form, RPRT codes, and
// the line length limit. No sockets and no receiver here.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace rigctl {

// Hamlib's error codes the server answers with. All are soft: on a hard
// code the client drops the connection and redoes its whole handshake.
enum Code : int {
    Ok = 0,
    InvalidParam = -1,   // unknown command, bad argument
    Unavailable = -11,   // a command this receiver has no use for
    NotPowered = -20,    // the receiver does not answer
};

// The longest request line taken, newline not counted. A longer line ends
// its connection.
inline constexpr int MaxLineBytes = 1024;

// One request line, split.
struct Request {
    enum class Kind {
        Blank,    // empty or only blanks: no reply at all
        Comment,  // '#': no reply, as rigctld does
        Garbage,  // control bytes, or no command a rigctld knows the form of
        Command,
    };
    Kind kind = Kind::Blank;
    bool extended = false;  // a leading '+' or separator character
    char separator = '\n';  // between the parts of an extended reply
    QString command;        // "f", "F", or a long name without its '\': "dump_state"
    QStringList args;
};

// Splits one line (without its newline; a trailing CR is dropped).
Request parseRequest(const QByteArray& line);

// What a command gave: a code, and on success its values, one a line.
struct Result {
    int code = Ok;
    QStringList values;
    static Result fail(int c) { return Result{c, {}}; }
    static Result of(QStringList v) { return Result{Ok, std::move(v)}; }
};

// How a reply is written.
struct ReplyForm {
    QString longName;     // "get_freq": the extended reply's header
    bool isSet = false;   // a set answers RPRT 0 on success, a get its values
    QStringList labels;   // extended labels for the values; "" for a bare value
};

// The reply to a request with a known command.
QByteArray formatReply(const Request& request, const ReplyForm& form, const Result& result);
// "RPRT n\n".
QByteArray rprt(int code);

// Collects a connection's bytes into request lines. Holds at most one line
// past the limit; a line over the limit sets overflow() and nothing more is
// taken.
class LineSplitter {
public:
    void feed(const QByteArray& bytes);
    // The next whole line (without its newline), if one is there.
    std::optional<QByteArray> takeLine();
    bool hasLine() const { return buffer_.contains('\n'); }
    bool overflow() const { return overflow_; }

private:
    QByteArray buffer_;
    bool overflow_ = false;
};

}  // namespace rigctl
