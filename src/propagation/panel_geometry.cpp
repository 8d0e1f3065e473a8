/*
 * Turns levels and clock times into pixel positions in three stacked panels, and draws frames,
 * bars and dots there through PlotSurface. The panels share one layout, shifted down by panelDy.
 * Lines drawn through panelLine are first cut by clipToPlot, so an extreme level stays in its own
 * panel.
 */
#include "propagation/panel_geometry.h"

#include "common/scan_shared.h"

#include <algorithm>
#include <cmath>

namespace propagation {

Rect plotArea(int panel) {
    const int dy = panelDy(panel);
    return {PlotLeft, PlotTop + dy, PlotRight, PlotBottom + dy};
}

// Level 25 reaches the top edge: 149 - 100 = 49 in panel 0. Higher levels give a smaller y and
// rely on clipToPlot.
double levelY(int panel, double level) { return PlotBottom + panelDy(panel) - PixelsPerSUnit * level; }
double minuteX(int ss) { return PlotLeft + 8.0 * ss; }
// Quarters lie 2 pixels apart: 10:16 gives 80 + 80 + 2.13 = 162.13.
double hourX(int mm, int ss) { return PlotLeft + 8.0 * mm + ss / 7.5; }
double dayX(int hh, int mm) { return PlotLeft + 20.0 * hh + mm / 3.0; }

std::vector<Segment> frameSegments(int panel) {
    const int dy = panelDy(panel);
    std::vector<Segment> s;
    // Base line and axis lie one pixel outside the plot area, so filling or erasing it leaves them
    // standing.
    s.push_back({PlotLeft, 150 + dy, PlotRight, 150 + dy});  // base line
    s.push_back({79, 60 + dy, 79, 150 + dy});                // level axis
    // 80 pixels are 10 seconds, 10 minutes or 4 hours, depending on the panel.
    for (int k = 0; k <= 6; ++k) s.push_back({80 + 80 * k, 150 + dy, 80 + 80 * k, 155 + dy});
    for (int k = 0; k <= 5; ++k) s.push_back({74, 66 + 16 * k + dy, 79, 66 + 16 * k + dy});
    return s;
}

std::vector<PanelText> frameTexts(int panel) {
    static const char* const kLevels[6] = {"+72", "+48", "+24", "  S9", "  S5", "  S1"};
    static const char* const kNames[PanelCount] = {"1 min", "1 hr", "1 day/LT"};
    const int dy = panelDy(panel);
    std::vector<PanelText> t;
    for (int k = 0; k < 6; ++k) t.push_back({48, 60 + 16 * k + dy, QLatin1String(kLevels[k])});
    t.push_back({77, 156 + dy, QStringLiteral("0")});
    t.push_back({556, 156 + dy, panel == 2 ? QStringLiteral("24") : QStringLiteral("60")});
    t.push_back({580, 80 + dy, QLatin1String(kNames[std::clamp(panel, 0, PanelCount - 1)])});
    return t;
}

const std::vector<Dot>& referenceDots() {
    static const std::vector<Dot> dots = [] {
        std::vector<Dot> d;
        // x starts at 84, midway between the second columns at 80 and 88, so erasing a column
        // spares the dots.
        for (int y : {82, 114})
            for (int x = 84; x <= 556; x += 8) d.push_back({x, y});
        return d;
    }();
    return dots;
}

std::optional<Line> clipToPlot(int panel, const Line& l) {
    // Liang-Barsky against the plot area.
    const Rect r = plotArea(panel);
    // NaN fails every comparison below, so the rejections there would miss it.
    if (!std::isfinite(l.x1) || !std::isfinite(l.y1) || !std::isfinite(l.x2) || !std::isfinite(l.y2))
        return std::nullopt;
    const double dx = l.x2 - l.x1, dy = l.y2 - l.y1;
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {l.x1 - r.x1, r.x2 - l.x1, l.y1 - r.y1, r.y2 - l.y1};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge, as upright bars are to left and right: wholly outside or not
        // limited by it.
        if (p[i] == 0) {
            if (q[i] < 0) return std::nullopt;
            continue;
        }
        // Negative p enters at t, positive p leaves. A bar from y 149 to 29 in panel 0 leaves the
        // top at 100 / 120, so it ends at 49.
        const double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return std::nullopt;
    }
    return Line{l.x1 + t0 * dx, l.y1 + t0 * dy, l.x1 + t1 * dx, l.y1 + t1 * dy};
}

quint32 overlayColour(int overlayCount) { return scan::overlayColour(overlayCount); }

void panelLine(PlotSurface& s, int panel, const Line& l, quint32 rgb) {
    if (const auto c = clipToPlot(panel, l)) s.line(c->x1, c->y1, c->x2, c->y2, rgb);
}

void drawReferenceDots(PlotSurface& s) {
    for (const Dot& d : referenceDots()) s.line(d.x, d.y, d.x, d.y, LightCyan);
}

void drawFrames(PlotSurface& s) {
    for (int p = 0; p < PanelCount; ++p) {
        for (const Segment& g : frameSegments(p)) s.line(g.x1, g.y1, g.x2, g.y2, LightCyan);
        for (const PanelText& t : frameTexts(p)) s.text(t.x, t.y, t.text, LightCyan);
    }
    clearPlots(s);
}

void clearPlots(PlotSurface& s) {
    for (int p = 0; p < PanelCount; ++p) s.fill(plotArea(p), Blue);
    // Must follow the fill, which covers the dots.
    drawReferenceDots(s);
}

void clearHourPanel(PlotSurface& s) { s.fill(plotArea(1), Blue); }

}  // namespace propagation
