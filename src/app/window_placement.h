#pragma once
// Where the program's windows open, and Escape. Installed once on the
// application: every window, on its first show, is placed beside or below
// the main window on the same screen, never over its menu row, and shrinks
// to a screen too small for it (its body scrolls; widgets/screen_fit.h).
// A modal dialog stays where it opens (over the window that asked), only
// kept inside the screen. A tool window (any window but the main window and
// the dialogs, which do it themselves) closes with Escape, as if its close
// box was clicked, once no control inside it took the key; a window whose
// close would end the program sets the property "lumivale_keepOnEscape".

#include <QObject>
#include <QPointer>

class QWidget;

class WindowPlacement : public QObject {
    Q_OBJECT
public:
    explicit WindowPlacement(QObject* parent = nullptr);
    // The window the others go beside; it is itself kept on the screen.
    void setMainWindow(QWidget* w) { main_ = w; }
    // Installs it on the application (main() does; tests may).
    void install();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void firstShow(QWidget* w);
    QPointer<QWidget> main_;
};
