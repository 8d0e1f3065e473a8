#include "app/app_style.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

void applyAppStyle(QApplication& app) {
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(fusion);
    const QColor window(0x23, 0x27, 0x2c);
    const QColor base(0x15, 0x19, 0x1c);
    const QColor alternate(0x1c, 0x21, 0x25);
    const QColor text(0xe6, 0xe9, 0xec);
    const QColor button(0x3a, 0x3f, 0x46);
    const QColor accent(0xff, 0xb3, 0x47);
    const QColor dim(0x7d, 0x87, 0x90);
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, alternate);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, accent);
    p.setColor(QPalette::Highlight, accent);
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
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    app.setPalette(p);
}
