/*
 * Draws the receiver's front, a panel key and the fixed pictures with plain QPainter calls, back
 * to front, so each later shape covers part of the earlier ones. Positions are mostly fractions of
 * the target rectangle, which lets drawReceiver() serve large views as well as the small picture
 * made by aboutPicture(). The public draw functions save and restore the painter, while the
 * helpers drawKnob() and drawAntenna() leave their pen and brush set.
 */
#include "app/panel_art.h"

#include "app/panel_widgets.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace panelart {

namespace {

// Rounds to whole pixels and never goes under 6, so 4.2 becomes 6. A text that should vanish when
// it gets that small must go through setTextFont() instead.
QFont font(double px, bool bold = false, bool mono = false) {
    QFont f(mono ? QStringLiteral("monospace") : QStringLiteral("sans-serif"));
    if (mono) f.setStyleHint(QFont::Monospace);
    f.setPixelSize(std::max(6, int(std::lround(px))));
    f.setBold(bold);
    return f;
}

// The smallest text the drawings write. A drawing small enough that a text
// would need a smaller font leaves that text out, rather than writing it
// larger than the drawing and over its neighbours.
constexpr double kMinTextPx = 6.0;

// Sets the font for a text of px pixels; false when that is too small to write.
bool setTextFont(QPainter& p, double px, bool bold = false, bool mono = false) {
    // Tests the size before rounding. A label of 0.045 of the height needs a receiver at least 134
    // pixels high: at 133 it comes to 5.985 and is left out.
    if (px < kMinTextPx) return false;
    p.setFont(font(px, bold, mono));
    return true;
}

// The measures follow the radius, apart from some pen widths. A big knob gets a dimple, a small
// one a pointer line. The caller must set its own pen again afterwards.
void drawKnob(QPainter& p, QPointF c, double radius, bool big) {
    // Shadow ring, then the knob body with a conical sheen, then the cap.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 120));
    // Slightly larger than the knob and moved down and right, so the body drawn next leaves a dark
    // rim showing on that side.
    p.drawEllipse(c + QPointF(radius * 0.06, radius * 0.1), radius * 1.08, radius * 1.08);
    // The colours at 0 and 1 are the same, so the sheen closes around the knob without a visible
    // seam.
    QConicalGradient sheen(c, 45);
    sheen.setColorAt(0.0, QColor(0x9b, 0xa3, 0xab));
    sheen.setColorAt(0.25, QColor(0x3c, 0x42, 0x48));
    sheen.setColorAt(0.5, QColor(0xb8, 0xbf, 0xc6));
    sheen.setColorAt(0.75, QColor(0x3c, 0x42, 0x48));
    sheen.setColorAt(1.0, QColor(0x9b, 0xa3, 0xab));
    p.setBrush(sheen);
    p.setPen(QPen(QColor(0x10, 0x12, 0x14), 1.2));
    p.drawEllipse(c, radius, radius);
    // The gradient's centre lies up and left of the knob's, which makes the light seem to come
    // from there, opposite the shadow.
    QRadialGradient cap(c - QPointF(radius * 0.2, radius * 0.25), radius * 0.9);
    cap.setColorAt(0, QColor(0x6a, 0x71, 0x78));
    cap.setColorAt(1, QColor(0x1d, 0x21, 0x25));
    p.setBrush(cap);
    p.drawEllipse(c, radius * 0.78, radius * 0.78);
    if (big) {
        // The finger dimple of the tuning knob.
        p.setBrush(QColor(0x12, 0x15, 0x18));
        p.setPen(QPen(QColor(0x55, 0x5c, 0x63), 1));
        p.drawEllipse(c + QPointF(radius * 0.38, -radius * 0.32), radius * 0.14, radius * 0.14);
    } else {
        p.setPen(QPen(panelstyle::KeyText, std::max(1.0, radius * 0.12), Qt::SolidLine, Qt::RoundCap));
        // The line is about 0.71 of the radius long, so it ends inside the cap, whose radius is
        // 0.78.
        p.drawLine(c, c + QPointF(-radius * 0.45, -radius * 0.55));
    }
}

}  // namespace

QRectF receiverDisplayRect(const QRectF& r) {
    // Shared with drawReceiver(), so a caller can find the glass without repeating the fractions.
    // For a receiver of 660 by 200 at the origin the glass starts at (46.2, 54) and measures 264
    // by 74.
    return QRectF(r.x() + 0.07 * r.width(), r.y() + 0.27 * r.height(), 0.40 * r.width(), 0.37 * r.height());
}

