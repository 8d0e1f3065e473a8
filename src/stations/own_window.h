#pragma once
// own: the listener's own station list in a grid; a pick tunes the
// receiver and applies the settings code the row carries.

#include "stations/station_list_window.h"

class OwnWindow final : public StationListWindow {
    Q_OBJECT
public:
    OwnWindow(AppContext& ctx, QWidget* parent = nullptr);

protected:
    std::optional<QStringList> runLoader(const LoadRequest& request, const BusyHook& busy) override;
};

// The window registry's opener: brings the open own window to the front,
// or opens a new, empty one.
void openOwnWindow(AppContext& ctx, QWidget* mainWindow);
