#pragma once
// A spin button as the memory manager's panel uses it: an up and a down
// arrow and nothing else; the value and its label belong to the window.
// The arrows are child buttons named "up" and "down".

#include <QWidget>

class QToolButton;

class SpinArrows : public QWidget {
    Q_OBJECT
public:
    explicit SpinArrows(const QString& name, QWidget* parent = nullptr);
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

signals:
    void up();
    void down();

private:
    QToolButton* up_;
    QToolButton* down_;
};
