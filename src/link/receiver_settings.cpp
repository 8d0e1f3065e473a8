// Settings operations: power, reset, mode, filter, gains, shifts, AF,
// set-up recall, squelch switch. Each writes its registers, runs the
// routine that applies them and shows the picked setting on the panel.
//
// An argument outside its range (a mode digit 0, 8 or 9 from a station
// file, a grid row 6) skips the operation: nothing is sent and no label
// changes, so no table is ever indexed out of range and the receiver
// never gets a value it has no meaning for.
#include "link/conversions.h"
#include "link/receiver.h"

void Receiver::PowerOn() {
    link_.send({0x51, 0x31, 0x46, 0x61, 0x20});
}

void Receiver::PowerOff() {
    link_.send({0x83});
    link_.send({0x50, 0x32, 0x48, 0x60, 0x60, 0x60});
    link_.runRoutine(9);
    link_.send({0x50, 0x32, 0x4E, 0x60});
    link_.send({0x51, 0x31, 0x46, 0x60});
    link_.runRoutine(0);
}

void Receiver::ResetReceiver() { link_.runRoutine(0); }

void Receiver::applyModeLooks(int m) {
    // Passband shift has no use in NFM; the BFO only in Data and CW.
    panel_.setLook(mfLabel(4), m == 3 ? LabelLook::Greyed : LabelLook::Normal);
    panel_.setLook(mfLabel(5), (m == 4 || m == 5) ? LabelLook::Normal : LabelLook::Greyed);
}

void Receiver::SetMode(int m) {
    if (!ValidMode(m)) return;
    panel_.ModeNumber = m;
    link_.send({0x50, 0x31, 0x4D});
    link_.write(m);
    link_.send({0x22, 0x2B});
    panel_.setText(PanelControl::Md, tables::ModeName(m));
    applyModeLooks(m);
    RefreshStatus();
}

void Receiver::SetFilter(int f) {
    if (!ValidFilter(f)) return;
    link_.send({0x50, 0x33, 0x44});
    link_.write(f);
    link_.send({0x23, 0x2B});
    panel_.setText(mfLabel(0), QStringLiteral("F") + ifTable_.at(f - 1, 0).left(3));
}

void Receiver::SetRfGain(int s) {
    // RfGainStep stays as it is: the callers set it.
    if (!ValidRfGain(s)) return;
    link_.send({0x50, 0x33, 0x40});
    link_.write(s);
    link_.runRoutine(4);
    panel_.setText(PanelControl::HF, tables::RfGainTexts[s]);
}

void Receiver::SetAgcSpeed(int a) {
    if (!ValidAgcSpeed(a)) return;
    link_.send({0x50, 0x33, 0x42});
    link_.write(a);
    link_.runRoutine(4);
    panel_.setText(mfLabel(1), ifTable_.at(a, 1));
}

void Receiver::SetIfGain(int row) {
    if (!ValidRow(row)) return;
    const QString caption = ifTable_.at(row, 2);
    link_.send({0x50, 0x31, 0x48});
    link_.writePair(conv::ifGainValue(caption));
    link_.runRoutine(4);
    panel_.setText(mfLabel(2), QStringLiteral("I ") + caption);
}

void Receiver::SetSquelch(int row) {
    if (!ValidRow(row)) return;
    const QString caption = ifTable_.at(row, 2);
    const int v = conv::squelchValue(caption);
    // Both copies of the squelch register: 0x33 and 0x17.
    link_.send({0x50, 0x33, 0x43});
    link_.writePair(v);
    link_.send({0x31, 0x47});
    link_.writePair(v);
    link_.runRoutine(4);
    panel_.setText(mfLabel(3), QStringLiteral("S ") + caption);
}

void Receiver::SetPbs(float kHz) {
    if (!conv::shiftStepsFit(kHz)) return;
    link_.send({0x50, 0x33, 0x45});
    link_.writePair(conv::shiftByte(kHz));
    link_.send({0x23, 0x2B});
    panel_.setText(mfLabel(4), conv::shiftLabel(u'P', kHz));
}

