// Station list commands: the rows a BDXC list gives for a time, and the
// rows of an own list, printed as the list windows show them (cells
// separated by TAB). They need no receiver.
#include "cli/cli_command.h"
#include "common/text_file.h"
#include "stations/station_list.h"

namespace {

stations::StationTable readList(CliContext& ctx, const QString& path, stations::ListKind kind) {
    const textfile::ReadResult read = textfile::readLines(path);
    if (!read.ok) throw CliError{read.error};
    stations::StationTable table;
    stations::fillTable(table, kind, read.lines, stations::MaxCapacity);
    if (table.leftOut > 0)
        ctx.err << QStringLiteral("%1: the last %2 lines are beyond the %3 a list holds and were left out\n")
                       .arg(path)
                       .arg(table.leftOut)
                       .arg(stations::MaxCapacity);
    return table;
}

void printRows(CliContext& ctx, const QStringList& rows) {
    for (const QString& row : rows) ctx.out << row << '\n';
}

}  // namespace

void addStationCommands(CliCommands& c) {
    c.push_back({"on-air", "on-air FILE HHMM|all", "print the rows of a BDXC list on the air at HHMM UTC, or all",
                 [](CliContext& ctx, const QStringList& a) {
                     cliExpectArgs(a, 2, 2, "on-air FILE HHMM|all");
                     const stations::Selection selection = stations::parseSelection(a[1]);
                     if (selection.kind == stations::Selection::Unusable)
                         throw CliError{QStringLiteral("on-air: give the time as hhmm (0001 to 2400) or all")};
                     const auto table = readList(ctx, a[0], stations::ListKind::Bdxc);
                     printRows(ctx, *stations::selectBdxcRows(table, selection));
                 }});
    c.push_back({"own-list", "own-list FILE", "print the rows of an own station list",
                 [](CliContext& ctx, const QStringList& a) {
                     cliExpectArgs(a, 1, 1, "own-list FILE");
                     printRows(ctx, stations::ownRows(readList(ctx, a[0], stations::ListKind::Own)));
                 }});
}
