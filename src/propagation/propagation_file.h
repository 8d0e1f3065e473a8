#pragma once
// Propagation files: three header lines (start "d mmm yyyy  hh:mm UTC",
// frequency "00000.00", station) and one 37-character record per complete
// minute: "hh:mm", then for each quarter of the minute a space and the
// minimum, a space and the maximum, each three digits of S-units x 10.
// Loading lays a file over the hour and day panels in its overlay colour.

#include "common/prompter.h"
#include "propagation/panel_geometry.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace propagation {

struct PropagationState;

// One record as the loader reads it: each piece is the leading number of
// its columns, 0 when it has none (a short or damaged record reads its
// missing pieces as level 0).
struct MinuteRecordData {
    int hh = 0, mm = 0;            // columns 1-2 and 4-5
    std::array<double, 4> mn{};    // S-units: 0.1 x columns 7+8q to 9+8q
    std::array<double, 4> mx{};    // S-units: 0.1 x columns 11+8q to 13+8q
};
MinuteRecordData parseMinuteRecord(const QString& line);

// The header lines of a recording.
QStringList recordingHeader(const QString& utcText, double kHz, const QString& station);
// Characters 5 to 8 of a file name: "pan_ab12.txt" -> "ab12".
QString fileId(const QString& fileName);

// What the next-hour question was answered.
enum class NextHour { AddNextHour, NextHourOnly, StopLoading };
// The question: Yes/No/Cancel, information icon, "Next hour".
NextHour askNextHour(Prompter& prompter);

// Draws the records of a file (the lines after its header) over the hour
// and day panels in one colour. ask is called after the last quarter of a
// minute 59; "next hour only" clears the hour panel first, "stop" ends the
// drawing. Draws nothing in the minute panel and clears nothing else.
void drawOverlay(PlotSurface& s, const QStringList& records, quint32 colour, const std::function<NextHour()>& ask);

// What the loader shows besides the drawing.
struct OverlayLabels {
    // Legend label lbl_fn(index) with its text, in the file's colour.
    std::function<void(int index, const QString& text, quint32 colour)> legend;
    // lbl_date, lbl_freq and txt_station from the header, in the colour.
    std::function<void(const QString& date, const QString& freq, const QString& station, quint32 colour)> header;
};

// LoadPropagationFile, the loader of kind 52: the next overlay colour
// (OverlayCount 1..4, then 1 again), the legend, the header texts and the
// drawing. A file that cannot be read is told and changes nothing.
void LoadPropagationFile(PropagationState& st, const QString& folder, const QString& name, Prompter& prompter,
                         PlotSurface& surface, const OverlayLabels& labels);

}  // namespace propagation
