#pragma once
// Windows on small screens. A window is designed at one size; on a laptop
// screen (1024x768 at 150 % is 683x512 points) it may be larger than the
// screen. Such a window shrinks to the screen and its body scrolls, so
// every control can still be reached; where the screen has room nothing
// changes.
//
// - scrollingBody(window) gives a window a body inside a frameless scroll
//   area that fills it; the window lays out its controls on the body. Its
//   size hint is the body's whole size, so the window opens at its
//   designed size where it fits.
// - placeWindow(window, mainWindow) puts a window beside or below the main
//   window on the same screen, never over its menu row, and shrinks it to
//   the screen where it must (windows with a scrolling body only).

#include <QRect>
#include <QScrollArea>

class QWidget;

class BodyScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit BodyScrollArea(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

// Makes the window's body: returns the widget to lay the controls out on.
// The window must have no layout yet.
QWidget* scrollingBody(QWidget* window);

// The same for a window whose controls are placed by hand at fixed
// positions: called at the end of its constructor, it moves every control
// (each keeps its position) onto a body of the window's size inside the
// scroll area. The window keeps its size.
void moveIntoScrollingBody(QWidget* window);

// The screen area a window may use: the available geometry of its screen
// (or the primary one).
QRect usableArea(const QWidget* window);

// Where a window of frame size `size` opens, given the main window's frame
// and the usable area: to the right of the main window, else below it,
// else to its left, else over it but below its menu row (menuBottom, in
// global coordinates), always inside the area (a window larger than the
// area starts at its top-left corner). Returns the frame's top-left.
QPoint placementFor(const QSize& size, const QRect& mainFrame, int menuBottom, const QRect& area);

// Fixes a window at its designed size: its size hint once the style sheet's
// fonts are applied to every part and every layout has taken them in (a
// window's adjustSize would also hold it to two thirds of the screen).
void fitDesignedSize(QWidget* window);

// Shrinks a window larger than its usable area to it, when its body
// scrolls; returns whether it shrank.
bool shrinkToScreen(QWidget* window);

// Shrinks (where it must) and moves a window as placementFor says. A window
// without a main window to go beside is kept inside the screen only.
void placeWindow(QWidget* window, const QWidget* mainWindow);
