/*
 * Sets up the shared station list window for the own list: ownLook describes the grid, the
 * constructor passes it to the base class, and runLoader supplies the matching loader.
 */
#include "stations/own_window.h"

#include "context/context.h"
#include "stations/station_window_opener.h"

namespace {
StationListLook ownLook() {
    StationListLook l;
    l.caption = QStringLiteral("Own");
    l.loadCaption = QStringLiteral("Load Own File");
    l.loadName = QStringLiteral("cmd_Load");
    l.gridName = QStringLiteral("grd_own");
    l.timerName = QStringLiteral("ownutc");
    l.timerMs = 5500;
    l.kind = FileKind::Own;
    // Counted from 0, columns 4 to 10 are the seven visible frequencies. The hidden eighth in 11
    // lies outside this range, 12 is blank and 13 holds the code.
    l.tuneFirst = 4;
    l.tuneLast = 10;
    l.settingsColumn = 13;
    // The four text fields 19, 3, 3 and 9, seven frequencies of 5, the
    // hidden eighth, an empty column, the settings code.
    constexpr int H = StationListLook::Hidden;
    l.chars = {19, 3, 3, 9, 5, 5, 5, 5, 5, 5, 5, H, 1, 4};
    l.columnNames = {QStringLiteral("First field"), QStringLiteral("Second field"), QStringLiteral("Third field"),
                     QStringLiteral("Fourth field")};
    // Runs to 8 so that the hidden column is named too; otherwise the two names below would each
    // stand one column too far left.
    for (int i = 1; i <= 8; ++i) l.columnNames << QStringLiteral("Frequency %1, kHz").arg(i);
    l.columnNames << QStringLiteral("Blank") << QStringLiteral("Settings code");
    return l;
}
}  // namespace

OwnWindow::OwnWindow(AppContext& ctx, QWidget* parent) : StationListWindow(ctx, ownLook(), parent) {
    setObjectName(QStringLiteral("own"));
}

std::optional<QStringList> OwnWindow::runLoader(const LoadRequest& request, const BusyHook& busy) {
    return stations::LoadOwnList(request, table(), context().prompter, busy);
}

void openOwnWindow(AppContext& ctx, QWidget* mainWindow) { openStationWindow<OwnWindow>(ctx, mainWindow); }
