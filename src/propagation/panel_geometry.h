#pragma once
// The monitor window's three panels in pixels of its client area (origin
// top left, y growing downward): plot areas, frames, texts, reference dots,
// the time and level positions, and the colours. The drawing goes through
// PlotSurface, so the rules here need no widget.

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace propagation {

constexpr int PanelCount = 3;   // 0 "1 min", 1 "1 hr", 2 "1 day/LT"
constexpr int PanelStep = 130;  // each panel lies 130 pixels below the one before
constexpr int PlotLeft = 80, PlotRight = 560;
constexpr int PlotTop = 49, PlotBottom = 149;  // of panel 0; add panelDy(p)
constexpr int PixelsPerSUnit = 4;

// The size of the window's client area, which the canvas covers.
constexpr int WindowWidth = 660, WindowHeight = 530;

// Colours as 0xRRGGBB: window background dark blue, plot areas blue,
// frame, texts and bars light cyan, a bar of one level a yellow point.
constexpr quint32 DarkBlue = 0x000080;
constexpr quint32 Blue = 0x0000FF;
constexpr quint32 LightCyan = 0x00FFFF;
constexpr quint32 Yellow = 0xFFFF00;
// The mark of a gap: a second or an interval without any level (the
// receiver did not answer), a short stroke on the bottom of the plot area.
constexpr quint32 LightRed = 0xFF5050;
constexpr int GapMarkHeight = 4;

constexpr int panelDy(int panel) { return PanelStep * panel; }

struct Rect {
    int x1, y1, x2, y2;  // both corners included
};
struct Segment {
    int x1, y1, x2, y2;
};
struct Line {
    double x1, y1, x2, y2;
};
struct PanelText {
    int x, y;  // top left corner
    QString text;
};
struct Dot {
    int x, y;
};

// x 80 to 560, y 49 + dy to 149 + dy.
Rect plotArea(int panel);
// A level in S-units at y = 149 + dy - 4 x level.
double levelY(int panel, double level);
// Panel 0: second ss at 80 + 8 ss.
double minuteX(int ss);
// Panel 1: minute mm and boundary second ss at 80 + 8 mm + ss / 7.5.
double hourX(int mm, int ss);
// Panel 2: hour hh and minute mm at 80 + 20 hh + mm / 3.
double dayX(int hh, int mm);

// Base line, level axis, seven time ticks and six level ticks.
std::vector<Segment> frameSegments(int panel);
// The six level texts, the two time texts and the panel's name.
std::vector<PanelText> frameTexts(int panel);
// Panel 0 only: points at x = 84, 92, ..., 556 on the +48 and S9 levels.
const std::vector<Dot>& referenceDots();

// The part of a line inside a panel's plot area, or nothing when it lies
// outside. Bars and overlay lines are held to their panel, so a level far
// above the top or below the base never draws over a neighbour panel and
// the column erasing always wipes it out again.
std::optional<Line> clipToPlot(int panel, const Line& l);

// The overlay colours of OverlayCount 1 to 4: yellow, light cyan, light
// red, light magenta.
quint32 overlayColour(int overlayCount);

// What the panels are drawn on. Coordinates are pixels and are rounded to
// whole pixels; lines include both end points, and a line of no length is
// one point.
class PlotSurface {
public:
    virtual ~PlotSurface() = default;
    virtual void line(double x1, double y1, double x2, double y2, quint32 rgb) = 0;
    virtual void fill(const Rect& r, quint32 rgb) = 0;
    virtual void text(int x, int y, const QString& text, quint32 rgb) = 0;
};

// A line held to a panel's plot area (see clipToPlot).
void panelLine(PlotSurface& s, int panel, const Line& l, quint32 rgb);
// Opening the window: frames, texts and reference dots of all panels.
void drawFrames(PlotSurface& s);
// Fills the three plot areas blue and redraws the reference dots.
void clearPlots(PlotSurface& s);
void drawReferenceDots(PlotSurface& s);
// Fills the hour panel's plot area blue.
void clearHourPanel(PlotSurface& s);

}  // namespace propagation
