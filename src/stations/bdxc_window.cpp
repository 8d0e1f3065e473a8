/*
 * Sets up the shared station list window for BDXC schedules: bdxcLook describes the grid and the
 * load button, the constructor hands that description to the base class, and runLoader supplies
 * the loader for this kind of file.
 */
#include "stations/bdxc_window.h"

#include "context/context.h"
#include "stations/station_window_opener.h"

namespace {
StationListLook bdxcLook() {
    StationListLook l;
    l.caption = QStringLiteral("BDXC");
    l.loadCaption = QStringLiteral("Load BDX/ADX File");
    l.loadName = QStringLiteral("cmd_load");
    l.gridName = QStringLiteral("grd_bdx");
    l.timerName = QStringLiteral("bdxcutc");
    l.timerMs = 4500;
    l.kind = FileKind::Bdxc;
    // Columns count from 0: texts in 0 and 1, times in 2, frequencies in 3 to 9, the code in 10,
    // blanks in 11 to 13. Moving one means changing chars and columnNames too, which both have 14
    // entries.
    l.tuneFirst = 3;
    l.tuneLast = 9;
    l.settingsColumn = 10;
    l.timesColumn = 2;
    // First field 16, second 17, the times 9, seven frequencies of 5, the
    // hidden code, three empty columns.
    constexpr int H = StationListLook::Hidden;
    l.chars = {16, 17, 9, 5, 5, 5, 5, 5, 5, 5, H, 1, 1, 1};
    l.columnNames = {QStringLiteral("First field"), QStringLiteral("Second field"), QStringLiteral("Time UTC")};
    for (int i = 1; i <= 7; ++i) l.columnNames << QStringLiteral("Frequency %1, kHz").arg(i);
    l.columnNames << QStringLiteral("Settings code") << QStringLiteral("Blank") << QStringLiteral("Blank")
                  << QStringLiteral("Blank");
    return l;
}
}  // namespace

BdxcWindow::BdxcWindow(AppContext& ctx, QWidget* parent) : StationListWindow(ctx, bdxcLook(), parent) {
    setObjectName(QStringLiteral("bdxc"));
}

std::optional<QStringList> BdxcWindow::runLoader(const LoadRequest& request, const BusyHook& busy) {
    return stations::LoadBdxcList(request, table(), context().prompter, busy);
}

void openBdxcWindow(AppContext& ctx, QWidget* mainWindow) { openStationWindow<BdxcWindow>(ctx, mainWindow); }
