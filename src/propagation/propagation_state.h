#pragma once
// The propagation monitor's state, application-wide: the monitor's
// intervals and clock fields, the recording (PropagationRecording), the
// count of loaded files (OverlayCount) and the monitor window while it
// exists. A recording can be ended by the spectrum window too.

#include "propagation/minute_record.h"
#include "propagation/monitor.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace propagation {

struct PropagationState {
    MonitorState monitor;
    PropagationRecording recording;
    // 0 at program start; 1 to 4 after the first load, counting loads for
    // the whole run (Cls does not reset it).
    int OverlayCount = 0;
    // The window Propagat while it exists (at most one).
    QPointer<QObject> window;
    // Told whenever a recording ends, whoever ended it.
    std::function<void()> recordingEnded;
};

}  // namespace propagation
