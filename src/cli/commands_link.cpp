// Tuning and VFO commands.
#include "cli/cli_command.h"
#include "common/numtext.h"
#include "link/receiver.h"

// Appends six entries to the command table, each with a name, a usage line, a help line and a
// handler. Each handler checks its argument count first, because the two that take a frequency go
// on to read a[0], which must exist by then. The two reading commands print one line to ctx.out;
// the setters, the copy and the swap print nothing here when they succeed.
void addLinkCommands(CliCommands& c) {
    c.push_back({"tune", "tune KHZ", "tune VFO A to KHZ (10 to 32016)", [](CliContext& ctx, const QStringList& a) {
                     cliExpectArgs(a, 1, 1, "tune KHZ");
                     ctx.receiver().TuneTo(cliFrequency(a[0]));
                 }});
    c.push_back({"freq", "freq", "print the working frequency (VFO A)", [](CliContext& ctx, const QStringList& a) {
                     cliExpectArgs(a, 0, 0, "freq");
                     // The reading is turned into text by the same helper as in vfob, so both
                     // commands print a frequency in one form.
                     ctx.out << numtext::frequencyText(ctx.receiver().ReadFrequency()) << '\n';
                 }});
    c.push_back({"set-vfob", "set-vfob KHZ", "set VFO B to KHZ", [](CliContext& ctx, const QStringList& a) {
                     cliExpectArgs(a, 1, 1, "set-vfob KHZ");
                     ctx.receiver().SetVfoBFrequency(cliFrequency(a[0]));
                 }});
    c.push_back({"vfob", "vfob", "print the VFO B frequency", [](CliContext& ctx, const QStringList& a) {
                     cliExpectArgs(a, 0, 0, "vfob");
                     ctx.out << numtext::frequencyText(ctx.receiver().ReadVfoBFrequency()) << '\n';
                 }});
    c.push_back({"copy-ab", "copy-ab", "copy VFO A to VFO B", [](CliContext& ctx, const QStringList& a) {
                     cliExpectArgs(a, 0, 0, "copy-ab");
                     ctx.receiver().CopyVfoAToB();
                 }});
    c.push_back({"swap", "swap", "swap VFO A and VFO B", [](CliContext& ctx, const QStringList& a) {
                     cliExpectArgs(a, 0, 0, "swap");
                     ctx.receiver().SwapVfos();
                 }});
}
