/*
 * Stacks an up and a down button without a gap and passes their clicks on as up() and down(),
 * keeping no value itself.
 */
#include "memory/spin_arrows.h"

#include <QToolButton>
#include <QVBoxLayout>

SpinArrows::SpinArrows(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    up_ = new QToolButton(this);
    up_->setObjectName(QStringLiteral("up"));
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setObjectName(QStringLiteral("down"));
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
        // A held arrow repeats clicked, so one long press emits up() or down() many times.
        b->setAutoRepeat(true);
        b->setFixedSize(22, 14);
        box->addWidget(b, 0, Qt::AlignHCenter);
    }
    connect(up_, &QToolButton::clicked, this, &SpinArrows::up);
    connect(down_, &QToolButton::clicked, this, &SpinArrows::down);
}
