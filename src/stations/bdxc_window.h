#pragma once
// bdxc: a BDXC schedule list in a grid; a pick tunes the receiver and sets
// "1210" (RF gain step 1, filter 2, AM, fast AGC).

#include "stations/station_list_window.h"

class BdxcWindow final : public StationListWindow {
    Q_OBJECT
public:
    BdxcWindow(AppContext& ctx, QWidget* parent = nullptr);

protected:
    std::optional<QStringList> runLoader(const LoadRequest& request, const BusyHook& busy) override;
};

// The window registry's opener: brings the open bdxc window to the front,
// or opens a new, empty one.
void openBdxcWindow(AppContext& ctx, QWidget* mainWindow);
