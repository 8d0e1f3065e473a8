#pragma once
// lumivale-ctl's command line from its options to its exit code: the
// options, then the commands of the command table, every word checked
// before the port is opened or a byte is sent.

#include "connection/connection.h"

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <memory>

class Clock;

namespace cli {

// The exit codes, the same for every command.
enum ExitCode {
    ExitDone = 0,
    ExitFailed = 1,  // the receiver, the port or a file failed; the message says which
    ExitUsage = 2,   // the command line was refused; nothing was sent
};

struct Environment {
    // Opens the receiver's channel; the program's own opener in main().
    std::function<std::unique_ptr<ByteChannel>(const ConnectionOptions&, QString* error)> open;
    const Clock* clock = nullptr;
    QString version;  // the project version
    // Replaces the waiting part of Delay (tests: one pass of the event
    // queue); empty: real time.
    std::function<void(int ms)> delayWaiter;
    // Told, as the run ends, how many bytes went out past the receiver gate
    // and how many inside another action's wait (tests expect none).
    std::function<void(qint64 outsideGate, qint64 besideHolder)> gateCounts;
};

// Runs lumivale-ctl with its arguments (the program name left out).
int run(const QStringList& arguments, QTextStream& out, QTextStream& err, const Environment& env);

// The --help text.
QString helpText();

}  // namespace cli
