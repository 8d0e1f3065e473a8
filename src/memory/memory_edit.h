#pragma once
// The memory manager's edit panel without its widgets: the channel shown,
// the edited values, the spin-button rules and the label texts.

#include "memory/memory_channel.h"

#include <QString>
#include <array>

class MemoryEditPanel {
public:
    // Fills the edit state from a channel and clears the edited marker.
    void show(int n, const MemoryChannel& c);
    // The channel as "Change" stores it.
    MemoryChannel editedChannel() const;

    // Spin buttons. All but the cell's set the edited marker.
    void cellUp() { CurrentCell = CurrentCell >= 99 || CurrentCell < 0 ? 0 : CurrentCell + 1; }
    void cellDown() { CurrentCell = CurrentCell <= 0 || CurrentCell > 99 ? 99 : CurrentCell - 1; }
    void modeStep(int dir);     // then the squelch column is converted
    // Sets the edited mode and converts the squelch column to it: into
    // modes 4 and 5 a value of 128 or more becomes signed; out of them a
    // negative value gets 256 added and is held at 150 at most.
    void changeMode(int mode);
    void filterStep(int dir);
    void pbsStep(int dir);
    void squelchStep(int dir);
    void scanStep(int dir);
    // Digit i (0 = 1 Hz .. 7 = 10 MHz); the frequency stays within 10 kHz
    // and 32016 kHz. Returns true when every digit was set anew (a limit
    // was met), false when only digit i changed.
    bool digitStep(int i, int dir);

    // Label texts.
    QString cellText() const;
    QString modeText() const { return memtext::modeText(EditMode); }
    QString filterText(const IfCaptions& ifTable) const { return memtext::filterText(EditFilter, ifTable); }
    QString pbsText() const { return memtext::shiftText(EditPbs); }
    QString squelchText() const;
    QString squelchCaption() const { return isBfoMode(EditMode) ? QStringLiteral("Bfo") : QStringLiteral("Sql"); }
    QString scanText() const { return ScanFlagText(EditScanFlag); }
    QString digitText(int i) const { return QString::number(EditDigits[i]); }

    int CurrentCell = 0;
    int EditMode = 0;
    int EditFilter = 0;
    int EditPbs = 0;
    int EditSquelch = 0;
    int EditScanFlag = 0;
    double EditFrequencyHz = 0;
    std::array<int, 8> EditDigits{};
    bool edited = false;

private:
    void setDigitsFrom(const QString& eight);
};
