/*
 * Stacks two arrow buttons and turns a click on either into two signals: the arrow's own first,
 * then the shared one with its direction. The look is read only during construction, where it
 * settles sizes, spacing, focus and repeat.
 */
#include "widgets/spin_arrows.h"

#include <QToolButton>
#include <QVBoxLayout>

SpinArrows::SpinArrows(const QString& name, QWidget* parent, Look look) : QWidget(parent) {
    setObjectName(name);
    const bool panel = look == Look::Panel;
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(panel ? 2 : 0);
    auto arrow = [&](Qt::ArrowType type, const char* objectName) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(objectName));
        b->setArrowType(type);
        if (panel) {
            b->setFixedSize(26, 22);
            // Tab only: a click leaves the focus in the frequency box.
            b->setFocusPolicy(Qt::TabFocus);
            box->addWidget(b);
        } else {
            // While the arrow is held, Qt emits clicked again at each repeat, so both signals fire
            // once per repeat.
            b->setAutoRepeat(true);
            b->setFixedSize(22, 13);
            box->addWidget(b, 0, Qt::AlignHCenter);
        }
        return b;
    };
    up_ = arrow(Qt::UpArrow, "up");
    down_ = arrow(Qt::DownArrow, "down");
    // Plain words until the owner calls describe itself; both buttons must exist by now, since
    // describe uses their pointers.
    describe(QStringLiteral("Up"), QStringLiteral("Down"));
    connect(up_, &QToolButton::clicked, this, [this] {
        emit up();
        emit pressed(true);
    });
    connect(down_, &QToolButton::clicked, this, [this] {
        emit down();
        emit pressed(false);
    });
}

void SpinArrows::describe(const QString& up, const QString& down) {
    up_->setToolTip(up);
    up_->setAccessibleName(up);
    down_->setToolTip(down);
    down_->setAccessibleName(down);
}
