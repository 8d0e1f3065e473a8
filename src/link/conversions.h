#pragma once
// The value conversions of the settings operations and the status refresh,
// in one place: grid captions to register values, register values to label
// texts, passband-shift/BFO steps, filter bandwidths and the signal level.

#include <QString>
#include <QStringView>

namespace conv {

// Steps of the passband shift and the BFO, in kHz.
inline constexpr double ShiftStepKHz = 0.033189;

// Caption -> register value. Captions are read by their leading number.
int ifGainValue(QStringView levelCaption);   // round((99 - round(L)) / 0.74), at most 130
int squelchValue(QStringView levelCaption);  // round(round(L) / 0.66)
int bassValue(QStringView caption);          // floor(15 + B)
int volumeValue(QStringView caption);        // floor(15 + 0.48 V)
int trebleValue(QStringView caption);        // floor(6 + 0.5 T)

// kHz -> step count floor(k / 0.033189 + 0.5); the register byte is the
// count AND 0xFF. A count outside the signed byte range -128..127 (or a
// value that is not a number) cannot be written: shiftStepsFit says so.
int shiftSteps(float kHz);
bool shiftStepsFit(float kHz);
inline int shiftByte(float kHz) { return shiftSteps(kHz) & 0xFF; }

// A register byte read as a signed byte: v - 256 when v is above 127.
inline int signedByte(int v) { return v > 127 ? v - 256 : v; }
// Signed steps -> kHz: 33.189 * v / 1000.
inline double shiftKHz(int steps) { return 33.189 * steps / 1000.0; }

// "P +0.5", "B -4.2": the letter, " +" or " -", |k| with one decimal.
QString shiftLabel(QChar letter, double kHz);

// Register value -> label text.
QString ifGainShown(int v);    // 99 - 0.74 v in the "00" form
QString squelchShown(int v);   // 0.66 v in the "00" form
// AF labels without their letter: the signed text of the setting, or "?"
// outside the register's range (bass 6..25, volume 15..63, treble 2..10).
QString bassShown(int v);      // v - 15
QString volumeShown(int v);    // floor((v - 15) / 0.48)
QString trebleShown(int v);    // 2 (v - 6)

// A filter bandwidth byte (BCD kHz and tenths, 0xFF none) -> "2.4".
QString bandwidthText(int v);
// The IF grid's filter caption for a bandwidth text: "2.4k", or "" when
// the bandwidth is 0.
QString filterCaption(const QString& bandwidth);

// The signal level in S-units from the two signal bytes and the RF gain
// step: raw = b1 + b2 / 5, expanded above 11.5, corrected by
// (step - 1) * 10 / 6 in single precision.
float signalLevel(int b1, int b2, int rfGainStep);

// The S-meter's text for a level in S-units: "S0" to "S9", then the dB
// above S9 at 6 dB an S-unit ("S9+12").
QString sMeterText(float sUnits);

}  // namespace conv
