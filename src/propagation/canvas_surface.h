#pragma once
// The panels' PlotSurface on an image-backed canvas: the monitor and the
// loader draw through it, the canvas keeps the drawing when covered.

#include "propagation/panel_geometry.h"
#include "widgets/spectrum_canvas.h"

#include <QColor>

namespace propagation {

inline QColor toColour(quint32 rgb) { return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF)); }

class CanvasSurface final : public PlotSurface {
public:
    explicit CanvasSurface(SpectrumCanvas& canvas) : canvas_(canvas) {}
    void line(double x1, double y1, double x2, double y2, quint32 rgb) override {
        canvas_.line(x1, y1, x2, y2, toColour(rgb));
    }
    void fill(const Rect& r, quint32 rgb) override { canvas_.fill(r.x1, r.y1, r.x2, r.y2, toColour(rgb)); }
    void text(int x, int y, const QString& t, quint32 rgb) override { canvas_.text(x, y, t, toColour(rgb)); }

private:
    SpectrumCanvas& canvas_;
};

}  // namespace propagation