// The shadow and feet reach beyond r: at a height of 200 the shadow ends 16 pixels below it, so
// the caller must leave room there.
void drawReceiver(QPainter& p, const QRectF& r, bool on, const QString& displayText) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double w = r.width(), h = r.height();

    // Feet and shadow.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawRoundedRect(r.adjusted(w * 0.01, h * 0.06, w * 0.01, h * 0.08), 10, 10);
    p.setBrush(QColor(0x0c, 0x0d, 0x0f));
    // The feet start 2 pixels above the bottom edge so that the body, drawn after them, covers the
    // joint.
    p.drawRect(QRectF(r.x() + w * 0.08, r.bottom() - 2, w * 0.07, h * 0.06));
    p.drawRect(QRectF(r.right() - w * 0.15, r.bottom() - 2, w * 0.07, h * 0.06));

    // Body with its silver cheeks.
    QLinearGradient body(r.topLeft(), r.bottomLeft());
    body.setColorAt(0, QColor(0x41, 0x47, 0x4e));
    body.setColorAt(0.5, QColor(0x2b, 0x30, 0x35));
    body.setColorAt(1, QColor(0x1a, 0x1d, 0x21));
    p.setBrush(body);
    p.setPen(QPen(QColor(0x0b, 0x0c, 0x0e), 2));
    p.drawRoundedRect(r, 8, 8);
    const double cheek = w * 0.028;
    QLinearGradient metal(r.topLeft(), r.bottomLeft());
    metal.setColorAt(0, QColor(0xc4, 0xca, 0xd0));
    metal.setColorAt(1, QColor(0x5b, 0x63, 0x6b));
    p.setBrush(metal);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(r.x(), r.y(), cheek, h), 6, 6);
    p.drawRoundedRect(QRectF(r.right() - cheek, r.y(), cheek, h), 6, 6);

    // Name plate.
    p.setPen(QColor(0xe8, 0xec, 0xef));
    // Text placed at a point stands on its baseline, so these heights are where the letters rest,
    // not their tops.
    if (setTextFont(p, h * 0.1, true))
        p.drawText(QPointF(r.x() + w * 0.07, r.y() + h * 0.155), QStringLiteral("AR7030"));
    p.setPen(QColor(0x8d, 0x98, 0xa3));
    if (setTextFont(p, h * 0.055))
        p.drawText(QPointF(r.x() + w * 0.07, r.y() + h * 0.225), QStringLiteral("HF COMMUNICATIONS RECEIVER"));

    // Display glass.
    const QRectF glass = receiverDisplayRect(r);
    p.setPen(QPen(QColor(0x08, 0x09, 0x0a), 2));
    if (on) {
        QRadialGradient lit(glass.center(), glass.width() * 0.7);
        lit.setColorAt(0, QColor(0x2a, 0x22, 0x12));
        lit.setColorAt(1, QColor(0x10, 0x0e, 0x08));
        p.setBrush(lit);
    } else {
        p.setBrush(panelstyle::Display);
    }
    p.drawRoundedRect(glass, 4, 4);
    if (on) {
        p.setPen(panelstyle::Glow);
        // Both display texts hang on this one test. The size is about 0.063 of the receiver's
        // height, so below some 96 pixels the glass is lit but empty.
        if (setTextFont(p, glass.height() * 0.17, false, true)) {
            p.drawText(glass.adjusted(8, 4, -8, -4), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("AM   FIL 2   AGC M"));
            p.drawText(glass.adjusted(8, 4, -8, -4), Qt::AlignRight | Qt::AlignBottom, displayText);
        }
    } else {
        // A faint reflection on the dark glass.
        QLinearGradient shine(glass.topLeft(), glass.bottomRight());
        shine.setColorAt(0, QColor(255, 255, 255, 28));
        shine.setColorAt(0.45, QColor(255, 255, 255, 0));
        p.setBrush(shine);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(glass.adjusted(2, 2, -2, -2), 3, 3);
    }

    // A row of keys under the display.
    const double keyY = r.y() + h * 0.71, keyH = h * 0.1;
    // Six equal slots span the glass, and each key gives up 2 pixels on either side. A glass 264
    // wide has slots of 44 and keys of 40.
    const double keyW = glass.width() / 6.0;
    static const char* keys[] = {"MODE", "FILT", "AGC", "MEM", "VFO", "SCAN"};
    for (int i = 0; i < 6; ++i) {
        QRectF k(glass.x() + i * keyW + 2, keyY, keyW - 4, keyH);
        QLinearGradient kg(k.topLeft(), k.bottomLeft());
        kg.setColorAt(0, QColor(0x55, 0x5b, 0x62));
        kg.setColorAt(1, QColor(0x2e, 0x33, 0x38));
        p.setBrush(kg);
        p.setPen(QPen(QColor(0x0e, 0x10, 0x12), 1));
        p.drawRoundedRect(k, 2, 2);
        p.setPen(QColor(0x9a, 0xa4, 0xad));
        if (setTextFont(p, h * 0.045))
            p.drawText(QRectF(k.x(), k.bottom() + 1, k.width(), h * 0.07), Qt::AlignCenter, QString::fromLatin1(keys[i]));
    }

    // Power lamp, beside the name plate.
    const QPointF lamp(glass.right() - h * 0.3, r.y() + h * 0.14);
    p.setPen(QPen(QColor(0x0a, 0x0a, 0x0a), 1));
    // The gradient is wider than the lamp drawn with it, so the rim gets just 0.6 of the way to
    // the darker colour.
    QRadialGradient lampGlow(lamp, h * 0.05);
    lampGlow.setColorAt(0, on ? QColor(0x9b, 0xff, 0x8a) : QColor(0x5a, 0x1c, 0x18));
    lampGlow.setColorAt(1, on ? QColor(0x2b, 0x9a, 0x22) : QColor(0x2a, 0x0c, 0x0a));
    p.setBrush(lampGlow);
    p.drawEllipse(lamp, h * 0.03, h * 0.03);
    p.setPen(QColor(0x9a, 0xa4, 0xad));
    if (setTextFont(p, h * 0.045)) p.drawText(lamp + QPointF(h * 0.06, h * 0.018), QStringLiteral("POWER"));

    // Small knobs (volume, passband shift) and the tuning knob.
    const double sx = r.x() + w * 0.57;
    drawKnob(p, QPointF(sx, r.y() + h * 0.38), h * 0.1, false);
    drawKnob(p, QPointF(sx, r.y() + h * 0.72), h * 0.1, false);
    p.setPen(QColor(0x9a, 0xa4, 0xad));
    if (setTextFont(p, h * 0.045)) {
        p.drawText(QRectF(sx - h * 0.2, r.y() + h * 0.2, h * 0.4, h * 0.07), Qt::AlignCenter, QStringLiteral("VOLUME"));
        p.drawText(QRectF(sx - h * 0.2, r.y() + h * 0.84, h * 0.4, h * 0.07), Qt::AlignCenter, QStringLiteral("PBS"));
    }
    // The centre follows the width but the radius follows the height. At 3.3 : 1 the knobs stand
    // well apart; below about 1.9 : 1 this one would run into the small ones.
    drawKnob(p, QPointF(r.x() + w * 0.8, r.y() + h * 0.52), h * 0.33, true);
    p.restore();
}

