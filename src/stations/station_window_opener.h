#pragma once
// Opening a station list window: the one that is open comes to the front;
// after Exit a new, empty one is made. The receiver's frequency is read
// once the window shows.

#include <QPointer>
#include <QWidget>

class AppContext;

template <typename W>
void openStationWindow(AppContext& ctx, QWidget* mainWindow) {
    static QPointer<W> open;
    if (open && &open->context() == &ctx && !open->isHidden()) {
        open->raise();
        open->activateWindow();
        return;
    }
    open = new W(ctx, mainWindow);
    open->show();
    open->showFrequencyAtOpen();
}
