#pragma once
// The rigctld commands this receiver answers: one table, each entry with
// its short letter and long name, the words it takes, its argument checks,
// whether it needs the receiver, what it runs and how its reply is written.
// The entries are thin adapters over the program's one command table
// (link/command_table.h): every read and every set runs a command of that
// table (freq, vfob, read, bandwidths, signal, tune, set-vfob, mode,
// filter, volume, rfgain, squelch, agc, power-on, power-off), and every
// argument that becomes one of its words is checked by that command's
// check, so a value is refused here exactly where lumivale-ctl refuses it.
// What stays here is rigctld's own vocabulary: Hamlib's mode, level, AGC
// and VFO names, the 0..1 levels, Hz. Commands Hamlib knows that a
// receive-only AR7030 has no use for answer RPRT -11; anything else
// RPRT -1.
//
// Adding a command: an entry in commands() (rigctl_commands.cpp) with its
// letter and long name, its word counts, its reply form (get or set, the
// labels of the extended reply), a check that turns its arguments into
// the table's words and asks the table, and a run that runs the table's
// command; mark it usesReceiver when it reads or sets the receiver.

#include "net/rigctl_wire.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

class Receiver;

namespace rigctl {

// What AOS and LOS start and stop: the program's recording, so that
// satellite and schedule programs can record a pass or a broadcast. Each
// gives Ok or an RPRT code. Where no one has set them (a server without a
// recorder) AOS and LOS answer RPRT -11.
struct RecordingControl {
    std::function<int()> aos;  // start recording (Ok when one runs already)
    std::function<int()> los;  // stop it (Ok when none runs)
};

// What one connection keeps between its requests.
// Where a set's read-back goes: F reads the frequency back after tuning,
// and that read answers the clients waiting to read it (the server's
// shared reads).
struct ReadBack {
    std::function<qint64()> now;
    std::function<void(bool vfoB, const QString& hz, qint64 begunAt)> frequency;
};

struct SessionState {
    bool vfoB = false;  // "V VFOB": f and F act on VFO B
    const RecordingControl* recording = nullptr;  // the server's, if any
    const ReadBack* readBack = nullptr;           // the server's, if any
};

struct Call {
    Receiver* rx;  // null for commands that do not use the receiver
    SessionState& session;
    const QStringList& args;
};

struct Command {
    QString letter;    // "f"; empty for a long name only
    QString longName;  // "get_freq"
    int minArgs = 0;
    int maxArgs = 0;   // the words it takes from its line
    ReplyForm form;
    bool usesReceiver = false;
    // Checks the arguments before anything is sent: Ok or a code.
    std::function<int(const QStringList& args)> check;
    std::function<Result(Call&)> run;
    // For a command that uses the receiver only now and then: whether it
    // needs it this time (\dump_state, once the filters are known, is
    // answered at once; "l ?" never needs it). The receiver is null where
    // the caller has none at hand.
    std::function<bool(Receiver*, const QStringList& args)> needsReceiverNow = nullptr;
};

// The entry for a letter or a long name, or null.
const Command* findCommand(const QString& name);

// A command Hamlib knows that this receiver has no use for (RIT, XIT,
// transmitting, split, tones, memories by Hamlib's numbers, ...): answered
// RPRT -11, in the extended form under its own name.
struct LackingCommand {
    const char* letter;    // "" for a long name only
    const char* longName;  // "set_xit"
    int args;              // the words it takes from its line
    bool restOfLine;       // send_morse, send_cmd: the rest of the line
};
const LackingCommand* findLacking(const QString& name);

// How many words a command takes from its line, for the line parser;
// nothing for a name no rigctld knows.
std::optional<ArgCount> argCountOf(const QString& name);

// The \dump_state text for the receiver's six filter widths in Hz (0 for
// a filter that is not fitted).
QByteArray dumpStateText(const std::array<int, 6>& filterHz);

// Modes: Hamlib's names for the receiver's mode numbers 1..7, and back.
QString modeName(int mode);            // "" outside 1..7
int modeNumber(const QString& name);   // 0 for a name this receiver has no mode for
// The width a mode normally has, Hz (what passband 0 asks for).
int usualWidthHz(int mode);
// The filter (1..6) whose width is nearest to hz, 0 when none is fitted.
int nearestFilter(const std::array<int, 6>& filterHz, int hz);

// The one rule for a frequency's text each way. Clients send plain decimal
// Hz, with or without a fraction, sometimes with blanks around it
// ("7000000", "7000000.000000", " 9410000"); it becomes the table's kHz
// word, so the table's check and range hold: nothing for any other text
// ("9.41e6", "7,000,000"). Clients read whole Hz of the frequency as the
// program shows it ("####0.00" kHz).
std::optional<QString> kHzWordOfHz(const QString& hz);
qint64 frequencyHz(double kHz);
QString hzText(double kHz);

}  // namespace rigctl
