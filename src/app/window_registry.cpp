/*
 * Looks up the function that opens a window by the window's name, and gives the context the hook
 * that brings up the schedule's entry editor. The table is built at the first lookup and is not
 * changed afterwards; callers get copies of its entries. Names match with case, so "ILG" finds an
 * opener while "ilg" gives an empty function, which a caller must test for before calling it.
 */
#include "app/window_registry.h"

#include "spectrum/spectrum_window.h"

#include "stations/bdxc_window.h"
#include "stations/own_window.h"

#include "schedules/eibi_window.h"

#include "logbook/log_window.h"
#include "tracking/ilg_window.h"
#include "tracking/tracking_window.h"

#include "memory/memman_window.h"

#include "propagation/propagat_window.h"

#include "recording/schedule_editor_dialog.h"
#include "recording/schedule_window.h"

#include "context/context.h"
#include "timers/rxclock_window.h"
#include "timers/rxtimer_window.h"

#include "recording/recordings_window.h"

#include <QHash>

// Each window library adds its opener here: an include and one line.

namespace {
QHash<QString, WindowOpener> buildOpeners() {
    QHash<QString, WindowOpener> o;
    o.insert(QStringLiteral("spectrum"), openSpectrumWindow);
    o.insert(QStringLiteral("bdxc"), openBdxcWindow);
    o.insert(QStringLiteral("own"), openOwnWindow);
    o.insert(QStringLiteral("eibi"), openEibiWindow);
    o.insert(QStringLiteral("log"), logbook::openLogWindow);
    o.insert(QStringLiteral("tracking"), openTrackingWindow);
    o.insert(QStringLiteral("ILG"), openIlgWindow);
    o.insert(QStringLiteral("MemMan"), openMemManWindow);
    o.insert(QStringLiteral("Propagat"), openPropagatWindow);
    o.insert(QStringLiteral("RxClock"), openRxClockWindow);
    o.insert(QStringLiteral("RxTimer"), openRxTimerWindow);
    o.insert(QStringLiteral("RecSched"), openScheduleWindow);
    o.insert(QStringLiteral("recordings"), openRecordingsWindow);
    return o;
}
}  // namespace

WindowOpener windowOpener(const QString& name) {
    static const QHash<QString, WindowOpener> openers = buildOpeners();
    return openers.value(name);
}

void installWindowHooks(AppContext& ctx) {
    // The lambda is stored in ctx and refers back to it, so ctx must stay at the same address for
    // as long as the hook can be called.
    ctx.recordBroadcast = [&ctx](const recsched::EntryTexts& texts, QObject* from) {
        // The editor belongs to the main window, so it stays when the row's
        // window closes.
        QWidget* parent = qobject_cast<QWidget*>(ctx.mainWindow.data());
        // Without a main window the asking object serves as the parent; if that is no widget
        // either, the editor gets a null parent.
        if (!parent) parent = qobject_cast<QWidget*>(from);
        openScheduleEditor(ctx, texts, 0, parent);
    };
}
