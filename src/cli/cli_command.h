#pragma once
// lumivale-ctl's own entries of the command table: the commands that need a
// subsystem core (files, sweeps, the receiver's clock and memory). Each
// subsystem adds its entries in a file of its own (commands_<name>.cpp)
// through one add function; the receiver commands come from link/.

#include "link/command_table.h"

#include <QString>

class Prompter;

// One per subsystem.
void addStationCommands(commands::CommandTable& table);
void addSpectrumCommands(commands::CommandTable& table);
void addTrackingCommands(commands::CommandTable& table);
void addMemoryCommands(commands::CommandTable& table);
void addTimersCommands(commands::CommandTable& table);
void addServeCommands(commands::CommandTable& table);
void addScheduleCommands(commands::CommandTable& table);
void addLogbookCommands(commands::CommandTable& table);
void addRecordingCommands(commands::CommandTable& table);
void addRecordingScheduleCommands(commands::CommandTable& table);
void addRecordScheduleCommands(commands::CommandTable& table);

// The whole table of lumivale-ctl: the receiver commands and the above.
commands::CommandTable cliCommandTable();

// Before a command writes `path`: an existing file is replaced only with
// --replace. Without it the saver's own refusal is shown and the command
// fails before it sends a byte.
void refuseToReplace(const QString& path, bool replace, Prompter& prompter, const QString& what);

// Before a command that reads `in` writes `out`: an output that is the
// input (also through a link or another spelling of its path) would lose
// the input, so the command fails (exit 1) before it writes, whatever
// --replace says. Every command with an input file and an output file
// asks this first.
void refuseOutputIsInput(const QString& in, const QString& out);
