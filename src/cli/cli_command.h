#pragma once
// The command table of lumivale-ctl. Each subsystem adds its commands in a
// file of its own (commands_<name>.cpp) through one add function.

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <vector>

class Receiver;
class ScriptedPrompter;
class Clock;

// What a command can use. The receiver is opened on first use, so commands
// that read only files work without one.
struct CliContext {
    QTextStream& out;
    QTextStream& err;
    std::function<Receiver&()> receiver;
    ScriptedPrompter& prompter;  // messages of the cores end up on err
    const Clock& clock;
    double ltUtc = 0;            // local time minus UTC, hours
};

// Thrown by a command for a usage or input error; main prints it and exits 1.
struct CliError {
    QString message;
};

struct CliCommand {
    QString name;
    QString usage;  // "tune KHZ"
    QString help;   // one line
    std::function<void(CliContext&, const QStringList& args)> run;
};

using CliCommands = std::vector<CliCommand>;

// One per subsystem.
void addLinkCommands(CliCommands& commands);
void addStationCommands(CliCommands& commands);
void addSpectrumCommands(CliCommands& commands);
void addSettingsCommands(CliCommands& commands);
void addTrackingCommands(CliCommands& commands);
void addMemoryCommands(CliCommands& commands);
void addTimersCommands(CliCommands& commands);
void addServeCommands(CliCommands& commands);

// Argument helpers: a frequency in the tunable range, else the system's
// range message as a CliError; a whole number within bounds.
double cliFrequency(const QString& text);
int cliInteger(const QString& text, int low, int high, const QString& what);
void cliExpectArgs(const QStringList& args, int min, int max, const QString& usage);
