#pragma once
// The program's own pictures, drawn with QPainter: the receiver seen from
// the front, panel keys, the logo and the about window's pictures.

#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

namespace panelart {

// The receiver's front in r (about 3.3 : 1). When on, the display is lit
// and shows displayText and the power lamp is green.
void drawReceiver(QPainter& p, const QRectF& r, bool on, const QString& displayText);
// Where drawReceiver puts the display glass.
QRectF receiverDisplayRect(const QRectF& r);
// A rounded panel key with its caption.
void drawKey(QPainter& p, const QRectF& r, const QString& caption, const QString& note = QString());

// The logo: an antenna sending its arcs, and the program's name.
QPixmap logoPicture();
// The about window's pictures: 0 the receiver, 1 the antenna, 2 a letter.
QPixmap aboutPicture(int which, int size = 88);

}  // namespace panelart
