#include "common/scan_shared.h"

namespace scan {

quint32 overlayColour(int slot) {
    switch (slot) {
    case 1: return 0xFFFF00;  // yellow
    case 2: return 0x00FFFF;  // light cyan
    case 3: return 0xFF0000;  // light red
    case 4: return 0xFF00FF;  // light magenta
    default: return 0xFFFFFF;
    }
}

}  // namespace scan
