/*
 * Turns a channel into the text by which it is shown, and marks table entries whose receiver
 * contents are no longer known. MemoryListLine joins the memtext pieces, padding each to a fixed
 * width so that the list's columns line up. The bytes that hold signed values pass through
 * memtext::signedView before they become a shift text.
 */
#include "memory/memory_channel.h"

#include "common/numtext.h"
#include "link/conversions.h"
#include "link/tables.h"

#include <algorithm>
#include <cstdlib>

// A negative n forgets the whole table; an n of 100 or more changes nothing.
void MemoryTable::forgetFrom(int n) {
    for (int i = std::max(n, 0); i < Size; ++i) {
        channels_[size_t(i)] = MemoryChannel{};
        unknown_[size_t(i)] = true;
    }
}

int MemoryTable::unknownCount() const { return int(std::count(unknown_.begin(), unknown_.end(), true)); }

// The range is tested in negated form so that a NaN frequency, which fails both comparisons,
// counts as empty too.
bool isEmptyChannel(const MemoryChannel& c) {
    return !(c.FrequencyKhz >= 10.0 && c.FrequencyKhz <= 32016.0) || c.Mode < 1 || c.Mode > 7;
}

int DefaultFilterForMode(int mode) {
    switch (mode) {
    case 1:
    case 2: return 3;  // AM and synchronous AM: the 6 kHz filter
    case 3: return 4;  // FM: the widest
    default: return 1;  // data, CW and sideband: the narrowest
    }
}

QString ScanFlagText(int flag) {
    switch (flag) {
    case 0: return QStringLiteral("incl");
    case 1: return QStringLiteral("excl");
    default: return QString();
    }
}

namespace memtext {

QString shiftText(int signedSteps) {
    // The sign is kept apart from the magnitude, so it survives rounding: -1 step is 0.033 kHz and
    // reads "-0.0k".
    const QString sign = signedSteps >= 0 ? QStringLiteral("+") : QStringLiteral("-");
    return sign + numtext::format(std::abs(signedSteps) * conv::ShiftStepKHz, u"0.0k");
}

QString squelchText(int level) { return numtext::format(level * 0.66, u"00"); }

QString modeText(int mode) { return tables::ModeName(mode); }

QString filterText(int filter, const IfCaptions& ifTable) {
    return (filter >= 1 && filter <= 6) ? ifTable.at(filter - 1, 0) : QString();
}

}  // namespace memtext

QString MemoryListLine(int n, const MemoryChannel& c, const IfCaptions& ifTable) {
    using numtext::format;
    using numtext::formatText;
    QString line = format(n, u"  000");
    // A channel that holds no frequency is empty, whatever its other bytes.
    if (!(c.FrequencyKhz > 0)) return (line + QStringLiteral("  empty")).leftJustified(MemoryListLineWidth);
    // With the channel number the pieces add up to MemoryListLineWidth: 5 + 4 + 5 + 6 + 7 + 4 + 11
    // = 42.
    line += formatText(memtext::modeText(c.Mode), u"@@@@");
    line += formatText(memtext::filterText(c.Filter, ifTable), u"@@@@@");
    line += u' ' + memtext::shiftText(memtext::signedView(c.PbsByte));
    // A BFO text with a blank on each side fills the same seven places as the squelch format.
    if (isBfoMode(c.Mode))
        line += u' ' + memtext::shiftText(memtext::signedView(c.SquelchByte)) + u' ';
    else
        line += format(c.SquelchByte * 0.66, u"  00   ");
    line += formatText(ScanFlagText(c.ScanFlag), u"@@@@");
    line += format(c.FrequencyKhz, u"  00000.000");
    return line;
}

QString MemoryUnknownLine(int n) { return numtext::format(n, u"  000") + QStringLiteral("  unknown"); }
