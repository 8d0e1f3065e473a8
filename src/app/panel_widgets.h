#pragma once
// The small widgets of the receiver front panel: key grids, display
// labels, frequency boxes, spin buttons and the click areas of a picture.

#include "link/front_panel.h"

#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QWidget>
#include <functional>

class QToolButton;

// The panel's colours, one place for every window of the program.
namespace panelstyle {
inline const QColor Background{0x23, 0x27, 0x2c};  // the window's background
inline const QColor FrameText{0xb8, 0xc2, 0xcc};
inline const QColor Display{0x0a, 0x12, 0x0e};     // LCD glass
inline const QColor Glow{0xff, 0xb3, 0x47};        // LCD digits (amber)
inline const QColor Key{0x3b, 0x41, 0x48};
inline const QColor KeyText{0xe6, 0xe9, 0xec};
// The style sheet of a main-panel window: frames, keys, boxes.
QString windowSheet();
}  // namespace panelstyle

// A grid of keys: fixed cell size, no headers shown, no scrolling; a
// click on a cell is a pick. From the keyboard: Tab reaches the grid (a
// click does not take the focus from a frequency box), the arrows move
// between the keys (over blank slots), Enter or Space picks. A screen
// reader finds a table whose cells say their choice (setCellName) under
// the column names (setColumnNames).
class PanelGrid : public QTableWidget {
    Q_OBJECT
public:
    PanelGrid(const QString& name, int rows, int columns, int cellWidth, int cellHeight,
              QWidget* parent = nullptr);
    void setCaption(int row, int column, const QString& text);
    QString caption(int row, int column) const;
    // What a screen reader says for a key ("Filter 2, 2.4 kHz"); a blank
    // slot has no name.
    void setCellName(int row, int column, const QString& name);
    QString cellName(int row, int column) const;
    // Names every key from its caption, now and whenever a caption changes.
    void nameKeys(std::function<QString(int row, int column, const QString& caption)> name);
    void setColumnNames(const QStringList& names);
    // The centre of a cell in viewport coordinates (for clicks).
    QPoint cellCentre(int row, int column) const;

signals:
    void picked(int row, int column);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    bool blank(int row, int column) const;
    std::function<QString(int, int, const QString&)> keyName_;
};

// A display label bound to one control of the front panel: it shows the
// panel's text and look and follows its changes. A screen reader reads it
// as its caption and text ("Filter, 2.4k").
class PanelLabel : public QLabel {
    Q_OBJECT
public:
    PanelLabel(FrontPanel& panel, PanelControl control, QWidget* parent = nullptr);
    void applyLook(LabelLook look);
    // The caption a screen reader says before the text.
    void setCaption(const QString& caption);
    // A label that switches something on a double-click: Tab reaches it,
    // Space or Enter switches too, and a screen reader finds a toggle
    // whose state on() gives.
    void makeSwitch(const QString& caption, std::function<bool()> on);

signals:
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent* e) override;  // a label is a control, not background
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    FrontPanel& panel_;
    PanelControl control_;
};

// A frequency box: Enter is handled by the window (returnPressed); a
// double-click empties it.
class FreqBox : public QLineEdit {
    Q_OBJECT
public:
    explicit FreqBox(const QString& name, QWidget* parent = nullptr);

    // The frequency the receiver holds, as the panel shows it. A box the
    // listener is typing into keeps the typed text; the receiver's text
    // comes back as soon as the typing ends without Enter (the box loses
    // the focus, or Escape), so a typed text never stands as if tuned.
    void showReceiverText(const QString& text);
    // Whether the listener has typed into the box since it last showed the
    // receiver's frequency.
    bool typing() const { return isModified(); }

signals:
    void emptied();

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void restoreReceiverText();
    QString receiverText_;
};

// A transparent click area laid over a drawn picture: a key for the
// keyboard too (Tab, then Space or Enter) and a button for a screen reader,
// named by its accessible name.
class ClickArea : public QWidget {
    Q_OBJECT
public:
    ClickArea(const QString& name, const QString& tip, QWidget* parent);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    bool hover_ = false;
    bool pressed_ = false;
};
