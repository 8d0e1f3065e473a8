/*
 * Holds the front panel's style sheet and its widgets: a grid of keys, a label that follows one
 * FrontPanel control, a frequency box and a see-through click area. The widgets show state and
 * send signals such as picked(), doubleClicked() and clicked(); what a press does is left to
 * whoever connects to them. Mouse, keyboard and the a11y helpers lead to the same signals, so a
 * change to one way in usually concerns the others. FreqBox alone holds user input, and its
 * modified flag decides whether that or the receiver's text is shown.
 */
#include "app/panel_widgets.h"

#include "widgets/accessibility.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace panelstyle {
// Many rules pick widgets by object name or by a property, so renaming one drops its style without
// an error. Qt does not look at a property rule again by itself: after "stale" changes, the widget
// must be polished again. Between rules of equal weight the later one wins, which is why :pressed
// stands after :hover.
QString windowSheet() {
    return QStringLiteral(
        "QMainWindow, QDialog, #panelBody { background: #23272c; }"
        "QGroupBox { color: #b8c2cc; font-weight: bold; border: 1px solid #4a525b; border-radius: 6px;"
        "  margin-top: 10px; padding: 6px 6px 6px 6px; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 4px; }"
        "QLabel[role=\"caption\"] { color: #8d98a3; font-size: 9px; }"
        "QTableWidget { background: transparent; border: none; outline: 0; }"
        "QLineEdit#txt_freqa, QLineEdit#txt_freqb { background: #0a120e; color: #ffb347;"
        "  border: 2px solid #11181a; border-radius: 4px; font-family: monospace; padding: 2px 6px;"
        "  selection-background-color: #ffb347; selection-color: #0a120e; }"
        "QLineEdit#txt_freqa { font-size: 30px; font-weight: bold; }"
        "QLineEdit#txt_freqb { font-size: 18px; color: #d9963c; }"
        // Read before the receiver stopped answering: greyed.
        "QLineEdit#txt_freqa[stale=\"true\"], QLineEdit#txt_freqb[stale=\"true\"] { color: #5a6168; }"
        "QToolButton { background: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 #4a5058, stop:1 #343940);"
        "  color: #e6e9ec; border: 1px solid #15181b; border-radius: 3px; }"
        "QToolButton:hover { color: #ffd08a; }"
        "QToolButton:pressed { background: #ffb347; color: #0a120e; }"
        "QToolButton:disabled { color: #5a6168; }"
        // The keyboard's place, plain to see on the dark panel.
        "QToolButton:focus, QPushButton:focus { border: 2px solid #ffb347; }"
        "QLineEdit#txt_freqa:focus, QLineEdit#txt_freqb:focus { border: 2px solid #ffb347; }"
        "QMenuBar { background: #1b1e22; color: #d6dbe0; }"
        "QMenuBar::item:selected { background: #3b4148; }"
        "QMenuBar::item:disabled { color: #5a6168; }"
        "QMenu { background: #2a2f35; color: #e6e9ec; border: 1px solid #4a525b; }"
        "QMenu::item:selected { background: #ffb347; color: #0a120e; }"
        "QMenu::item:disabled { color: #6a7178; }"
        "QMenu::separator { height: 1px; background: #4a525b; margin: 3px 6px; }"
        "QStatusBar { background: #1b1e22; color: #ffb347; }"
        "QLabel, QRadioButton, QCheckBox { color: #d6dbe0; }"
        "QLabel:disabled { color: #7d8790; }"
        "QPushButton { background: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 #4a5058, stop:1 #343940);"
        "  color: #e6e9ec; border: 1px solid #15181b; border-radius: 4px; padding: 4px 16px; }"
        // Disabled is plain: flat, without the raised key's gradient, so a
        // button without a caption (the tracking window's page buttons)
        // shows whether it can be pressed.
        "QPushButton:disabled { background: #2a2f35; border: 1px solid #30363c; color: #5a6168; }"
        "QPushButton:hover { color: #ffd08a; }"
        "QPushButton:pressed { background: #ffb347; color: #0a120e; }"
        "QDialog QLineEdit { background: #0f1416; color: #ffd08a; border: 1px solid #4a525b;"
        "  border-radius: 3px; padding: 2px 4px; font-family: monospace; }");
}
}  // namespace panelstyle

// ---- PanelGrid ----

