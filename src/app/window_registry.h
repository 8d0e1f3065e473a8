#pragma once
// How the main window's menus open the subsystems' windows. Each window
// library provides an opener; app/window_registry.cpp lists them by the
// name of the window. A menu entry whose window has no opener yet is
// disabled.

#include <QString>
#include <functional>

class AppContext;
class QWidget;

// Opens (or brings to the front) a window. mainWindow is the parent for
// the new window and the one that sweeps and monitors hide.
using WindowOpener = std::function<void(AppContext& ctx, QWidget* mainWindow)>;

// The opener for a window name ("bdxc", "own", "eibi", "log", "tracking", "ILG",
// "MemMan", "spectrum", "Propagat", "RxClock", "RxTimer"), or an empty
// function when that window does not exist yet.
WindowOpener windowOpener(const QString& name);

// Sets the context's hooks that let one subsystem's window open another's
// (a row's "Record this broadcast" opens the schedule's entry editor).
void installWindowHooks(AppContext& ctx);
