#pragma once
// The spectrum window's drawing surface: a fixed-size image in pixels of
// the window's client area (origin top left), shown as it is, so the
// drawing survives being covered. Lines include both end points.

#include <QColor>
#include <QImage>
#include <QWidget>

class SpectrumCanvas : public QWidget {
    Q_OBJECT
public:
    SpectrumCanvas(QSize size, QColor background, QWidget* parent = nullptr);

    const QImage& image() const { return image_; }
    QColor background() const { return background_; }

    // Coordinates are rounded to whole pixels; far-off points (a level
    // far outside the plot) are held to a range the painter handles.
    void line(double x1, double y1, double x2, double y2, QColor colour);
    // Fills the rectangle from (x1, y1) to (x2, y2), both corners included.
    void fill(int x1, int y1, int x2, int y2, QColor colour);
    // Text with its top left corner at (x, y).
    void text(int x, int y, const QString& text, QColor colour);

signals:
    void pressed(QPointF at);
    void moved(QPointF at);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    QImage image_;
    QColor background_;
};
