// The receiver's memory channels from the command line: fetch them into a
// memory file, load a memory file into the receiver, list them.
#include "cli/cli_command.h"
#include "common/prompter.h"
#include "common/text_file.h"
#include "link/receiver.h"
#include "link/tables.h"
#include "memory/memory_csv.h"
#include "memory/memory_file.h"
#include "memory/memory_transfer.h"

#include <QFileInfo>
#include <cmath>

using namespace commands;

namespace {

QString folderOf(const QFileInfo& info) { return info.absolutePath() + QLatin1Char('/'); }

// As "Fetch All" followed by "Save As": an existing file is replaced only
// with --replace (the answer to the replace question); without it nothing
// is fetched.
void runFetch(CommandContext& ctx, const Args& a, Reply&) {
    const QString path = a.text("FILE");
    const bool replace = a.has("--replace");
    refuseToReplace(path, replace, ctx.prompter, QStringLiteral("the memory file"));
    const QFileInfo info(path);
    MemoryTable table;
    // A fetch cut short writes no file.
    if (!FetchAllChannels(ctx.receiver(), table).complete()) throw ReceiverSilent();
    // --replace is the answer to the saver's replace question.
    if (replace && textfile::findInFolder(folderOf(info), info.fileName())) {
        if (auto* queued = dynamic_cast<QueuedPrompter*>(&ctx.prompter)) queued->answer(Answer::Yes);
    }
    if (!SaveMemoryFile(folderOf(info), info.fileName(), MemorySaveCopy(table), ctx.prompter))
        throw CommandFailed{QStringLiteral("the memory file ") + path + QStringLiteral(" was not written")};
}

// Keeps the core's messages until the outcome is known, then passes them
// on. The load asks nothing; it only tells.
class HeldPrompter final : public Prompter {
public:
    Answer ask(const Prompt& p) override {
        held.push_back(p);
        return Answer::Ok;
    }
    std::optional<QString> inputText(const QString&, const QString&, const QString& defaultText) override {
        return defaultText;
    }
    QList<Prompt> held;
};

// As "Load": every line written into its channel. A short file is reported
// with the first channel it did not reach, and the command fails: the
// channels after it keep their old content, so the load's closing "is now
// loaded" is left out.
void runLoad(CommandContext& ctx, const Args& a, Reply&) {
    const QString path = a.text("FILE");
    const QFileInfo info(path);
    MemoryTable table;
    HeldPrompter held;
    MemoryLoadResult r;
    {
        struct PassOn {
            HeldPrompter& from;
            Prompter& to;
            const MemoryLoadResult& result;
            ~PassOn() {
                for (const Prompt& p : from.held) {
                    const bool done = p.icon == PromptIcon::Information && p.text.startsWith(QLatin1String("The file "));
                    if (done && result.outcome != MemoryLoadResult::Complete) continue;
                    to.ask(p);
                }
            }
        } passOn{held, ctx.prompter, r};
        r = LoadMemoryFile(folderOf(info), info.fileName(), ctx.receiver(), table, held);
    }
    switch (r.outcome) {
    case MemoryLoadResult::Complete: return;
    case MemoryLoadResult::Silent: throw ReceiverSilent();
    case MemoryLoadResult::NotOpened:
        throw CommandFailed{QStringLiteral("the memory file ") + path + QStringLiteral(" was not loaded")};
    case MemoryLoadResult::ShortFile:
        throw CommandFailed{QStringLiteral("the memory file %1 holds %2 of the %3 channels; only those were written")
                                .arg(path)
                                .arg(r.loaded)
                                .arg(MemoryTable::Size)};
    case MemoryLoadResult::Stopped:
        throw CommandFailed{QStringLiteral("the load of %1 stopped after %2 channels").arg(path).arg(r.loaded)};
    }
}

void runList(CommandContext& ctx, const Args&, Reply& reply) {
    Receiver& rx = ctx.receiver();
    // The filter captions are the receiver's own bandwidths, as in the
    // desktop after its start.
    rx.ReadFilterBandwidths();
    rx.ApplyFilterBandwidths();
    MemoryTable table;
    if (!FetchAllChannels(rx, table).complete()) throw ReceiverSilent();
    for (int n = 0; n < MemoryTable::Size; ++n) {
        const MemoryChannel& ch = table[n];
        reply.add(Record{MemoryListLine(n, ch, rx.IfTable()),
                         QJsonObject{{"channel", n},
                                     {"freq", std::round(ch.FrequencyKhz * 1000.0) / 1000.0},
                                     {"mode", tables::ModeName(ch.Mode)},
                                     {"filter", ch.Filter},
                                     {"pbs_byte", ch.PbsByte},
                                     {"squelch_byte", ch.SquelchByte},
                                     {"scan_excluded", ch.ScanFlag == 1}}});
    }
}

// A memory file as CSV for a spreadsheet or another radio program.
void runExport(CommandContext& ctx, const Args& a, Reply& reply) {
    const QString in = a.text("MEMFILE"), out = a.text("OUT.csv");
    refuseOutputIsInput(in, out);
    refuseToReplace(out, a.has("--replace"), ctx.prompter, QStringLiteral("the CSV file"));
    const QFileInfo info(in);
    const MemoryFileRead file = ReadMemoryFile(folderOf(info), info.fileName());
    if (!file.ok) throw CommandFailed{QStringLiteral("the memory file %1 could not be read: %2").arg(in, file.error)};
    // A short file is a damaged one: its missing channels would pass for empty ones.
    if (file.lines < MemoryTable::Size)
        throw CommandFailed{QStringLiteral("the memory file %1 holds %2 of the %3 channels; nothing was written")
                                .arg(in)
                                .arg(file.lines)
                                .arg(MemoryTable::Size)};
    const MemoryChannels copy = MemorySaveCopy(file.channels);
    QString error;
    if (!textfile::writeBytes(out, memcsv::csvText(copy), &error)) throw CommandFailed{error};
    int used = 0;
    for (const MemoryChannel& c : copy) used += !isEmptyChannel(c);
    reply.add(Record{QStringLiteral("%1 channels (%2 in use) written to %3").arg(MemoryTable::Size).arg(used).arg(out),
                     QJsonObject{{"channels", MemoryTable::Size}, {"used", used}, {"file", out}}});
}

// A CSV into a memory file, which mem-load then writes into the receiver.
// What the CSV holds that a channel cannot keep is told on the way.
void runImport(CommandContext& ctx, const Args& a, Reply& reply) {
    const QString in = a.text("IN.csv"), out = a.text("OUT_MEMFILE");
    refuseOutputIsInput(in, out);
    refuseToReplace(out, a.has("--replace"), ctx.prompter, QStringLiteral("the memory file"));
    const memcsv::ImportResult r = memcsv::readCsvFile(in);
    if (!r.ok) throw CommandFailed{QStringLiteral("%1 could not be imported: %2").arg(in, r.error)};
    const QStringList notices = r.notices();
    if (!notices.isEmpty()) ctx.prompter.tell(memmsg::title(), notices.join(u'\n'), PromptIcon::Warning);
    const MemoryChannels copy = MemorySaveCopy(memcsv::mergeImport(r, MemoryChannels{}, false));
    QString error;
    if (!textfile::writeLines(out, MemoryFileLines(copy), &error)) throw CommandFailed{error};
    int used = 0;
    for (const MemoryChannel& c : copy) used += !isEmptyChannel(c);
    reply.add(Record{QStringLiteral("%1 channels in use written to %2").arg(used).arg(out),
                     QJsonObject{{"used", used}, {"file", out}, {"notices", int(notices.size())}}});
}

}  // namespace

