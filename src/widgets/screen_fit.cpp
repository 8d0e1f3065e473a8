#include "widgets/screen_fit.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

BodyScrollArea::BodyScrollArea(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("scr_body"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // Not a stop for Tab of its own: the keyboard goes from control to
    // control, and the area scrolls to show the one that has it.
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The window's own background shows through.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

QSize BodyScrollArea::sizeHint() const {
    // The body's whole size: unlike a plain scroll area's, not bounded.
    return widget() ? widget()->sizeHint().expandedTo(widget()->minimumSizeHint()) : QScrollArea::sizeHint();
}

QSize BodyScrollArea::minimumSizeHint() const {
    // Small enough for any screen; the scroll bars do the rest.
    const int bar = verticalScrollBar()->sizeHint().width();
    return QSize(4 * bar, 4 * bar);
}

QWidget* scrollingBody(QWidget* window) {
    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* area = new BodyScrollArea(window);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("body"));
    body->setAutoFillBackground(false);
    area->setWidget(body);
    outer->addWidget(area);
    return body;
}

void moveIntoScrollingBody(QWidget* window) {
    const QSize size = window->size();
    const QList<QWidget*> controls = window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    QWidget* body = scrollingBody(window);
    body->setFixedSize(size);
    for (QWidget* c : controls) {
        if (c->isWindow()) continue;
        const QRect at = c->geometry();
        const bool hidden = c->isHidden();
        c->setParent(body);
        c->setGeometry(at);
        c->setHidden(hidden);
    }
}

QRect usableArea(const QWidget* window) {
    const QScreen* screen = window ? window->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QPoint placementFor(const QSize& size, const QRect& mainFrame, int menuBottom, const QRect& area) {
    auto inside = [&](QPoint p) {
        // Held inside the area; a window larger than it starts at its corner.
        p.setX(std::max(area.left(), std::min(p.x(), area.right() + 1 - size.width())));
        p.setY(std::max(area.top(), std::min(p.y(), area.bottom() + 1 - size.height())));
        return p;
    };
    if (!mainFrame.isValid())
        return inside(area.topLeft() + QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2));
    const int roomRight = area.right() - mainFrame.right();
    const int roomBelow = area.bottom() - mainFrame.bottom();
    const int roomLeft = mainFrame.left() - area.left();
    if (roomRight >= size.width()) return inside(QPoint(mainFrame.right() + 1, mainFrame.top()));
    if (roomBelow >= size.height()) return inside(QPoint(mainFrame.left(), mainFrame.bottom() + 1));
    if (roomLeft >= size.width()) return inside(QPoint(mainFrame.left() - size.width(), mainFrame.top()));
    // Over the main window, below its menu row, so its menus stay in reach;
    // a window too tall for that room goes as low as the area allows.
    QPoint p = inside(QPoint(mainFrame.left() + 24, menuBottom + 1));
    if (p.y() <= menuBottom && size.height() <= area.bottom() - menuBottom) p.setY(menuBottom + 1);
    return p;
}

void fitDesignedSize(QWidget* window) {
    window->ensurePolished();
    const QList<QWidget*> parts = window->findChildren<QWidget*>();
    for (QWidget* part : parts) part->ensurePolished();
    // Polishing changed fonts; the layouts' remembered sizes go.
    const QList<QLayout*> layouts = window->findChildren<QLayout*>();
    for (QLayout* l : layouts) l->invalidate();
    window->setFixedSize(window->sizeHint());
}

bool shrinkToScreen(QWidget* window) {
    const QRect area = usableArea(window);
    if (!area.isValid()) return false;
    // The window manager's frame around the window, where it has one.
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    const QSize room = area.size() - frame;
    const QSize now = window->size();
    if (now.width() <= room.width() && now.height() <= room.height()) return false;
    // Only a body that scrolls keeps every control in reach when smaller.
    if (!window->findChild<BodyScrollArea*>()) return false;
    const QSize fitted = now.boundedTo(room);
    const bool fixed = window->minimumSize() == window->maximumSize();
    window->setMinimumSize(window->minimumSize().boundedTo(fitted));
    if (fixed) window->setMaximumSize(fitted);
    window->resize(fitted);
    return true;
}

void placeWindow(QWidget* window, const QWidget* mainWindow) {
    shrinkToScreen(window);
    const QRect area = usableArea(window);
    if (!area.isValid()) return;
    QSize size = window->frameGeometry().size();
    if (window->frameGeometry().size().isEmpty()) size = window->size();
    QRect mainFrame;
    int menuBottom = area.top();
    if (mainWindow && mainWindow != window && mainWindow->isVisible()) {
        mainFrame = mainWindow->frameGeometry();
        menuBottom = mainWindow->mapToGlobal(QPoint(0, 0)).y();
        if (auto* mw = qobject_cast<const QMainWindow*>(mainWindow); mw && mw->menuWidget())
            menuBottom = mw->menuWidget()->mapToGlobal(QPoint(0, mw->menuWidget()->height())).y();
    }
    QPoint at = placementFor(size, mainFrame, menuBottom, area);
    // Too tall to open below the main window's menu row: a window whose body
    // scrolls gets shorter, so the menus stay in reach.
    const int roomBelowMenu = area.bottom() - menuBottom;
    if (mainFrame.isValid() && at.y() <= menuBottom && at.x() < mainFrame.right() &&
        at.x() + size.width() > mainFrame.left() && roomBelowMenu >= 120 &&
        window->findChild<BodyScrollArea*>()) {
        const int frame = size.height() - window->height();
        const int height = roomBelowMenu - frame;
        window->setMinimumHeight(std::min(window->minimumHeight(), height));
        window->setMaximumHeight(height);
        window->resize(window->width(), height);
        at.setY(menuBottom + 1);
    }
    // move() places the frame's corner for a window that is a window.
    window->move(at);
}
