#pragma once
// The one table of receiver commands. lumivale-ctl and the network server
// look their commands up here, so each check and range is written once: a
// usage error on the command line and a refused request on the network
// come from the same Command::check.
//
// An entry holds
//   - its name and a one-line help text;
//   - its arguments (Argument): positional ones in order, then flags
//     ("--replace", "--range KHZ"); each with the check that turns the
//     word into a value and the text of what it accepts;
//   - the operation (run), which gets the checked arguments and writes its
//     result as Records through a Reply;
//   - whether it uses the receiver, and whether its bytes read something
//     back (a write-only command is confirmed by a read of its own, see
//     confirm, because the receiver acknowledges nothing);
//   - rigctlReply: empty here; the network server fills it in for the
//     commands it serves, turning the same Records into rigctld's reply.
//
// Adding an entry:
//   Command c{"name", "what it does, one line"};
//   c.args = {integerArg("N", 1, 7), flagArg("--all")};
//   c.run = [](CommandContext& ctx, const Args& a, Reply& reply) {
//       ctx.receiver().SetMode(a.integer("N"));
//       reply.add(Record{text, QJsonObject{...}});   // only if it prints
//   };
//   c.reads = true;       // if its bytes include a read
//   table.add(std::move(c));
// Receiver commands are added in addReceiverCommands() (receiver_commands.cpp);
// commands that need a subsystem core (files, sweeps) are added by the
// front end that links that core (cli/).
//
// A failure while running: throw CommandFailed (a file, a port), or let
// ReceiverSilent through; the front end maps them to its exit code or
// reply. A bad argument never reaches run: check() refuses it first.

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class Receiver;
class FrontPanel;
class Prompter;
class Clock;

namespace commands {

// A command line the table refuses: one line naming the argument and what
// it accepts.
struct UsageError {
    QString message;
};

// A command that ran and failed: a file not written, a port not opened.
struct CommandFailed {
    QString message;
};

// A checked argument: its word, and the number or the pick it stands for.
struct ArgValue {
    QString text;
    double number = 0;
    int index = -1;  // the position of the pick among an argument's choices
};

struct Argument {
    QString name;     // "KHZ", "FILE"; a flag is named with its dashes: "--range"
    QString accepts;  // "a frequency in kHz from 10 to 32016"
    // Turns a word into a value, or nothing when the word is not accepted.
    std::function<std::optional<ArgValue>(const QString&)> take;
    bool optional = false;
    bool flag = false;       // "--name", anywhere among the command's words
    bool flagValue = false;  // the flag takes the next word as its value
    QString usageName;       // how the usage shows it, when not the name
};

// The kinds of argument. Numbers are wholly numbers: digits with an
// optional sign and decimal point, no exponent, no spaces, no comma.
Argument frequencyArg(const QString& name);  // 10 to 32016 kHz
Argument decimalArg(const QString& name, double low, double high, const QString& accepts);
Argument integerArg(const QString& name, int low, int high);
// One of the given words, in any case; index is its position.
Argument wordArg(const QString& name, const QStringList& words);
// A level as a grid shows it (" 99", " +8"): a whole number equal to one of
// the captions; index is the grid row.
Argument levelArg(const QString& name, const QStringList& captions);
Argument textArg(const QString& name);  // any word that is not empty (a file name)
Argument flagArg(const QString& name);  // "--all": present or not
// "--range KHZ": the flag and its value, checked as `value` checks it.
Argument flagWithValue(const QString& flag, Argument value);
Argument optionalArg(Argument arg);

// Whole-number and decimal text as the checks take them.
std::optional<double> strictNumber(const QString& text);
std::optional<int> strictInteger(const QString& text);

// The checked arguments of one command.
class Args {
public:
    bool has(const QString& name) const { return values_.count(name) > 0; }
    const ArgValue& value(const QString& name) const;  // an empty value when absent
    QString text(const QString& name) const { return value(name).text; }
    double number(const QString& name) const { return value(name).number; }
    int integer(const QString& name) const { return int(value(name).number); }
    int index(const QString& name) const { return value(name).index; }
    void set(const QString& name, ArgValue v) { values_[name] = std::move(v); }

private:
    std::map<QString, ArgValue> values_;
};

// One piece of a command's result: a text for people (one or more lines,
// no line end at the end) and the same as named fields for scripts.
struct Record {
    QString text;
    QJsonObject fields;
};

// Where a command writes its records as they come (a sweep writes one per
// point while it runs).
class Reply {
public:
    virtual ~Reply() = default;
    virtual void add(const Record& r) = 0;
};

// A Reply that keeps the records, for the network server and tests.
class CollectReply final : public Reply {
public:
    void add(const Record& r) override { records.push_back(r); }
    std::vector<Record> records;
};

// What a command can use. The receiver is opened on first use, so commands
// that read only files work without one.
struct CommandContext {
    std::function<Receiver&()> receiver;
    Prompter& prompter;  // the cores' messages
    const Clock& clock;
    double ltUtc = 0;    // local time minus UTC, hours
};

struct Command {
    QString name;
    QString help;  // one line
    std::vector<Argument> args;
    // A check across the arguments (a range from LOW to HIGH), after each
    // one passed its own; throws UsageError.
    std::function<void(const Args&)> validate;
    bool usesReceiver = true;
    // Its bytes include a read, so a receiver that does not answer shows.
    bool reads = false;
    std::function<void(CommandContext&, const Args&, Reply&)> run;
    // For a write-only command: a short read that shows the receiver is
    // there, run when nothing after the command reads.
    std::function<void(Receiver&)> confirm;
    // rigctld's reply for this command, from the records it wrote; filled
    // in by the network server (net/) for the commands it serves.
    std::function<QString(const Args&, const std::vector<Record>&)> rigctlReply;

    // "tune KHZ", "mem-fetch FILE [--replace]".
    QString usage() const;
    // The smallest and largest count of positional words.
    int minPositional() const;
    int maxPositional() const;
    bool takesFlag(const QString& word) const;
    // Checks the command's own words; throws UsageError.
    Args check(const QStringList& words) const;
};

class CommandTable {
public:
    void add(Command c);
    const Command* find(const QString& name) const;
    Command* find(const QString& name);
    const std::vector<Command>& commands() const { return commands_; }

    // One checked step of a command line.
    struct Step {
        const Command* command = nullptr;
        Args args;
    };
    // Splits a command line into its commands and checks each; throws
    // UsageError. A command takes its flags and its positional words;
    // after its fewest positional words, a word that names a command
    // starts the next command.
    std::vector<Step> parseLine(const QStringList& words) const;

private:
    std::vector<Command> commands_;
};

// The receiver commands: tuning, VFOs, settings, status, signal.
void addReceiverCommands(CommandTable& table);

// The front panel as lines of control, text and look, and as named fields
// (the status command's record; the web page shows the same fields).
Record statusRecord(const FrontPanel& panel);

// Field values for records: a number, or null when the text shows none.
QJsonValue numberOrNull(const QString& text);

}  // namespace commands