void addMemoryCommands(CommandTable& t) {
    {
        Command c{"mem-export", "write a memory file's 100 channels as CSV for a spreadsheet or another radio program"};
        c.args = {textArg("MEMFILE"), textArg("OUT.csv"), flagArg("--replace")};
        c.usesReceiver = false;
        c.run = runExport;
        t.add(std::move(c));
    }
    {
        Command c{"mem-import", "write the channels of a CSV file as a memory file (then mem-load it)"};
        c.args = {textArg("IN.csv"), textArg("OUT_MEMFILE"), flagArg("--replace")};
        c.usesReceiver = false;
        c.run = runImport;
        t.add(std::move(c));
    }
    {
        Command c{"mem-fetch", "read the 100 memory channels and write them as a memory file"};
        c.args = {textArg("FILE"), flagArg("--replace")};
        c.reads = true;
        c.run = runFetch;
        t.add(std::move(c));
    }
    {
        Command c{"mem-load", "write a memory file into the receiver's memory channels"};
        c.args = {textArg("FILE")};
        c.reads = true;
        c.run = runLoad;
        t.add(std::move(c));
    }
    {
        Command c{"mem-list", "read the 100 memory channels and print their list lines"};
        c.reads = true;
        c.run = runList;
        t.add(std::move(c));
    }
}
