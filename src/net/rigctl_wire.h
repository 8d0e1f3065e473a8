#pragma once
// The wire form of the rigctld protocol, as Hamlib's network client (model
// 2, "NET rigctl") and the programs that speak rigctld send it: a request
// line holds one or more commands, each with its arguments and its own
// reply form (normal, or extended with '+' or a separator character);
// replies in the normal and the extended form, RPRT codes, and the line
// length limit. No sockets and no receiver here.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace rigctl {

// Hamlib's error codes the server answers with. All are soft: on a hard
// code the client drops the connection and redoes its whole handshake.
enum Code : int {
    Ok = 0,
    InvalidParam = -1,   // unknown command, bad argument
    Unavailable = -11,   // a command this receiver has no use for
    NotPowered = -20,    // the receiver does not answer, or is not ready yet
};

// The longest request line taken, newline not counted. A longer line ends
// its connection.
inline constexpr int MaxLineBytes = 1024;

// How many argument words a command takes. The words are taken from the
// rest of the line, up to `most`; the end of the line ends them early (the
// command then checks whether it has enough). A command that takes the
// rest of the line (send_morse) takes it as one argument.
struct ArgCount {
    int most = 0;
    bool restOfLine = false;
};
// The argument count of a command name ("F", "get_freq"), or nothing for
// a name no rigctld knows.
using ArgCountOf = std::function<std::optional<ArgCount>(const QString& command)>;

// One command of a request line.
struct Request {
    enum class Kind {
        Garbage,  // a line with control bytes, or a prefix with no command after it
        Unknown,  // a name no rigctld knows
        Command,
    };
    Kind kind = Kind::Command;
    bool extended = false;  // a leading '+' or separator character
    char separator = '\n';  // between the parts of an extended reply
    QString command;        // "f", "F", or a long name without its '\': "dump_state"
    QStringList args;
};

// Splits one line (without its newline; a trailing CR is dropped) into its
// commands, in order. Commands follow each other with or without blanks
// ("fmv", "f m v", "+f +m", "F 9420000 f"); each one's arguments are the
// words after it, as many as it takes. A blank line or a '#' comment gives
// none. A line with control or non-ASCII bytes gives one Garbage request
// and nothing else; after an unknown long name ("\no_such 1 2") the rest of
// the line is dropped, since its arguments cannot be told from commands.
std::vector<Request> parseLine(const QByteArray& line, const ArgCountOf& argCountOf);

// What a command gave: a code, and on success its values, one a line.
struct Result {
    int code = Ok;
    QStringList values;
    // A set that writes its values before its RPRT ("L ?" lists the
    // levels, then RPRT 0).
    bool setWithValues = false;
    static Result fail(int c) { return Result{c, {}, false}; }
    static Result of(QStringList v) { return Result{Ok, std::move(v), false}; }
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
