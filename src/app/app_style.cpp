/*
 * Gives the program its dark look by wrapping Qt's Fusion style and setting a matching palette.
 * The style draws radio buttons, check boxes and the focus ring itself and hands every other
 * primitive to Fusion. Its drawing code holds no colours of its own: it reads them from the
 * palette in the style option, so appPalette() is the place to change them. applyAppStyle() puts
 * both parts into force.
 */
#include "app/app_style.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

// With appPalette() an enabled button gets a ring of e6e9ec and a mark of ffb347, and a disabled
// one gets 7d8790 for both.
IndicatorColors indicatorColors(const QPalette& palette, bool enabled) {
    const QPalette::ColorGroup g = enabled ? QPalette::Active : QPalette::Disabled;
    IndicatorColors c;
    // Enabled: a ring in the text colour and a mark in the accent colour.
    // Disabled: the dimmed text colour for both, still clear of the panel.
    c.Ring = enabled ? palette.color(g, QPalette::Text) : palette.color(g, QPalette::WindowText);
    // Taken from the active group even when disabled, because appPalette() sets the disabled Base
    // to the window colour and the inside would then merge with the panel.
    c.Fill = palette.color(QPalette::Active, QPalette::Base);
    c.Mark = enabled ? palette.color(g, QPalette::Highlight) : palette.color(g, QPalette::WindowText);
    return c;
}

namespace {

class AppStyle : public QProxyStyle {
public:
    // The proxy style takes ownership of the Fusion style it is given.
    AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                       const QWidget* w) const override {
        // Each of these three branches returns early, so Fusion does not draw its own version as
        // well.
        if (pe == PE_IndicatorRadioButton) {
            drawRadio(opt, p);
            return;
        }
        if (pe == PE_IndicatorCheckBox) {
            drawCheck(opt, p);
            return;
        }
        if (pe == PE_FrameFocusRect) {
            drawFocus(opt, p);
            return;
        }
        QProxyStyle::drawPrimitive(pe, opt, p, w);
    }

    using QProxyStyle::polish;
    // This override would hide the base class's polish() overloads for the palette and the
    // application; the using declaration keeps them visible.
    void polish(QWidget* w) override {
        QProxyStyle::polish(w);
        // Tab always leaves a grid or list for the next control (the
        // arrows move inside it): a grid that kept Tab for its cells would
        // trap the keyboard in a window.
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) view->setTabKeyNavigation(false);
    }

    int styleHint(StyleHint hint, const QStyleOption* opt, const QWidget* w,
                  QStyleHintReturn* ret) const override {
        // Alt alone takes the keyboard to the menu bar.
        if (hint == SH_MenuBar_AltKeyNavigation) return 1;
        return QProxyStyle::styleHint(hint, opt, w, ret);
    }