namespace {
// Paints each cell as a key; an empty cell is a blank slot in the panel.
class KeyDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The view uses one painter for its cells, so the pen, brush and font set here must be undone
    // before returning.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // Each key stays 1.5 pixels inside its cell, which leaves a gap of 3 between neighbours.
        const QRectF r = QRectF(option.rect).adjusted(1.5, 1.5, -1.5, -1.5);
        const QString text = index.data(Qt::DisplayRole).toString();
        const bool hover = option.state & QStyle::State_MouseOver;
        const bool enabled = option.state & QStyle::State_Enabled;
        // The key the keyboard is on, while the grid has the focus.
        const bool focus = (option.state & QStyle::State_HasFocus) && option.widget && option.widget->hasFocus();
        // Spaces alone count as empty, by the same test as PanelGrid::blank(), so a slot that
        // looks blank is also passed over by the arrow keys.
        if (text.trimmed().isEmpty()) {
            p->setPen(QPen(QColor(0x1a, 0x1d, 0x21), 1));
            p->setBrush(QColor(0x20, 0x24, 0x28));
            p->drawRoundedRect(r, 3, 3);
        } else {
            QLinearGradient g(r.topLeft(), r.bottomLeft());
            g.setColorAt(0, hover && enabled ? QColor(0x62, 0x69, 0x72) : QColor(0x4c, 0x52, 0x5a));
            g.setColorAt(1, hover && enabled ? QColor(0x46, 0x4c, 0x54) : QColor(0x33, 0x38, 0x3e));
            p->setPen(QPen(QColor(0x12, 0x14, 0x17), 1));
            p->setBrush(g);
            p->drawRoundedRect(r, 3, 3);
            p->setPen(QColor(255, 255, 255, 28));
            p->drawLine(r.topLeft() + QPointF(3, 1), r.topRight() + QPointF(-3, 1));
            // Disabled comes before hover, so a disabled key does not light up under the pointer.
            p->setPen(!enabled ? QColor(0x6a, 0x71, 0x78) : hover ? panelstyle::Glow : panelstyle::KeyText);
            p->setFont(option.font);
            p->drawText(r, Qt::AlignCenter, text.trimmed());
        }
        if (focus) {
            p->setBrush(Qt::NoBrush);
            p->setPen(QPen(panelstyle::Glow, 2));
            p->drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        }
        p->restore();
    }
};
}  // namespace

PanelGrid::PanelGrid(const QString& name, int rows, int columns, int cellWidth, int cellHeight, QWidget* parent)
    : QTableWidget(rows, columns, parent) {
    setObjectName(name);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Must come before the widths and heights are set: Qt raises a section to the header's
    // minimum, and the style's own minimum can be larger than a small key.
    horizontalHeader()->setMinimumSectionSize(8);
    verticalHeader()->setMinimumSectionSize(8);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (int c = 0; c < columns; ++c) setColumnWidth(c, cellWidth);
    for (int r = 0; r < rows; ++r) setRowHeight(r, cellHeight);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    // Tab only: a click on a key leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    // Tab leaves the grid for the next widget; the arrow keys move between the keys inside it.
    setTabKeyNavigation(false);
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    // A view does not own its delegate, so the grid is made its parent to have it deleted.
    setItemDelegate(new KeyDelegate(this));
    // Exactly the cells' total, so nothing needs scrolling: 4 columns of 40 give a width of 160.
    setFixedSize(columns * cellWidth, rows * cellHeight);
    // Gives every slot an item from the start. A blank slot is thus an item with empty text, which
    // cellCentre() relies on.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) setCaption(r, c, QString());
    // Clicks are passed on as they come, blank slots included, while keyPressEvent() leaves those
    // out. A receiver of picked() should expect both.
    connect(this, &QTableWidget::cellClicked, this, &PanelGrid::picked);
    a11y::makeChoiceGrid(this, [this](int row, int column) { emit picked(row, column); });
}

void PanelGrid::setCellName(int row, int column, const QString& name) {
    if (auto* it = item(row, column)) it->setData(Qt::AccessibleTextRole, name);
}

QString PanelGrid::cellName(int row, int column) const {
    const auto* it = item(row, column);
    return it ? it->data(Qt::AccessibleTextRole).toString() : QString();
}

// The header is hidden, so these names are not seen on the panel.
void PanelGrid::setColumnNames(const QStringList& names) { setHorizontalHeaderLabels(names); }

bool PanelGrid::blank(int row, int column) const { return caption(row, column).trimmed().isEmpty(); }

// The grid keeps its current key between visits. If that is missing or has gone blank, the first
// key with a caption is taken, row by row; in an empty grid nothing changes.
void PanelGrid::focusInEvent(QFocusEvent* e) {
    QTableWidget::focusInEvent(e);
    const QModelIndex i = currentIndex();
    if (i.isValid() && !blank(i.row(), i.column())) return;
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (!blank(r, c)) {
                // NoUpdate moves the current cell without touching the selection.
                setCurrentCell(r, c, QItemSelectionModel::NoUpdate);
                return;
            }
}

