#pragma once
// RAII guards for windows: whatever an operation disables or changes for
// its length comes back when the scope ends, also when the receiver
// stops answering and the operation is left by an exception.

#include <QPointer>
#include <QWidget>

// Disables a widget for the guard's life; re-enables it unless it was
// already disabled before. Safe when the widget is destroyed meanwhile.
class DisableWhile {
public:
    explicit DisableWhile(QWidget* w);
    ~DisableWhile();
    DisableWhile(const DisableWhile&) = delete;
    DisableWhile& operator=(const DisableWhile&) = delete;

private:
    QPointer<QWidget> w_;
    bool wasEnabled_ = false;
};

// The hourglass while a file is read or written or a grid filled.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};
