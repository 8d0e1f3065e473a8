#pragma once
// The progress bar of a window's long work (a conversion, a file load, a
// sweep), fed by the core's ProgressHook. The bar is hidden until the work
// starts and hidden again when it ends; it keeps its last value.

#include "common/progress.h"

#include <QPointer>
#include <QProgressBar>

// A hidden bar named prg_progress that shows "done / total".
QProgressBar* makeProgressBar(QWidget* parent);

// The hook that moves the bar (and paints it at once, since the loops it
// follows may not serve the event queue). Safe when the bar is gone.
ProgressHook progressInto(QProgressBar* bar);

// Shows the bar for the scope's life, from 0 unless told to keep the
// value it was given; hides it after.
class ShowProgress {
public:
    explicit ShowProgress(QProgressBar* bar, bool fromZero = true);
    ~ShowProgress();
    ShowProgress(const ShowProgress&) = delete;
    ShowProgress& operator=(const ShowProgress&) = delete;

private:
    QPointer<QProgressBar> bar_;
};

// The arrow with the hourglass while long work runs that still takes
// clicks (Stop).
class WorkingCursor {
public:
    WorkingCursor();
    ~WorkingCursor();
    WorkingCursor(const WorkingCursor&) = delete;
    WorkingCursor& operator=(const WorkingCursor&) = delete;
};
