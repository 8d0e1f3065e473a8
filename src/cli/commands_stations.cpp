// Station list commands: the rows a BDXC list gives for a time, and the
// rows of an own list, printed as the list windows show them (cells
// separated by TAB). They need no receiver.
#include "cli/cli_command.h"
#include "common/prompter.h"
#include "common/text_file.h"
#include "context/settings_file.h"
#include "stations/station_list.h"

#include <QJsonArray>

using namespace commands;

namespace {

// The lists hold what the desktop's lists hold with the default settings.
stations::StationTable readList(CommandContext& ctx, const QString& path, stations::ListKind kind) {
    const textfile::ReadResult read = textfile::readLines(path);
    if (!read.ok) throw CommandFailed{read.error};
    const Settings defaults = settingsfile::defaults(QString());
    const int capacity = kind == stations::ListKind::Bdxc ? defaults.BdxCapacity() : defaults.OwnCapacity();
    stations::StationTable table;
    stations::fillTable(table, kind, read.lines, capacity);
    if (table.leftOut > 0)
        ctx.prompter.tell(path, QStringLiteral("the last %1 lines are beyond the %2 a list holds and were left out")
                                    .arg(table.leftOut)
                                    .arg(capacity),
                          PromptIcon::Warning);
    return table;
}

void printRows(Reply& reply, const QStringList& rows) {
    for (const QString& row : rows)
        reply.add(Record{row, QJsonObject{{"cells", QJsonArray::fromStringList(row.split(u'\t'))}}});
}

// "hhmm" (0001 to 2400) or "all", as the selection box takes it.
Argument selectionArg() {
    Argument a{QStringLiteral("HHMM"), QStringLiteral("a time hhmm (0001 to 2400) or all"),
              [](const QString& w) -> std::optional<ArgValue> {
                  if (stations::parseSelection(w).kind == stations::Selection::Unusable) return std::nullopt;
                  return ArgValue{w, 0, -1};
              }};
    a.usageName = QStringLiteral("HHMM|all");
    return a;
}

}  // namespace

void addStationCommands(CommandTable& t) {
    {
        Command c{"on-air", "print the rows of a BDXC list on the air at HHMM UTC, or all"};
        c.args = {textArg("FILE"), selectionArg()};
        c.usesReceiver = false;
        c.run = [](CommandContext& ctx, const Args& a, Reply& reply) {
            const auto table = readList(ctx, a.text("FILE"), stations::ListKind::Bdxc);
            printRows(reply, *stations::selectBdxcRows(table, stations::parseSelection(a.text("HHMM"))));
        };
        t.add(std::move(c));
    }
    {
        Command c{"own-list", "print the rows of an own station list"};
        c.args = {textArg("FILE")};
        c.usesReceiver = false;
        c.run = [](CommandContext& ctx, const Args& a, Reply& reply) {
            printRows(reply, stations::ownRows(readList(ctx, a.text("FILE"), stations::ListKind::Own)));
        };
        t.add(std::move(c));
    }
}