void Receiver::SetBfo(float kHz) {
    if (!conv::shiftStepsFit(kHz)) return;
    link_.send({0x50, 0x33, 0x46});
    link_.writePair(conv::shiftByte(kHz));
    link_.send({0x23, 0x2B});
    panel_.setText(mfLabel(5), conv::shiftLabel(u'B', kHz));
}

void Receiver::SetBass(int row) {
    if (!ValidRow(row)) return;
    const QString caption = tables::AfTable[row][0];
    link_.send({0x50, 0x32, 0x41});
    link_.writePair(conv::bassValue(caption));
    link_.runRoutine(4);
    panel_.setText(lfLabel(0), QStringLiteral("B ") + caption);
}

void Receiver::SetVolume(int row) {
    if (!ValidRow(row)) return;
    const QString caption = tables::AfTable[row][1];
    link_.send({0x50, 0x31, 0x4E});
    link_.writePair(conv::volumeValue(caption));
    link_.runRoutine(4);
    panel_.setText(lfLabel(1), QStringLiteral("V ") + caption);
}

void Receiver::SetTreble(int row) {
    if (!ValidRow(row)) return;
    const QString caption = tables::AfTable[row][2];
    link_.send({0x50, 0x32, 0x42});
    link_.writePair(conv::trebleValue(caption));
    link_.runRoutine(4);
    panel_.setText(lfLabel(2), QStringLiteral("T ") + caption);
}

void Receiver::RecallSetup(int n) {
    if (!ValidSetup(n)) return;
    // The panel stays busy for the copy and the refresh after it, and
    // comes back whatever way this ends.
    FrontPanel::BusyScope busy(panel_);
    panel_.setText(PanelControl::ABC, QString(QChar(65 + n)));
    link_.selectPage(1);
    std::array<int, 26> buffer{};
    for (int i = 0; i < 26; ++i) {
        link_.setAddress(tables::SetupBlockAddressValue(i, n));
        buffer[i] = link_.ReadByte();
    }
    for (int i = 0; i < 26; ++i) {
        link_.setAddress(tables::CurrentSetupAddressValue(i));
        link_.writePair(buffer[i]);
    }
    link_.send({0x22, 0x2B});
    RefreshStatus();
}

void Receiver::SetSquelchSwitch(bool on) {
    link_.send({0x50, 0x32, 0x4D});
    int v = link_.ReadByte() % 16;
    v = on ? (v | 2) : (v & 13);
    link_.send({0x32, 0x4D});
    link_.write(v);  // a single write byte: the high nibble becomes 0
    link_.send({0x32, 0x4F});
    int w = link_.ReadByte() % 16;
    w = on ? (w | 1) : (w & 14);
    link_.send({0x32, 0x4F});
    link_.write(w);
    link_.runRoutine(4);
    panel_.setLook(mfLabel(3), on ? LabelLook::Inverted : LabelLook::Normal);
}

Receiver::SettingsCodeParts Receiver::ReadSettingsCode(const QString& code) {
    // A code with nothing in it (the empty first row of a grid, a record
    // without a code) is left alone. In any other code a blank or missing
    // digit reads as 0, as the record is padded with blanks; a digit that
    // is not 0 to 9, or a value outside its operation's range, is skipped.
    SettingsCodeParts p;
    if (code.trimmed().isEmpty()) return p;
    auto digit = [&](int i) {
        const QChar c = i < code.size() ? code.at(i) : QChar(u' ');
        if (c == u' ') return 0;
        return (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : -1;
    };
    auto valid = [](int v, bool ok) { return ok ? v : -1; };
    p.rfGain = valid(digit(0), ValidRfGain(digit(0)));
    p.filter = valid(digit(1), ValidFilter(digit(1)));
    p.mode = valid(digit(2), ValidMode(digit(2)));
    p.agcSpeed = valid(digit(3), ValidAgcSpeed(digit(3)));
    return p;
}

void Receiver::ApplySettingsCode(const QString& code) {
    const SettingsCodeParts p = ReadSettingsCode(code);
    if (p.rfGain >= 0) SetRfGain(p.rfGain);
    if (p.filter >= 0) SetFilter(p.filter);
    if (p.mode >= 0) SetMode(p.mode);
    if (p.agcSpeed >= 0) SetAgcSpeed(p.agcSpeed);
}
