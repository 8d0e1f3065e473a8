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
    l.tuneFirst = 4;
    l.tuneLast = 10;
    l.settingsColumn = 13;
    l.widths = {110, 27.5, 27.5, 50, 31, 31, 31, 31, 31, 31, 31, 0.05, 0, 0};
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