void PanelGrid::keyPressEvent(QKeyEvent* e) {
    const QModelIndex i = currentIndex();
    int dr = 0, dc = 0;
    switch (e->key()) {
    case Qt::Key_Up: dr = -1; break;
    case Qt::Key_Down: dr = 1; break;
    case Qt::Key_Left: dc = -1; break;
    case Qt::Key_Right: dc = 1; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        e->accept();
        if (i.isValid() && !blank(i.row(), i.column())) emit picked(i.row(), i.column());
        return;
    default:
        // Tab and the rest go to the window (no search by letters here).
        QWidget::keyPressEvent(e);
        return;
    }
    // Arrows are used up even when there is nowhere to go, so they do not move anything in the
    // parent.
    e->accept();
    if (!i.isValid()) return;
    // The next key that way, over blank slots; at the edge it stays.
    for (int r = i.row() + dr, c = i.column() + dc; r >= 0 && c >= 0 && r < rowCount() && c < columnCount();
         r += dr, c += dc) {
        if (!blank(r, c)) {
            setCurrentCell(r, c, QItemSelectionModel::NoUpdate);
            return;
        }
    }
}

void PanelGrid::setCaption(int row, int column, const QString& text) {
    auto* it = item(row, column);
    if (!it) {
        it = new QTableWidgetItem;
        // Enabled and nothing else: the item can be clicked but not selected or edited.
        it->setFlags(Qt::ItemIsEnabled);
        it->setTextAlignment(Qt::AlignCenter);
        setItem(row, column, it);
    }
    it->setText(text);
    // The spoken name is made again with each new caption, so the two cannot drift apart once
    // nameKeys() has been called.
    if (keyName_) setCellName(row, column, keyName_(row, column, text));
}

// Names the present captions at once and keeps the function for later setCaption() calls. It is
// called straight away, so it must not be empty.
void PanelGrid::nameKeys(std::function<QString(int, int, const QString&)> name) {
    keyName_ = std::move(name);
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c) setCellName(r, c, keyName_(r, c, caption(r, c)));
}

QString PanelGrid::caption(int row, int column) const {
    const auto* it = item(row, column);
    return it ? it->text() : QString();
}

QPoint PanelGrid::cellCentre(int row, int column) const {
    // The place must lie inside the grid. The point is in the viewport's coordinates, as
    // visualItemRect() gives it.
    return visualItemRect(item(row, column)).center();
}

// ---- PanelLabel ----

PanelLabel::PanelLabel(FrontPanel& panel, PanelControl control, QWidget* parent)
    : QLabel(parent), panel_(panel), control_(control) {
    setObjectName(panelControlName(control));
    setAlignment(Qt::AlignCenter);
    setMinimumHeight(22);
    QFont f(QStringLiteral("monospace"));
    f.setStyleHint(QFont::Monospace);
    f.setBold(true);
    f.setPixelSize(13);
    setFont(f);
    // Takes the present text and look first, because the signals below report just later changes.
    // The label keeps a reference to the panel, which must outlive it.
    setText(panel.text(control));
    applyLook(panel.look(control));
    connect(&panel, &FrontPanel::changed, this, [this](PanelControl c) {
        // The signal is sent for any control, so each label picks out its own.
        if (c != control_) return;
        setText(panel_.text(c));
        applyLook(panel_.look(c));
    });
    // Going stale changes the colours but not the text: the last reading stays, dimmed.
    connect(&panel, &FrontPanel::staleChanged, this, [this] { applyLook(panel_.look(control_)); });
}

void PanelLabel::setCaption(const QString& caption) { a11y::makeReading(this, caption); }

void PanelLabel::makeSwitch(const QString& caption, std::function<bool()> on) {
    setFocusPolicy(Qt::TabFocus);
    // A press from a screen reader sends doubleClicked(), as the keys and the mouse do, so one
    // connection serves all three.
    a11y::makePressable(this, [this] { emit doubleClicked(); }, std::move(on));
    a11y::makeReading(this, caption);
}

void PanelLabel::keyPressEvent(QKeyEvent* e) {
    const int k = e->key();
    // A label is without focus by default, so the keys act just on labels that makeSwitch() has
    // opened to the keyboard.
    if (focusPolicy() != Qt::NoFocus && (k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter)) {
        e->accept();
        emit doubleClicked();
        return;
    }
    QLabel::keyPressEvent(e);
}

