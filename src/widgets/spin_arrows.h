#pragma once
// A spin button: an up and a down arrow and no value of its own; the value
// and its label belong to the window. The arrows are child buttons named
// "up" and "down", so tests find them.

#include <QWidget>

class QToolButton;

class SpinArrows : public QWidget {
    Q_OBJECT
public:
    enum class Look {
        // Small arrows in an edit panel; holding an arrow repeats it.
        Compact,
        // The main window's larger keys; one step per click. Tab reaches
        // them (Space presses).
        Panel,
    };
    explicit SpinArrows(const QString& name, QWidget* parent = nullptr, Look look = Look::Compact);
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }
    // What each arrow does, for its tool tip and for a screen reader.
    void describe(const QString& up, const QString& down);

signals:
    void up();
    void down();
    // Either arrow: true for up.
    void pressed(bool up);

private:
    QToolButton* up_;
    QToolButton* down_;
};
