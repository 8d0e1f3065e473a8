// Status refresh, single-register readers, filter bandwidths, signal level.
#include "common/numtext.h"
#include "link/conversions.h"
#include "link/receiver.h"

namespace {
// Page 0 again, the register's address, one read.
int readRegister(ReceiverLink& link, quint8 high, quint8 low) {
    link.send({0x50, high, low});
    return link.ReadByte();
}
// The same for a register that holds an index into one of the receiver's
// tables: a byte outside it is no answer the receiver gives.
int readTableRegister(ReceiverLink& link, quint8 high, quint8 low, int lo, int hi, const char* what) {
    link.send({0x50, high, low});
    return link.ReadByteIn(lo, hi, QString::fromLatin1(what));
}
}  // namespace

int Receiver::ReadRfGain() { return readTableRegister(link_, 0x33, 0x40, 0, 5, "an RF gain step"); }
// The IF table has six AGC rows, two of them without a caption.
int Receiver::ReadAgcSpeed() { return readTableRegister(link_, 0x33, 0x42, 0, 5, "an AGC speed"); }
int Receiver::ReadSquelch() { return readRegister(link_, 0x33, 0x43); }
int Receiver::ReadMode() { return readTableRegister(link_, 0x31, 0x4D, 1, 7, "a mode number"); }
int Receiver::ReadIfGain() { return readRegister(link_, 0x31, 0x48); }
int Receiver::ReadFilter() { return readTableRegister(link_, 0x33, 0x44, 1, 6, "a filter number"); }
int Receiver::ReadPbs() { return conv::signedByte(readRegister(link_, 0x33, 0x45)); }
int Receiver::ReadBfo() { return conv::signedByte(readRegister(link_, 0x33, 0x46)); }
int Receiver::ReadVolume() { return readRegister(link_, 0x31, 0x4E); }

bool Receiver::ReadPowerFlag() {
    link_.send({0x51, 0x31, 0x46});
    return link_.ReadByte() == 1;
}

void Receiver::RefreshStatus() {
    // The panel is busy from the first read to the last; a receiver that
    // stops answering half-way leaves it usable again.
    FrontPanel::BusyScope busy(panel_);
    const QString unknown = QStringLiteral("?");

    panel_.RfGainStep = ReadRfGain();
    panel_.setText(PanelControl::HF,
                   ValidRfGain(panel_.RfGainStep) ? QString(tables::RfGainTexts[panel_.RfGainStep]) : unknown);

    panel_.setText(PanelControl::FreqA, numtext::frequencyText(ReadFrequency()));
    panel_.setText(PanelControl::FreqB, numtext::frequencyText(ReadVfoBFrequency()));

    panel_.FilterNumber = ReadFilter();
    panel_.setText(mfLabel(0), ValidFilter(panel_.FilterNumber)
                                   ? QStringLiteral("F") + ifTable_.at(panel_.FilterNumber - 1, 0).left(3)
                                   : QStringLiteral("F ?"));

    // AGC rows 4 and 5 of the IF table have empty captions; a byte beyond
    // the table shows "?".
    panel_.AgcSpeed = ReadAgcSpeed();
    panel_.setText(mfLabel(1), ValidRow(panel_.AgcSpeed) ? ifTable_.at(panel_.AgcSpeed, 1) : unknown);

    panel_.setText(mfLabel(2), QStringLiteral("I ") + conv::ifGainShown(ReadIfGain()));
    panel_.setText(mfLabel(3), QStringLiteral("S ") + conv::squelchShown(ReadSquelch()));

    link_.send({0x50, 0x32, 0x4D});
    const int flags = link_.ReadByte();
    panel_.setLook(mfLabel(3), (flags & 2) ? LabelLook::Inverted : LabelLook::Normal);

    panel_.setText(mfLabel(4), conv::shiftLabel(u'P', conv::shiftKHz(ReadPbs())));
    panel_.setText(mfLabel(5), conv::shiftLabel(u'B', conv::shiftKHz(ReadBfo())));

    // A mode byte outside 1..7 shows "?" and leaves the two shift labels
    // as they were.
    panel_.ModeNumber = ReadMode();
    if (ValidMode(panel_.ModeNumber)) {
        panel_.setText(PanelControl::Md, tables::ModeName(panel_.ModeNumber));
        applyModeLooks(panel_.ModeNumber);
    } else {
        panel_.setText(PanelControl::Md, unknown);
    }

    // Bass, volume and treble: page 0 is still selected.
    link_.send({0x32, 0x41});
    panel_.setText(lfLabel(0), QStringLiteral("B ") + conv::bassShown(link_.ReadByte()));
    link_.send({0x31, 0x4E});
    panel_.setText(lfLabel(1), QStringLiteral("V ") + conv::volumeShown(link_.ReadByte()));
    link_.send({0x32, 0x42});
    panel_.setText(lfLabel(2), QStringLiteral("T ") + conv::trebleShown(link_.ReadByte()));
    // Every reading on the panel is fresh again.
    panel_.setStale(false);
}

void Receiver::ReadFilterBandwidths() {
    // Page 1 stays selected afterwards; every later operation selects its own.
    link_.selectPage(1);
    for (int i = 0; i < 6; ++i) {
        link_.setAddress(0x85 + 4 * i);
        filterBandwidths_[i] = conv::bandwidthText(link_.ReadBcdByte(QStringLiteral("a filter bandwidth"), true));
    }
}

void Receiver::ApplyFilterBandwidths() {
    for (int i = 0; i < 6; ++i) ifTable_.setFilterCaption(i, conv::filterCaption(filterBandwidths_[i]));
}

std::pair<int, int> Receiver::ReadSignalBytes() {
    link_.selectPage(0);
    link_.send({0x33, 0x4F});
    const int b1 = link_.ReadByte();
    const int b2 = link_.ReadByte();
    return {b1, b2};
}

float Receiver::ReadSignalLevel() {
    const auto [b1, b2] = ReadSignalBytes();
    return conv::signalLevel(b1, b2, panel_.RfGainStep);
}
