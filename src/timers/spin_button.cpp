/*
 * Stacks two small arrow buttons without a gap and merges their clicks into the signal pressed,
 * true for up and false for down; what a step means is left to the connected slot.
 */
#include "timers/spin_button.h"

#include <QToolButton>
#include <QVBoxLayout>

SpinButton::SpinButton(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto arrow = [this, layout](Qt::ArrowType type, const char* objectName) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(objectName));
        b->setArrowType(type);
        // While an arrow is held down, clicked repeats, and pressed with it.
        b->setAutoRepeat(true);
        b->setFixedSize(22, 12);
        layout->addWidget(b, 0, Qt::AlignHCenter);
        return b;
    };
    up_ = arrow(Qt::UpArrow, "up");
    down_ = arrow(Qt::DownArrow, "down");
    connect(up_, &QToolButton::clicked, this, [this] { emit pressed(true); });
    connect(down_, &QToolButton::clicked, this, [this] { emit pressed(false); });
}
