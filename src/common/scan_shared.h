#pragma once
// What the spectrum sweep and the propagation monitor share, kept below
// both so that neither includes the other: one stop flag (Stop or Exit in
// either window ends the loops of both), the hook by which the spectrum
// window ends an open propagation recording, and the colours of the loaded
// files laid over either plot.

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace scan {

struct ScanShared {
    // Ends every running sweep, pick loop and propagation monitor loop; set
    // by Stop and Exit of the spectrum window and of the monitor window.
    bool StopRequested = false;

    // Ends an open propagation recording and returns its file name, or
    // nothing when no recording is on. Set by the propagation recorder;
    // Stop and Exit of the spectrum window call it.
    std::function<std::optional<QString>()> endPropagationRecording;
};

// The overlay colours of slots 1 to 4 (standard palette 14, 11, 12, 13:
// yellow, light cyan, light red, light magenta), as 0xRRGGBB; white for
// any other slot.
quint32 overlayColour(int slot);

}  // namespace scan
