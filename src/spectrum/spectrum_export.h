#pragma once
// The points of a sweep as CSV for spreadsheets: a header row, then one
// row per measured point with its frequency in kHz and its level in
// S-units (one decimal), lines ending in CR LF.

#include "spectrum/spectrum_file.h"
#include "spectrum/sweep_state.h"

#include <QByteArray>
#include <array>

namespace spectrum {

// Points 0 to count - 1 at lower + i x step.
QByteArray pointsCsv(double lower, double step, const std::array<float, LevelCount>& levels, int count);
// The measured points of the current sweep data (PointCount of them).
QByteArray pointsCsv(const SweepState& s);
// The measured points of a file (its point count N; the N + 1st value
// line stands for the point after the last one measured).
QByteArray pointsCsv(const SpectrumFileData& d);

}  // namespace spectrum
