#include "app/window_placement.h"

#include "widgets/screen_fit.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QWidget>

namespace {

const char* const PlacedProperty = "lumivale_placed";

// Closes its window on an Escape that no control inside it took.
class EscapeCloses : public QObject {
public:
    explicit EscapeCloses(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == window_ && e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier) {
                window_->close();
                return true;
            }
        }
        return false;
    }

private:
    QWidget* window_;
};

bool placedWindowKind(const QWidget* w) {
    const Qt::WindowType t = w->windowType();
    return t == Qt::Window || t == Qt::Dialog || t == Qt::Tool;
}

}  // namespace

WindowPlacement::WindowPlacement(QObject* parent) : QObject(parent) {}

void WindowPlacement::install() { qApp->installEventFilter(this); }

bool WindowPlacement::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::Show && o->isWidgetType()) {
        auto* w = static_cast<QWidget*>(o);
        if (w->isWindow() && placedWindowKind(w) && !w->property(PlacedProperty).toBool()) firstShow(w);
    }
    return false;
}

void WindowPlacement::firstShow(QWidget* w) {
    w->setProperty(PlacedProperty, true);
    if (w == main_) {
        // The main window: centred where it fits, else shrunk and kept on
        // the screen, its menu row in reach.
        shrinkToScreen(w);
        placeWindow(w, nullptr);
        return;
    }
    auto* dialog = qobject_cast<QDialog*>(w);
    if (!dialog && !w->property("lumivale_keepOnEscape").toBool()) new EscapeCloses(w);
    if (dialog && dialog->isModal()) {
        // Over the window that asked, as the dialog placed itself; inside
        // the screen.
        shrinkToScreen(w);
        const QRect area = usableArea(w);
        const QRect f = w->frameGeometry();
        QPoint at = f.topLeft();
        at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - f.width())));
        at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - f.height())));
        if (at != f.topLeft()) w->move(at);
        return;
    }
    placeWindow(w, main_);
}
