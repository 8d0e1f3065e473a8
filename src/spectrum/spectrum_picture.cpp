/*
 * Paints the data of one parsed spectrum file into an in-memory image, with no widget involved.
 * The frame and scale go down first, then the legend, last frequency and limits, and the curve
 * last, on top of them. The file data is also applied to a local sweep state, so the program's
 * current sweep stays untouched.
 */
#include "spectrum/spectrum_picture.h"

#include "common/numtext.h"
#include "spectrum/frequency_axis.h"
#include "spectrum/sweep.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace spectrum {
namespace {

// Splits a 0xRRGGBB value: 0xFF8C00 gives 255, 140, 0.
QColor rgb(quint32 v) { return QColor(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF)); }

// NaN is tested first because clamp would pass it through and lround has no defined result for it;
// infinities end at the clamp limits.
QPoint at(double x, double y) {
    const auto px = [](double v) { return std::isnan(v) ? -30000 : int(std::lround(std::clamp(v, -30000.0, 30000.0))); };
    return {px(x), px(y)};
}

// Leaves the pen set to colour, so whatever is drawn next must set its own.
void label(QPainter& p, LabelBox b, int dy, Qt::Alignment align, const QString& text, QColor colour) {
    p.setPen(colour);
    p.drawText(QRect(b.x, b.y + dy, b.w, b.h), align | Qt::AlignVCenter, text);
}

}  // namespace

QImage spectrumFilePicture(const SpectrumFileData& d, const QString& fileName) {
    QImage image(PictureWidth, PictureHeight, QImage::Format_RGB32);
    image.fill(rgb(PlotBackground));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor fg = rgb(PlotForeground);
    p.setPen(QPen(fg, 0));
    for (const Segment& s : frameSegments()) p.drawLine(s.x1, s.y1, s.x2, s.y2);
    for (const ScaleText& t : scaleTexts())
        p.drawText(QRect(t.x, t.y, 200, 40), Qt::AlignLeft | Qt::AlignTop, QLatin1String(t.text));

    const QColor curve = rgb(overlayColour(1));
    label(p, LegendBox, 0, Qt::AlignLeft, legendText(fileName, d.dateText), curve);
    SweepState s;
    applySpectrumFile(s, d);
    if (const std::optional<double> last = lastMeasuredKhz(s))
        label(p, FreBox, 0, Qt::AlignHCenter, numtext::plain(*last), fg);
    if (limitsValid(d.lower, d.upper, d.step)) {
        label(p, FloBox, 0, Qt::AlignLeft, numtext::plain(d.lower), fg);
        label(p, FhiBox, 0, Qt::AlignRight, numtext::plain(d.upper), fg);
        label(p, FstBox, 0, Qt::AlignRight, QStringLiteral("Step: ") + numtext::plain(d.step) + QStringLiteral(" kHz"),
              fg);
        // The kHz labels under the bottom ticks.
        const QFontMetrics metrics(p.font());
        const auto width = [&](const QString& t) { return metrics.horizontalAdvance(t); };
        p.setPen(fg);
        // Half the text width is taken off to centre it on the tick: 30 pixels wide at x 100
        // starts at 85.
        for (const TickLabel& l : frequencyTickLabels(d.lower, d.upper, width))
            p.drawText(QRect(l.x - width(l.text) / 2, AxisLabelTop, 200, 40), Qt::AlignLeft | Qt::AlignTop, l.text);
    } else {
        label(p, FstBox, 0, Qt::AlignRight, QStringLiteral("Step:   kHz"), fg);
    }

    // The curve from the left end of the base line, as the loader draws it.
    p.setPen(QPen(curve, 0));
    double prevX = CurveStartX, prevY = CurveStartY;
    // A point count of N means N + 1 levels; the second test keeps the index inside the array.
    for (int i = 0; i <= d.pointCount && i < LevelCount; ++i) {
        const double x = plotX(d.lower + d.step * i, d.lower, d.upper);
        const double y = plotY(d.levels[size_t(i)]);
        // A NaN x fails this test too, yet it still becomes the start of the next segment.
        if (x >= PlotLeft && x <= PlotRight) {
            const QPoint a = at(prevX, prevY), b = at(x, y);
            // Neighbours such as 100.2 and 100.4 round to the same pixel.
            if (a == b) p.drawPoint(a);
            else p.drawLine(a, b);
        }
        prevX = x;
        prevY = y;
    }
    return image;
}

}  // namespace spectrum
