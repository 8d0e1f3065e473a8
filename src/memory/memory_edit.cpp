#include "memory/memory_edit.h"

#include "common/numtext.h"

namespace {
// One step up or down within lo..hi, wrapping at both ends. A value already
// outside the range (an empty or damaged channel) goes to the end it leaves
// towards.
int wrapStep(int v, int dir, int lo, int hi) {
    v += dir;
    if (v > hi || v < lo) return dir > 0 ? lo : hi;
    return v;
}
// The signed steps of the passband shift and BFO: 3 at a time; 128 or more
// becomes -127, below -127 becomes 127.
int shiftStep(int v, int dir) {
    v += 3 * dir;
    if (v >= 128) return -127;
    if (v < -127) return 127;
    return v;
}
}  // namespace

void MemoryEditPanel::show(int n, const MemoryChannel& c) {
    edited = false;
    CurrentCell = n;
    EditMode = c.Mode;
    EditFilter = c.Filter;
    EditPbs = memtext::signedView(c.PbsByte);
    EditSquelch = isBfoMode(c.Mode) ? memtext::signedView(c.SquelchByte) : c.SquelchByte;
    EditScanFlag = c.ScanFlag;
    EditFrequencyHz = c.FrequencyKhz * 1000;
    setDigitsFrom(numtext::format(EditFrequencyHz, u"00000000"));
}

MemoryChannel MemoryEditPanel::editedChannel() const {
    MemoryChannel c;
    c.Mode = EditMode;
    c.Filter = EditFilter;
    c.PbsByte = memtext::storedByte(EditPbs);
    c.SquelchByte = memtext::storedByte(EditSquelch);
    c.ScanFlag = EditScanFlag;
    c.FrequencyKhz = EditFrequencyHz / 1000;
    return c;
}

void MemoryEditPanel::setDigitsFrom(const QString& text) {
    // Digit i is the character i places from the right; a text longer than
    // eight characters (a damaged channel) gives its last eight, and a
    // character that is no digit reads as 0.
    for (int i = 0; i < 8; ++i) {
        const int at = text.size() - 1 - i;
        const QChar ch = at >= 0 ? text.at(at) : QChar(u'0');
        EditDigits[i] = ch.isDigit() ? ch.digitValue() : 0;
    }
}

void MemoryEditPanel::modeStep(int dir) { changeMode(wrapStep(EditMode, dir, 1, 7)); }

void MemoryEditPanel::changeMode(int mode) {
    EditMode = mode;
    edited = true;
    if (isBfoMode(EditMode)) {
        if (EditSquelch >= 128) EditSquelch -= 256;
    } else {
        if (EditSquelch < 0) EditSquelch += 256;
        if (EditSquelch > 150) EditSquelch = 150;
    }
}

void MemoryEditPanel::filterStep(int dir) {
    EditFilter = wrapStep(EditFilter, dir, 1, 6);
    edited = true;
}

void MemoryEditPanel::pbsStep(int dir) {
    EditPbs = shiftStep(EditPbs, dir);
    edited = true;
}

void MemoryEditPanel::squelchStep(int dir) {
    if (isBfoMode(EditMode)) {
        EditSquelch = shiftStep(EditSquelch, dir);
    } else {
        EditSquelch += dir;
        if (EditSquelch > 150) EditSquelch = 0;
        else if (EditSquelch < 0) EditSquelch = 150;
    }
    edited = true;
}

void MemoryEditPanel::scanStep(int dir) {
    EditScanFlag = wrapStep(EditScanFlag, dir, 0, 1);
    edited = true;
}

bool MemoryEditPanel::digitStep(int i, int dir) {
    if (i < 0 || i > 7) return false;
    edited = true;
    int d = EditDigits[i] + dir;
    if (i == 7) {
        // The 10 MHz digit runs 0..3.
        if (d >= 4) d = 0;
        else if (d < 0) d = 3;
    } else {
        if (d > 9) d = 0;
        else if (d < 0) d = 9;
    }
    EditDigits[i] = d;
    double hz = 0;
    double place = 1;
    for (int k = 0; k < 8; ++k, place *= 10) hz += EditDigits[k] * place;
    bool all = false;
    if (hz > 32016000) {
        hz = 32016000;
        setDigitsFrom(QStringLiteral("32016000"));
        all = true;
    }
    if (hz < 10000) {
        hz = 10000;
        setDigitsFrom(QStringLiteral("00010000"));
        all = true;
    }
    EditFrequencyHz = hz;
    return all;
}

QString MemoryEditPanel::cellText() const { return numtext::format(CurrentCell, u"000"); }

QString MemoryEditPanel::squelchText() const {
    return isBfoMode(EditMode) ? memtext::shiftText(EditSquelch) : memtext::squelchText(EditSquelch);
}
