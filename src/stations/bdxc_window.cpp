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
    l.tuneFirst = 3;
    l.tuneLast = 9;
    l.settingsColumn = 10;
    l.widths = {70, 90, 56, 31, 31, 31, 31, 31, 31, 31, 0.05, 0, 0, 0};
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
