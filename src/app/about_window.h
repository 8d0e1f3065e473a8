#pragma once
// The about window: the program, the receiver, and how to give feedback,
// each in a frame with a picture. One window; opening it again brings it
// to the front.

#include <QWidget>

class AboutWindow : public QWidget {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);
    // Shows the window (made on first use), centred, in front.
    static AboutWindow* showAbout();
    static AboutWindow* instance();
};

// The logo window: one picture, its size.
class LogoWindow : public QWidget {
    Q_OBJECT
public:
    explicit LogoWindow(QWidget* parent = nullptr);
    static LogoWindow* showLogo();
    static LogoWindow* instance();
};

// Centres a window on its screen: screen size minus the window's size, halved.
void centreOnScreen(QWidget* w);
