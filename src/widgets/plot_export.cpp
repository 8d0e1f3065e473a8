/*
 * Builds the export button and its menu, takes a picture of chosen window areas and derives the
 * proposed file name. The button only runs the two callbacks it was given; the picture and name
 * helpers share no state with it, so a caller joins them in its callbacks.
 */
#include "widgets/plot_export.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

QPushButton* makeExportButton(QWidget* parent, std::function<void()> picture, std::function<void()> points) {
    auto* b = new QPushButton(QStringLiteral("Export"), parent);
    b->setObjectName(QStringLiteral("cmd_Export"));
    // In a dialog an auto-default button could be pressed by Enter meant for another control.
    b->setAutoDefault(false);
    auto* menu = new QMenu(b);
    menu->setObjectName(QStringLiteral("mnu_Export"));
    QAction* png = menu->addAction(QStringLiteral("Picture (.png)"));
    png->setObjectName(QStringLiteral("mnu_ExportPng"));
    QAction* csv = menu->addAction(QStringLiteral("Points (.csv)"));
    csv->setObjectName(QStringLiteral("mnu_ExportCsv"));
    QObject::connect(png, &QAction::triggered, b, [picture] { picture(); });
    QObject::connect(csv, &QAction::triggered, b, [points] { points(); });
    b->setMenu(menu);
    return b;
}

QByteArray windowPicture(QWidget* window, const QList<QRect>& areas, const QList<QWidget*>& hidden) {
    QList<QWidget*> wasShown;
    // Notes only the widgets it hides itself, so one that was hidden before stays hidden
    // afterwards.
    for (QWidget* w : hidden)
        if (w && !w->isHidden()) {
            w->hide();
            wasShown << w;
        }
    // As wide as the widest area and as high as all together: 400x300 and 300x50 give 400x350,
    // with window colour right of the second.
    int width = 0, height = 0;
    for (const QRect& r : areas) {
        width = std::max(width, r.width());
        height += r.height();
    }
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(window->palette().color(QPalette::Window));
    {
        // The inner scope ends the painter before the image is saved.
        QPainter p(&image);
        int y = 0;
        for (const QRect& r : areas) {
            p.drawPixmap(0, y, window->grab(r));
            y += r.height();
        }
    }
    for (QWidget* w : wasShown) w->show();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString exportName(const char* defaultSaveName, bool picture) {
    QString name = QString::fromLatin1(defaultSaveName);
    // Only the last dot counts: "a.b.txt" becomes "a.b.png", and a name without a dot just gets
    // the ending added.
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0) name.truncate(dot);
    return name + (picture ? QStringLiteral(".png") : QStringLiteral(".csv"));
}
