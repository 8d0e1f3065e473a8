#pragma once
// A spin button of the timer editor: an up and a down arrow, no value of
// its own. The arrows are child buttons named "up" and "down".

#include <QWidget>

class QToolButton;

class SpinButton : public QWidget {
    Q_OBJECT
public:
    explicit SpinButton(const QString& name, QWidget* parent = nullptr);
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

signals:
    void pressed(bool up);

private:
    QToolButton* up_;
    QToolButton* down_;
};
