// Receiver settings, status refresh, filter bandwidths and signal level.
#include "cli/cli_command.h"
#include "common/numtext.h"
#include "link/front_panel.h"
#include "link/receiver.h"

#include <cmath>

namespace {

// A passband shift or BFO offset in kHz, -4.2 to +4.2.
float cliShiftKHz(const QString& text, const QString& what) {
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < -4.2 || v > 4.2)
        throw CliError{QStringLiteral("%1 takes kHz from -4.2 to 4.2").arg(what)};
    // Narrowed only after the check: compared as a double, a typed 4.2 equals the bound and
    // passes.
    return float(v);
}

// A command with one whole-number argument within bounds.
CliCommand intCommand(const QString& name, const QString& arg, int low, int high, const QString& help,
                      std::function<void(Receiver&, int)> op) {
    // The lambda captures by value, so usage, name, the bounds and op live on in the command after
    // this function has returned.
    const QString usage = name + u' ' + arg;
    return {name, usage, help, [=](CliContext& ctx, const QStringList& a) {
                // The count is checked before a[0] is read, and the number is parsed before
                // ctx.receiver() is called, so a refused argument never gets as far as op.
                cliExpectArgs(a, 1, 1, usage);
                const int v = cliInteger(a[0], low, high, name);
                op(ctx.receiver(), v);
            }};
}

// Passes op the whole context instead of the receiver, since some of these commands also print to
// ctx.out. The name doubles as the usage text because there are no arguments.
CliCommand plainCommand(const QString& name, const QString& help, std::function<void(CliContext&)> op) {
    return {name, name, help, [=](CliContext& ctx, const QStringList& a) {
                cliExpectArgs(a, 0, 0, name);
                op(ctx);
            }};
}

// As the main window shows it after its start-up: the filter captions come
// from the receiver's bandwidths, then the refresh.
void printStatus(CliContext& ctx) {
    Receiver& rx = ctx.receiver();
    rx.ReadFilterBandwidths();
    rx.ApplyFilterBandwidths();
    rx.RefreshStatus();
    const FrontPanel& panel = rx.panel();
    // The index is cast straight to PanelControl, so the enum's values must run from 0 to
    // PanelControlCount - 1 without gaps.
    for (int i = 0; i < PanelControlCount; ++i) {
        const auto c = PanelControl(i);
        // Name, text and look are separated by TAB, one control a line, so that a script can split
        // them even when a text holds spaces.
        ctx.out << panelControlName(c) << '\t' << panel.text(c) << '\t' << labelLookName(panel.look(c)) << '\n';
    }
}

}  // namespace