void PanelLabel::applyLook(LabelLook look) {
    // Normal: lit digits on the display glass; inverted: the colours
    // exchanged; greyed: disabled and drawn in the window's background.
    // A stale panel (the receiver stopped answering) dims what it shows.
    const bool stale = panel_.stale();
    QString sheet;
    switch (look) {
    case LabelLook::Normal:
        sheet = stale ? "QLabel { color: #5a6168; background: #0a120e; border: 1px solid #11181a; border-radius: 3px; }"
                      : "QLabel { color: #ffb347; background: #0a120e; border: 1px solid #11181a; border-radius: 3px; }";
        break;
    case LabelLook::Inverted:
        sheet = stale ? "QLabel { color: #0a120e; background: #5a6168; border: 1px solid #11181a; border-radius: 3px; }"
                      : "QLabel { color: #0a120e; background: #ffb347; border: 1px solid #11181a; border-radius: 3px; }";
        break;
    case LabelLook::Greyed:
        // Text and background share the window's colour, so the label disappears and a stale panel
        // needs no second version.
        sheet = "QLabel { color: #23272c; background: #23272c; border: 1px solid #23272c; border-radius: 3px; }";
        break;
    }
    // A label that takes the keyboard shows where it is.
    sheet += QStringLiteral("QLabel:focus { border: 2px solid #ffffff; }");
    setStyleSheet(sheet);
    // Qt gives a disabled widget no mouse or key events, so a greyed label cannot send
    // doubleClicked() from either.
    setEnabled(look != LabelLook::Greyed);
}

// Accepted so that the press does not go on to the parent widget.
void PanelLabel::mousePressEvent(QMouseEvent* e) { e->accept(); }

void PanelLabel::mouseDoubleClickEvent(QMouseEvent* e) {
    e->accept();
    emit doubleClicked();
}

// ---- FreqBox ----

FreqBox::FreqBox(const QString& name, QWidget* parent) : QLineEdit(parent) {
    // The name also selects the style: windowSheet() has rules for txt_freqa and txt_freqb.
    setObjectName(name);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void FreqBox::mouseDoubleClickEvent(QMouseEvent* e) {
    e->accept();
    clear();
    // Marks the box as edited even if it was empty before. Without this the next
    // showReceiverText() would fill it again before the user could type.
    setModified(true);
    emit emptied();
}

void FreqBox::showReceiverText(const QString& text) {
    // Stored even while the user is typing, so a later restore shows the newest reading and not
    // the one from when the editing began.
    receiverText_ = text;
    if (isModified()) return;
    restoreReceiverText();
}

void FreqBox::restoreReceiverText() {
    setText(receiverText_);
    setModified(false);
}

void FreqBox::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // A popup (the context menu) takes the focus for a moment only, and so
    // does the busy panel while an action runs (the window gives it back).
    if (e->reason() != Qt::PopupFocusReason && isEnabled() && isModified()) restoreReceiverText();
}

void FreqBox::keyPressEvent(QKeyEvent* e) {
    // Escape is taken only when there is something to undo; otherwise it goes on to the base
    // class.
    if (e->key() == Qt::Key_Escape && isModified()) {
        restoreReceiverText();
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

// ---- ClickArea ----

ClickArea::ClickArea(const QString& name, const QString& tip, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    setToolTip(tip);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
    // Takes focus by click as well as by Tab, unlike PanelGrid.
    setFocusPolicy(Qt::StrongFocus);
    a11y::makePressable(this, [this] { emit clicked(); });
}

void ClickArea::keyPressEvent(QKeyEvent* e) {
    const int k = e->key();
    if (k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter) {
        e->accept();
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(e);
}

void ClickArea::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    // The ring in paintEvent() depends on the focus, so gaining and losing it both ask for a
    // repaint.
    update();
}

void ClickArea::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    update();
}

void ClickArea::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) pressed_ = true;
    e->accept();
    update();
}

void ClickArea::mouseReleaseEvent(QMouseEvent* e) {
    const bool was = pressed_;
    // Cleared before clicked() goes out, so the area is no longer held down if the receiver of the
    // signal opens a dialog.
    pressed_ = false;
    update();
    // The press must have begun here and the release must fall inside, so dragging off the area
    // before letting go cancels the click.
    if (was && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
}

void ClickArea::enterEvent(QEnterEvent*) {
    hover_ = true;
    update();
}

void ClickArea::leaveEvent(QEvent*) {
    // pressed_ stays as it is: with the button still held, the pointer can come back and the
    // release counts as a click.
    hover_ = false;
    update();
}

void ClickArea::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Stands before the early return below, so the keyboard's ring shows without the pointer being
    // near.
    if (hasFocus()) {
        // The keyboard's key: a bright ring, plain beside the pointer's glow.
        p.setPen(QPen(QColor(0xff, 0xff, 0xff), 2.5, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 8, 8);
    }
    if (!hover_ && !pressed_) return;
    // A soft glow over the key under the pointer.
    QColor c = panelstyle::Glow;
    // Out of 255, so the picture beneath stays visible; a press is about three times as strong as
    // hovering.
    c.setAlpha(pressed_ ? 70 : 22);
    p.setPen(QPen(panelstyle::Glow, 1.5));
    p.setBrush(c);
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
}