private:
    // The keyboard's place: a solid ring in the accent colour, plain to
    // see on the dark panel (the Fusion ring is a faint line).
    static void drawFocus(const QStyleOption* opt, QPainter* p) {
        // The painter belongs to the caller, so its pen, brush and hints are put back after
        // drawing.
        p->save();
        p->setRenderHint(QPainter::Antialiasing, true);
        p->setPen(QPen(opt->palette.color(QPalette::Highlight), 2));
        p->setBrush(Qt::NoBrush);
        // A pen 2 wide reaches 1 to each side of its path, so moving the path in by 1 keeps the
        // whole ring inside the rectangle.
        p->drawRoundedRect(QRectF(opt->rect).adjusted(1, 1, -1, -1), 2, 2);
        p->restore();
    }

    static void drawRadio(const QStyleOption* opt, QPainter* p) {
        const IndicatorColors c = indicatorColors(opt->palette, opt->state & State_Enabled);
        const QRectF r = QRectF(opt->rect).adjusted(1.5, 1.5, -1.5, -1.5);
        // The smaller side is used and centred, so an oblong rectangle still gives a circle: 20 x
        // 16 shrinks to 17 x 13 and the ring becomes 13 x 13.
        const qreal side = qMin(r.width(), r.height());
        const QRectF ring(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
        p->save();
        p->setRenderHint(QPainter::Antialiasing, true);
        p->setPen(QPen(c.Ring, 1.5));
        p->setBrush(c.Fill);
        p->drawEllipse(ring);
        if (opt->state & State_On) {
            // The dot is half as wide as the ring, so a ring of 13 gets a dot of 6.5.
            const qreal d = side * 0.5;
            p->setPen(Qt::NoPen);
            p->setBrush(c.Mark);
            p->drawEllipse(QRectF(ring.center().x() - d / 2, ring.center().y() - d / 2, d, d));
        }
        p->restore();
    }

    static void drawCheck(const QStyleOption* opt, QPainter* p) {
        const IndicatorColors c = indicatorColors(opt->palette, opt->state & State_Enabled);
        const QRectF r = QRectF(opt->rect).adjusted(1.5, 1.5, -1.5, -1.5);
        const qreal side = qMin(r.width(), r.height());
        const QRectF box(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
        p->save();
        p->setRenderHint(QPainter::Antialiasing, true);
        p->setPen(QPen(c.Ring, 1.5));
        p->setBrush(c.Fill);
        p->drawRoundedRect(box, 1.5, 1.5);
        // The partly checked state is tested first and draws a bar; the tick is drawn only when
        // that state is not set.
        if (opt->state & State_NoChange) {
            // The bar is a fifth of the box high but at least 2, so it stays visible when small: a
            // side of 13 gives 2.6, a side of 8 gives 2 and not 1.6.
            const qreal h = qMax<qreal>(2.0, side * 0.2);
            p->setPen(Qt::NoPen);
            p->setBrush(c.Mark);
            p->drawRect(QRectF(box.left() + side * 0.22, box.center().y() - h / 2, side * 0.56, h));
        } else if (opt->state & State_On) {
            // The points are fractions of the side, measured from the top left. In a box of side
            // 10 the tick runs from (2, 5.2) down to (4.2, 7.4) and up to (8, 2.6).
            QPainterPath tick;
            tick.moveTo(box.left() + side * 0.20, box.top() + side * 0.52);
            tick.lineTo(box.left() + side * 0.42, box.top() + side * 0.74);
            tick.lineTo(box.left() + side * 0.80, box.top() + side * 0.26);
            p->setPen(QPen(c.Mark, qMax<qreal>(2.0, side * 0.16), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p->setBrush(Qt::NoBrush);
            p->drawPath(tick);
        }
        p->restore();
    }
};

}  // namespace

// The caller owns the result; applyAppStyle() passes it to QApplication, which takes it over.
QStyle* createAppStyle() { return new AppStyle; }

QPalette appPalette() {
    const QColor window(0x23, 0x27, 0x2c);
    const QColor base(0x15, 0x19, 0x1c);
    const QColor alternate(0x1c, 0x21, 0x25);
    const QColor text(0xe6, 0xe9, 0xec);
    const QColor button(0x3a, 0x3f, 0x46);
    const QColor accent(0xff, 0xb3, 0x47);
    const QColor dim(0x7d, 0x87, 0x90);
    QPalette p;
    // setColor() without a group sets the role for all groups, so the Disabled colours must come
    // after these calls or they would be overwritten.
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, alternate);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, accent);
    p.setColor(QPalette::Highlight, accent);
    // Nearly black, because selected text lies on the light accent colour.
    p.setColor(QPalette::HighlightedText, QColor(0x0a, 0x12, 0x0e));
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, dim);
    p.setColor(QPalette::Link, accent);
    // Frame edges: sunken panels and lines in the panel's greys, not white.
    p.setColor(QPalette::Light, QColor(0x4a, 0x52, 0x5b));
    p.setColor(QPalette::Midlight, QColor(0x3a, 0x40, 0x47));
    p.setColor(QPalette::Mid, QColor(0x2c, 0x31, 0x36));
    p.setColor(QPalette::Dark, QColor(0x15, 0x18, 0x1b));
    p.setColor(QPalette::Shadow, QColor(0x0a, 0x0c, 0x0e));
    for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, r, dim);
    // A disabled entry field takes the window colour and so looks flat against the panel.
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    return p;
}

void applyAppStyle(QApplication& app) {
    // The palette follows the style, so that these colours are the ones left in force.
    app.setStyle(createAppStyle());
    app.setPalette(appPalette());
}