// Only appends the commands to the list; the lambdas touch the receiver when a command is run. The
// bounds given to intCommand are the only range check made here before the Receiver method is
// called.
void addSettingsCommands(CliCommands& c) {
    c.push_back(plainCommand("status", "read the filters and the status; print each front-panel control: name, text, look", printStatus));
    c.push_back(intCommand("mode", "N", 1, 7, "set the mode (1 AM, 2 Syn, 3 NFM, 4 Data, 5 CW, 6 LSB, 7 USB)",
                           [](Receiver& r, int v) { r.SetMode(v); }));
    c.push_back(intCommand("filter", "N", 1, 6, "select filter N", [](Receiver& r, int v) { r.SetFilter(v); }));
    // Needs two steps, so it can't just forward the number: the panel's RfGainStep is set as well,
    // the same field the signal command fills before it reads a level.
    c.push_back(intCommand("rfgain", "N", 0, 5, "set the RF gain step (0 +10 dB .. 5 -40 dB)", [](Receiver& r, int v) {
        r.panel().RfGainStep = v;  // the caller keeps the step, as the RF grid does
        r.SetRfGain(v);
    }));
    c.push_back(intCommand("agc", "N", 0, 3, "set the AGC speed (0 Fst, 1 Med, 2 Slw, 3 Off)",
                           [](Receiver& r, int v) { r.SetAgcSpeed(v); }));
    // The argument is a row number, not a level: by the list in the help, row 0 is 99, row 2 is 60
    // and row 5 is 0. A typed 60 is out of bounds.
    c.push_back(intCommand("ifgain", "ROW", 0, 5, "set the IF gain of grid row ROW (99 80 60 40 20 0)",
                           [](Receiver& r, int v) { r.SetIfGain(v); }));
    c.push_back(intCommand("squelch", "ROW", 0, 5, "set the squelch of grid row ROW (99 80 60 40 20 0)",
                           [](Receiver& r, int v) { r.SetSquelch(v); }));
    // Takes a fraction such as -1.5, so it can't go through intCommand and does its own count
    // check before reading a[0].
    c.push_back({"pbs", "pbs KHZ", "set the passband shift, -4.2 to 4.2 kHz", [](CliContext& ctx, const QStringList& a) {
                     cliExpectArgs(a, 1, 1, "pbs KHZ");
                     ctx.receiver().SetPbs(cliShiftKHz(a[0], "pbs"));
                 }});
    c.push_back({"bfo", "bfo KHZ", "set the BFO offset, -4.2 to 4.2 kHz", [](CliContext& ctx, const QStringList& a) {
                     cliExpectArgs(a, 1, 1, "bfo KHZ");
                     ctx.receiver().SetBfo(cliShiftKHz(a[0], "bfo"));
                 }});
    // Rows run from the highest value down, so by the help's list row 3 is the neutral 0 and row 0
    // is +8.
    c.push_back(intCommand("bass", "ROW", 0, 5, "set the bass of grid row ROW (+8 +4 +2 0 -4 -8)",
                           [](Receiver& r, int v) { r.SetBass(v); }));
    c.push_back(intCommand("volume", "ROW", 0, 5, "set the volume of grid row ROW (99 80 60 40 20 0)",
                           [](Receiver& r, int v) { r.SetVolume(v); }));
    c.push_back(intCommand("treble", "ROW", 0, 5, "set the treble of grid row ROW (+8 +4 +2 0 -4 -8)",
                           [](Receiver& r, int v) { r.SetTreble(v); }));
    // Counts from 0, unlike mode and filter, which count from 1.
    c.push_back(intCommand("recall", "N", 0, 2, "recall stored set-up N (0 A, 1 B, 2 C)",
                           [](Receiver& r, int v) { r.RecallSetup(v); }));
    c.push_back({"squelch-switch", "squelch-switch on|off", "switch the squelch on or off",
                 [](CliContext& ctx, const QStringList& a) {
                     cliExpectArgs(a, 1, 1, "squelch-switch on|off");
                     // Without this test any other word, "ON" included, would compare unequal to
                     // "on" below and switch the squelch off.
                     if (a[0] != "on" && a[0] != "off") throw CliError{QStringLiteral("usage: squelch-switch on|off")};
                     ctx.receiver().SetSquelchSwitch(a[0] == "on");
                 }});
    c.push_back(plainCommand("power-on", "switch the receiver on", [](CliContext& ctx) { ctx.receiver().PowerOn(); }));
    c.push_back(
        plainCommand("power-off", "switch the receiver off", [](CliContext& ctx) { ctx.receiver().PowerOff(); }));
    c.push_back(plainCommand("reset", "reset the receiver (routine 0)",
                             [](CliContext& ctx) { ctx.receiver().ResetReceiver(); }));
    c.push_back(plainCommand("bandwidths", "print the six filters' bandwidths as the IF grid shows them",
                             [](CliContext& ctx) {
                                 Receiver& rx = ctx.receiver();
                                 // The read comes before the apply, as in printStatus, and both
                                 // before the loop, which takes its texts from the IF table.
                                 rx.ReadFilterBandwidths();
                                 rx.ApplyFilterBandwidths();
                                 // Table rows count from 0 and the printed names from 1: row 0 is
                                 // filter1, row 5 is filter6.
                                 for (int i = 0; i < 6; ++i)
                                     ctx.out << "filter" << (i + 1) << '\t' << rx.IfTable().at(i, 0) << '\n';
                             }));
    c.push_back(plainCommand("signal", "print the signal level in S-units, corrected for the RF gain step",
                             [](CliContext& ctx) {
                                 Receiver& rx = ctx.receiver();
                                 // The correction needs the receiver's RF gain step.
                                 const int step = rx.ReadRfGain();
                                 // A step that isn't valid is not stored; the panel then keeps the
                                 // one it had, and the level is still read and printed.
                                 if (Receiver::ValidRfGain(step)) rx.panel().RfGainStep = step;
                                 ctx.out << numtext::format(rx.ReadSignalLevel(), u"0.0") << '\n';
                             }));
}
