// The receiver's memory channels from the command line: fetch them into a
// memory file, load a memory file into the receiver, list them.
#include "cli/cli_command.h"
#include "common/prompter.h"
#include "common/text_file.h"
#include "link/receiver.h"
#include "memory/memory_file.h"
#include "memory/memory_transfer.h"

#include <QFileInfo>

namespace {

const char* const kFetchUsage = "mem-fetch FILE [--replace]";
const char* const kLoadUsage = "mem-load FILE";
const char* const kListUsage = "mem-list";

QString folderOf(const QFileInfo& info) { return info.absolutePath() + QLatin1Char('/'); }

// As "Fetch All" followed by "Save As": an existing file is replaced only
// with --replace (the answer to the replace question).
void runFetch(CliContext& ctx, const QStringList& a) {
    cliExpectArgs(a, 1, 2, kFetchUsage);
    const bool replace = a.size() == 2;
    if (replace && a[1] != QLatin1String("--replace")) throw CliError{QStringLiteral("usage: ") + kFetchUsage};
    const QFileInfo info(a[0]);
    MemoryTable table;
    // A fetch cut short writes no file.
    if (!FetchAllChannels(ctx.receiver(), table).complete()) throw ReceiverSilent();
    if (replace && textfile::findInFolder(folderOf(info), info.fileName())) ctx.prompter.answer(Answer::Yes);
    if (!SaveMemoryFile(folderOf(info), info.fileName(), MemorySaveCopy(table), ctx.prompter))
        throw CliError{QStringLiteral("the memory file ") + a[0] + QStringLiteral(" was not written")};
}

// As "Load": every line written into its channel; a short file is reported
// with the first channel it did not reach.
void runLoad(CliContext& ctx, const QStringList& a) {
    cliExpectArgs(a, 1, 1, kLoadUsage);
    const QFileInfo info(a[0]);
    MemoryTable table;
    const MemoryLoadResult r = LoadMemoryFile(folderOf(info), info.fileName(), ctx.receiver(), table, ctx.prompter);
    if (r.outcome == MemoryLoadResult::Silent) throw ReceiverSilent();
    if (r.outcome == MemoryLoadResult::NotOpened)
        throw CliError{QStringLiteral("the memory file ") + a[0] + QStringLiteral(" was not loaded")};
}

void runList(CliContext& ctx, const QStringList& a) {
    cliExpectArgs(a, 0, 0, kListUsage);
    Receiver& rx = ctx.receiver();
    // The filter captions are the receiver's own bandwidths, as in the
    // desktop after its start.
    rx.ReadFilterBandwidths();
    rx.ApplyFilterBandwidths();
    MemoryTable table;
    if (!FetchAllChannels(rx, table).complete()) throw ReceiverSilent();
    for (int n = 0; n < MemoryTable::Size; ++n) ctx.out << MemoryListLine(n, table[n], rx.IfTable()) << '\n';
}

}  // namespace

void addMemoryCommands(CliCommands& c) {
    c.push_back({"mem-fetch", kFetchUsage,
                 "read the 100 memory channels and write them as a memory file", runFetch});
    c.push_back({"mem-load", kLoadUsage, "write a memory file into the receiver's memory channels", runLoad});
    c.push_back({"mem-list", kListUsage, "read the 100 memory channels and print their list lines", runList});
}
