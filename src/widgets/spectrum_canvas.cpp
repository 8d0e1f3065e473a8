/*
 * Keeps the drawing in an image and copies the exposed part to the screen on each paint event. The
 * drawing methods each open a painter on that image and then ask for a repaint, so they can be
 * called outside paint events. Mouse positions go out as signals in widget coordinates, which
 * match image pixels because the widget is fixed at the image's size.
 */
#include "widgets/spectrum_canvas.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
int pixel(double v) {
    // NaN would pass through the clamp and has no valid rounding, so it goes far off the image
    // instead.
    if (std::isnan(v)) return -30000;
    return int(std::lround(std::clamp(v, -30000.0, 30000.0)));
}
}  // namespace

SpectrumCanvas::SpectrumCanvas(QSize size, QColor background, QWidget* parent)
    : QWidget(parent), image_(size, QImage::Format_RGB32), background_(background) {
    setObjectName(QStringLiteral("spectrum_canvas"));
    setFixedSize(size);
    setMouseTracking(true);
    // Qt then skips erasing the background, which works because the image covers the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    image_.fill(background_);
}

void SpectrumCanvas::line(double x1, double y1, double x2, double y2, QColor colour) {
    QPainter p(&image_);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(colour, 0));
    const QPoint a(pixel(x1), pixel(y1)), b(pixel(x2), pixel(y2));
    // A line from 10.2 to 10.4 rounds to a single pixel and is drawn as a point, so it still
    // leaves a mark.
    if (a == b) p.drawPoint(a);
    else p.drawLine(a, b);
    p.end();
    update();
}

void SpectrumCanvas::fill(int x1, int y1, int x2, int y2, QColor colour) {
    QPainter p(&image_);
    p.fillRect(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2))), colour);
    p.end();
    update();
}

void SpectrumCanvas::text(int x, int y, const QString& t, QColor colour) {
    QPainter p(&image_);
    p.setPen(colour);
    p.setFont(font());
    // Text beyond this 200 by 40 box is clipped.
    p.drawText(QRect(x, y, 200, 40), Qt::AlignLeft | Qt::AlignTop, t);
    p.end();
    update();
}

void SpectrumCanvas::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.drawImage(e->rect(), image_, e->rect());
}

void SpectrumCanvas::mousePressEvent(QMouseEvent* e) { emit pressed(e->position()); }

void SpectrumCanvas::mouseMoveEvent(QMouseEvent* e) { emit moved(e->position()); }