// The note is written outside r, from 6 to 22 pixels below it and 20 pixels wider on each side, so
// the caller must keep that space free.
void drawKey(QPainter& p, const QRectF& r, const QString& caption, const QString& note) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 100));
    p.drawRoundedRect(r.translated(2, 3), 8, 8);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(0x58, 0x5f, 0x67));
    g.setColorAt(1, QColor(0x30, 0x35, 0x3a));
    p.setBrush(g);
    p.setPen(QPen(QColor(0x0e, 0x10, 0x12), 1.5));
    p.drawRoundedRect(r, 8, 8);
    p.setPen(panelstyle::KeyText);
    // No smallest size is tested here: a key 50 pixels high gets a caption of 16, while a very low
    // key still gets one of 6.
    p.setFont(font(r.height() * 0.32, true));
    p.drawText(r, Qt::AlignCenter, caption);
    if (!note.isEmpty()) {
        p.setPen(QColor(0x8d, 0x98, 0xa3));
        p.setFont(font(11));
        p.drawText(QRectF(r.x() - 20, r.bottom() + 6, r.width() + 40, 16), Qt::AlignCenter, note);
    }
    p.restore();
}

namespace {

// foot is the middle point between the two legs, and the arcs spread to both sides of the top.
void drawAntenna(QPainter& p, QPointF foot, double height, int arcs) {
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF top(foot.x(), foot.y() - height);
    p.setPen(QPen(QColor(0xc4, 0xca, 0xd0), std::max(1.5, height * 0.03), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(foot + QPointF(-height * 0.22, 0), top);
    p.drawLine(foot + QPointF(height * 0.22, 0), top);
    for (int i = 1; i <= 3; ++i) {
        // The half width shrinks at the rate the legs close in, so each rung ends on them. At
        // height 100 the second rung lies 50 up and reaches 11 to each side.
        const double y = foot.y() - height * i / 4.0, half = height * 0.22 * (1 - i / 4.0);
        p.drawLine(QPointF(foot.x() - half, y), QPointF(foot.x() + half, y));
    }
    for (int i = 1; i <= arcs; ++i) {
        QColor c = panelstyle::Glow;
        // Outer arcs are fainter: 210, 165, 120. More than five arcs would take the alpha below
        // zero.
        c.setAlpha(255 - i * 45);
        p.setPen(QPen(c, std::max(1.5, height * 0.035), Qt::SolidLine, Qt::RoundCap));
        const double rr = height * 0.16 * i;
        const QRectF box(top.x() - rr, top.y() - rr, 2 * rr, 2 * rr);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. This
        // is the right side, from -35 to 35 degrees; the next is the left, from 145 to 215.
        p.drawArc(box, -35 * 16, 70 * 16);
        p.drawArc(box, 145 * 16, 70 * 16);
    }
    p.setBrush(panelstyle::Glow);
    p.setPen(Qt::NoPen);
    p.drawEllipse(top, height * 0.035, height * 0.035);
}

}  // namespace

QPixmap logoPicture() {
    QPixmap pix(560, 200);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, 200);
    bg.setColorAt(0, QColor(0x14, 0x18, 0x1d));
    bg.setColorAt(1, QColor(0x2a, 0x2f, 0x35));
    // A new QPixmap has undefined contents, so this fill has to cover all of it.
    p.fillRect(pix.rect(), bg);
    // The top comes at y = 70 and the widest arc has a radius of about 54, so it ends near x =
    // 154, clear of the name at 190.
    drawAntenna(p, QPointF(100, 182), 112, 3);
    p.setPen(panelstyle::Glow);
    p.setFont(font(60, true));
    p.drawText(QRectF(190, 30, 360, 90), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Lumivale"));
    p.setPen(panelstyle::FrameText);
    p.setFont(font(17));
    p.drawText(QRectF(194, 112, 360, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("the shortwave listener's companion"));
    p.setFont(font(13));
    p.setPen(QColor(0x8d, 0x98, 0xa3));
    p.drawText(QRectF(194, 142, 360, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("for the AR7030 receiver  \u00b7  10 kHz to 32 MHz"));
    return pix;
}

QPixmap aboutPicture(int which, int size) {
    QPixmap pix(size, size);
    // Keeps the corners outside the rounded tile see-through.
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1b, 0x1e, 0x22));
    p.drawRoundedRect(QRectF(0, 0, size, size), size * 0.14, size * 0.14);
    switch (which) {
    case 0:
        // At the default size of 88 the receiver is 26.4 pixels high, too low for any of its
        // texts, so the display text shows only in much larger pictures.
        drawReceiver(p, QRectF(size * 0.06, size * 0.34, size * 0.88, size * 0.3), true, QStringLiteral("AR7030"));
        break;
    case 1: drawAntenna(p, QPointF(size * 0.5, size * 0.9), size * 0.6, 3); break;
    // Takes 2 and any other number, so an unknown one still gives a picture.
    default: {
        // A letter: the way to send us a report.
        const QRectF env(size * 0.16, size * 0.3, size * 0.68, size * 0.44);
        p.setBrush(QColor(0xe6, 0xe9, 0xec));
        p.setPen(QPen(QColor(0x55, 0x5c, 0x63), 1.5));
        p.drawRoundedRect(env, 3, 3);
        QPainterPath flap;
        flap.moveTo(env.topLeft());
        flap.lineTo(env.center().x(), env.y() + env.height() * 0.55);
        flap.lineTo(env.topRight());
        // drawPath() fills even an open path, so the brush goes off to leave just the two fold
        // lines.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0x55, 0x5c, 0x63), 2));
        p.drawPath(flap);
        p.setBrush(panelstyle::Glow);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(env.right() - size * 0.02, env.y() + size * 0.02), size * 0.09, size * 0.09);
        break;
    }
    }
    return pix;
}

}  // namespace panelart
