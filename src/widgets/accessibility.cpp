/*
 * Gives screen readers names, roles, states and actions for widgets and menu entries that Qt alone
 * would describe poorly. The marking functions attach a Hooks object to the target through mark(),
 * and factory() later picks an interface class from it when Qt asks for one. Those interfaces keep
 * little themselves and look the Hooks up again at each question, so captions, values and
 * callbacks can change after the interface exists. Actions run the other way, from the interface
 * through later() to the stored callback. Changes of text reach the listener from a timer that
 * calls pollReadings(), or at once through announce(), and both record in Hooks what was told
 * last.
 */
#include "widgets/accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

namespace a11y {
namespace {

// Selects the interface class in factory(). It does not settle alone what is polled: a Pressable
// that was also given a caption by makeReading() is looked at like a Reading, while a Notice is
// passed on to announce().
enum class Kind { Pressable, Grid, Reading, Notice, MenuEntry };

// What the interfaces need to know about one widget. A child of the
// widget, so it lives exactly as long; found by the widget's address.
class Hooks : public QObject {
public:
    // Being a QObject child of its owner, it is deleted with it, and the destructor then takes the
    // address out of the registry. Without that, a new object allocated at the same address would
    // inherit the old hooks.
    Hooks(QObject* o, Kind k) : QObject(o), owner(o), widget(qobject_cast<QWidget*>(o)), kind(k) {
        registry().insert(o, this);
    }
    ~Hooks() override { registry().remove(owner); }

    static QHash<const QObject*, Hooks*>& registry() {
        static QHash<const QObject*, Hooks*> r;
        return r;
    }
    static Hooks* of(const QObject* o) { return o ? registry().value(o) : nullptr; }

    QObject* owner;
    QWidget* widget;  // null for a menu entry
    Kind kind;
    // Which callbacks are set depends on the kind: press and checked for a Pressable, pick for a
    // Grid. An empty checked means a plain button rather than a toggle, and an empty value makes
    // valueOf() fall back to a label's own text.
    std::function<void()> press;
    std::function<bool()> checked;
    std::function<void(int, int)> pick;
    QString caption;
    std::function<QString()> value;
    Notice notice = Notice::Status;
    // Weak, because the menu may go before the action does; the entry's interface then reports
    // itself invalid.
    QPointer<QWidget> bar;  // a menu entry's menu bar or menu
    // A reading: the value told last and when.
    QString toldValue;
    // In the milliseconds passed to pollReadings(), and meaningful only once toldOnce is set.
    // Notices use toldValue alone and have no rate limit.
    qint64 toldAt = 0;
    bool toldOnce = false;
};

// While a sink is set it replaces Qt's delivery altogether: deliver() hands it the event and
// nothing goes to the platform. The event lives on the sender's stack, so a sink must copy what it
// wants to keep.
std::function<void(QAccessibleEvent*)>& sink() {
    static std::function<void(QAccessibleEvent*)> s;
    return s;
}

// Whether anyone listens: a screen reader on the bus (or a test).
bool listening() { return sink() || QAccessible::isActive(); }

void deliver(QAccessibleEvent* e) {
    if (sink()) sink()(e);
    else QAccessible::updateAccessibility(e);
}

void send(QObject* o, QAccessible::Event type) {
    QAccessibleEvent e(o, type);
    deliver(&e);
}

// Runs an action asked for through the accessibility bus after the
// request has been answered: the action may talk to the receiver and wait.
void later(QObject* context, std::function<void()> f) {
    // The zero timer fires once control is back in the event loop. With context as the receiver,
    // the call is dropped if that object is destroyed first, so f may rely on context but on
    // nothing else that could vanish in between.
    QTimer::singleShot(0, context, std::move(f));
}

// Every interface made here, so one made before its widget was marked can
// be told apart and replaced.
class Own {
public:
    // Adds no behaviour; mark() looks for it with a dynamic_cast to tell these interfaces from the
    // ones Qt supplies. The plain window interface returned by factory() lacks it, so it too is
    // replaced if that window is marked later.
    virtual ~Own() = default;
};

QString valueOf(const Hooks& h);

// A widget that acts as a button, or as a check button when a checked callback exists. It may also
// carry a reading: with caption "Level" and value "9" its name is "Level, 9", and with an empty
// value just "Level".
class PressableInterface : public QAccessibleWidget, public Own {
public:
    explicit PressableInterface(QWidget* w) : QAccessibleWidget(w, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        const Hooks* h = Hooks::of(object());
        if (t == QAccessible::Name && h && !h->caption.isEmpty()) {
            const QString value = valueOf(*h);
            return value.isEmpty() ? h->caption : h->caption + QStringLiteral(", ") + value;
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        // The base state is kept for focus, visibility and the like, and only the check flags are
        // added. The callback is asked each time, so the state cannot lag behind the control.
        // toggle() being true also guarantees that h is not null here.
        QAccessible::State s = QAccessibleWidget::state();
        if (toggle()) {
            s.checkable = true;
            const Hooks* h = Hooks::of(object());
            s.checked = h->checked();
        }
        return s;
    }
    QStringList actionNames() const override {
        return QStringList{toggle() ? toggleAction() : pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        // Both names lead to the same callback whatever actionNames() offered, so a client that
        // asks for a press on a toggle still gets through. Whether the widget is enabled is
        // decided now, not when the queued call runs. Other actions, such as setting focus, go to
        // the base class.
        if (action == pressAction() || action == toggleAction()) {
            Hooks* h = Hooks::of(object());
            if (h && h->press && widget()->isEnabled()) later(widget(), h->press);
            return;
        }
        QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    bool toggle() const {
        const Hooks* h = Hooks::of(object());
        return h && h->checked;
    }
};

class GridInterface;

// One cell of a grid of choices.
class CellInterface : public QAccessibleInterface,
                      public QAccessibleTableCellInterface,
                      public QAccessibleActionInterface,
                      public Own {
public:
    // A cell has no QObject behind it, so Qt cannot find it by object; GridInterface registers it
    // and owns its lifetime. It holds a position rather than an index, and so follows whatever the
    // model has at that row and column. The view is held weakly because a client may still ask
    // after it is gone.
    CellInterface(QAbstractItemView* view, int row, int column) : view_(view), row_(row), column_(column) {}

    bool isValid() const override {
        return view_ && view_->model() && row_ < view_->model()->rowCount() &&
               column_ < view_->model()->columnCount();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(view_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        if (t == QAccessible::Name) return name();
        if (t == QAccessible::Description) return index().data(Qt::ToolTipRole).toString();
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect r = view_->visualRect(index());
        // visualRect() answers in viewport coordinates, so the viewport does the mapping; the view
        // itself would be off by its frame and headers.
        return QRect(view_->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        // A blank slot still exists as a cell, which keeps the numbering whole, but it cannot take
        // focus and offers no action.
        const bool named = !name().isEmpty();
        s.disabled = !view_->isEnabled();
        s.focusable = named && view_->focusPolicy() != Qt::NoFocus;
        s.focused = s.focusable && view_->hasFocus() && view_->currentIndex() == index();
        s.invisible = !view_->isVisible();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
        if (t == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // Table cell.
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // Action: a blank slot has none.
    QStringList actionNames() const override {
        if (!isValid() || name().isEmpty()) return {};
        return {pressAction()};
    }
    void doAction(const QString& action) override {
        if (action != pressAction() || !isValid() || name().isEmpty() || !view_->isEnabled()) return;
        Hooks* h = Hooks::of(view_);
        if (!h || !h->pick) return;
        // Everything the call needs is copied, since this cell may be deleted before the timer
        // fires. Only the view has to survive, and as the context it cancels the call if it does
        // not.
        const int row = row_, column = column_;
        auto pick = h->pick;
        later(view_, [pick, row, column] { pick(row, column); });
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Uses the view and its model unchecked, as does name(), so callers must have passed isValid()
    // first.
    QModelIndex index() const { return view_->model()->index(row_, column_); }
    QString name() const {
        const QModelIndex i = index();
        // Text given for speech wins over the text shown. The shown text is trimmed so that a slot
        // holding only spaces counts as blank: "  " becomes an empty name, while " 7 " is read as
        // "7".
        const QString spoken = i.data(Qt::AccessibleTextRole).toString();
        return spoken.isEmpty() ? i.data(Qt::DisplayRole).toString().trimmed() : spoken;
    }

    QPointer<QAbstractItemView> view_;
    int row_;
    int column_;
};

// Presents an item view as a table whose cells are made on demand and kept in cells_. Selection is
// reported as empty and cannot be changed, because a cell here is something to press, not to
// select.
class GridInterface : public QAccessibleWidget, public QAccessibleTableInterface, public Own {
public:
    explicit GridInterface(QAbstractItemView* view) : QAccessibleWidget(view, QAccessible::Table) {}
    ~GridInterface() override {
        // Registering a cell handed it to Qt's cache, which does not tie it to this table, so the
        // cells have to be deleted here by id or they would outlive it.
        for (QAccessible::Id id : std::as_const(cells_)) QAccessible::deleteAccessibleInterface(id);
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    // Children are the cells row by row, as the item view numbers them in
    // its focus events.
    int childCount() const override { return rowCount() * columnCount(); }
    QAccessibleInterface* child(int i) const override {
        const int columns = columnCount();
        if (i < 0 || columns == 0 || i >= childCount()) return nullptr;
        // With 4 columns, child 6 is row 6 / 4 = 1, column 6 % 4 = 2, and indexOfChild() turns
        // that back into 1 * 4 + 2 = 6. The two must stay exact inverses. The test for zero
        // columns comes before the division.
        return cellAt(i / columns, i % columns);
    }
    int indexOfChild(const QAccessibleInterface* c) const override {
        auto* cell = c ? const_cast<QAccessibleInterface*>(c)->tableCellInterface() : nullptr;
        if (!cell) return -1;
        return cell->rowIndex() * columnCount() + cell->columnIndex();
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // The point arrives in screen coordinates, and indexAt() expects those of the viewport. A
        // point between or beyond the items gives an invalid index and so no child.
        const QModelIndex i = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return i.isValid() ? cellAt(i.row(), i.column()) : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        const QModelIndex i = view()->currentIndex();
        return view()->hasFocus() && i.isValid() ? cellAt(i.row(), i.column()) : nullptr;
    }

    // Table.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return nullptr;
        // The key holds only while the number of columns stays the same: key 6 is row 1, column 2
        // with 4 columns, but row 2, column 0 with 3. A grid marked this way should therefore keep
        // its column count. Ids are stored rather than pointers, and Qt's cache turns them into
        // the interface.
        const int key = row * columnCount() + column;
        auto it = cells_.constFind(key);
        if (it == cells_.constEnd())
            it = cells_.insert(key, QAccessible::registerAccessibleInterface(new CellInterface(view(), row, column)));
        return QAccessible::accessibleInterface(*it);
    }
    int columnCount() const override { return view()->model() ? view()->model()->columnCount() : 0; }
    int rowCount() const override { return view()->model() ? view()->model()->rowCount() : 0; }
    QString columnDescription(int column) const override {
        return view()->model() ? view()->model()->headerData(column, Qt::Horizontal).toString() : QString();
    }
    QString rowDescription(int) const override { return {}; }
    int selectedCellCount() const override { return 0; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // The keys are fixed; their texts are read when asked.
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    QAbstractItemView* view() const { return static_cast<QAbstractItemView*>(widget()); }
    mutable QHash<int, QAccessible::Id> cells_;
};

// The text shown by a reading or notice now: the callback if there is one, else a label's trimmed
// text, else empty. Names, polling and announce() share it, so what is compared is what is spoken.
QString valueOf(const Hooks& h) {
    if (h.value) return h.value();
    if (auto* label = qobject_cast<QLabel*>(h.widget)) return label->text().trimmed();
    return {};
}

// The name carries the value as well as the caption, which is why pollReadings() sends a name
// change along with each value change.
class ReadingInterface : public QAccessibleWidget, public Own {
public:
    explicit ReadingInterface(QWidget* w) : QAccessibleWidget(w, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        const Hooks* h = Hooks::of(object());
        if (!h) return QAccessibleWidget::text(t);
        const QString value = valueOf(*h);
        if (t == QAccessible::Name) return value.isEmpty() ? h->caption : h->caption + QStringLiteral(", ") + value;
        if (t == QAccessible::Value) return value;
        return QAccessibleWidget::text(t);
    }
};

class NoticeInterface : public QAccessibleWidget, public Own {
public:
    explicit NoticeInterface(QWidget* w) : QAccessibleWidget(w, QAccessible::StatusBar) {}
    QAccessible::Role role() const override {
        // Read from the hooks at each question, so calling makeNotice() again with another kind
        // changes the role without a new interface.
        const Hooks* h = Hooks::of(object());
        return h && h->notice == Notice::Alert ? QAccessible::AlertMessage : QAccessible::StatusBar;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            if (auto* label = qobject_cast<QLabel*>(widget())) return label->text();
        }
        return QAccessibleWidget::text(t);
    }
};

// A menu entry whose text says nothing (a blank stretch of the menu bar).
class MenuEntryInterface : public QAccessibleInterface, public QAccessibleActionInterface, public Own {
public:
    explicit MenuEntryInterface(QAction* action) : action_(action) {}

    // Needs both the action and its menu, since the place, the window and the parent all come from
    // the menu.
    bool isValid() const override { return action_ && bar(); }
    QObject* object() const override { return action_; }
    QWindow* window() const override { return bar() ? bar()->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(bar()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        const Hooks* h = Hooks::of(action_);
        if (!h) return {};
        if (t == QAccessible::Name) return h->caption;
        if (t == QAccessible::Description) return action_->toolTip();
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        QWidget* b = bar();
        if (!b) return {};
        // Stays empty if the bar is neither a menu bar nor a menu; the result then has no size.
        QRect r;
        if (auto* m = qobject_cast<QMenuBar*>(b)) r = m->actionGeometry(action_);
        else if (auto* m = qobject_cast<QMenu*>(b)) r = m->actionGeometry(action_);
        return QRect(b->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.disabled = !action_->isEnabled();
        s.invisible = !action_->isVisible() || !bar()->isVisible();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action != pressAction() || !isValid() || !action_->isEnabled()) return;
        // The queued call has the menu as its context, which says nothing about the action's life,
        // so the action is guarded separately.
        QPointer<QAction> a = action_;
        later(bar(), [a] {
            if (a) a->trigger();
        });
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QWidget* bar() const {
        const Hooks* h = Hooks::of(action_);
        return h ? h->bar.data() : nullptr;
    }
    QPointer<QAction> action_;
};

// Qt asks the factory installed last first, and goes from the object's own class up through its
// base classes. A marked object is therefore caught at the first question, whatever its class.
// Returning null lets Qt go on to its other factories and base classes.
QAccessibleInterface* factory(const QString& className, QObject* object) {
    Hooks* h = Hooks::of(object);
    if (!h) {
        // A window built on a plain QWidget is a window, not a filler: a
        // screen reader says its title as it opens. (Dialogs, main
        // windows and menus have their own interfaces, found first.)
        auto* w = qobject_cast<QWidget*>(object);
        if (w && w->isWindow() && className == QLatin1String("QWidget"))
            return new QAccessibleWidget(w, QAccessible::Window);
        return nullptr;
    }
    switch (h->kind) {
    case Kind::Pressable: return new PressableInterface(h->widget);
    // The casts here and for MenuEntry rest on the marking functions: makeChoiceGrid() accepts
    // only item views and nameMenuEntry() only actions, and nothing else uses those kinds.
    case Kind::Grid: return new GridInterface(static_cast<QAbstractItemView*>(h->widget));
    case Kind::Reading: return new ReadingInterface(h->widget);
    case Kind::Notice: return new NoticeInterface(h->widget);
    case Kind::MenuEntry: return new MenuEntryInterface(static_cast<QAction*>(h->owner));
    }
    return nullptr;
}

// Marks a widget; an interface Qt made for it before (an event sent while
// it was being built) gives way to the new one.
Hooks* mark(QObject* w, Kind kind) {
    // The factory must be in place before the query below, which may itself create the interface.
    // The hooks must exist by then too, or factory() would not recognise the object.
    install();
    Hooks* h = Hooks::of(w);
    if (!h) h = new Hooks(w, kind);
    h->kind = kind;
    // Qt resolves an object's interface for every event it is told about,
    // listened to or not, so one may exist from the widget's construction.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    // Only a foreign interface is removed; the next query then comes to factory() and finds the
    // hooks. One made here stays, since it reads the hooks afresh.
    if (iface && !dynamic_cast<Own*>(iface)) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    return h;
}

QList<QPointer<QWidget>>& readings() {
    static QList<QPointer<QWidget>> r;
    return r;
}

// The look a few times a second, on the program's own steady clock.
void startReadingTimer() {
    static QTimer* timer = nullptr;
    // Without an application object there is nothing to own the timer, so nothing is started and
    // the next marking tries again.
    if (timer || !qApp) return;
    timer = new QTimer(qApp);
    timer->setObjectName(QStringLiteral("a11yReadings"));
    // Looking four times per interval keeps a held-back change from waiting much beyond the limit:
    // once the interval is over, the next look comes within a quarter of it.
    timer->setInterval(ReadingIntervalMs / 4);
    static QElapsedTimer clock;
    clock.start();
    QObject::connect(timer, &QTimer::timeout, [] { pollReadings(clock.elapsed()); });
    timer->start();
}

}  // namespace

void install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(factory);
}

void makePressable(QWidget* widget, std::function<void()> press, std::function<bool()> checked) {
    Hooks* h = mark(widget, Kind::Pressable);
    h->press = std::move(press);
    h->checked = std::move(checked);
}

void makeChoiceGrid(QAbstractItemView* view, std::function<void(int, int)> pick) {
    mark(view, Kind::Grid)->pick = std::move(pick);
}

void makeReading(QWidget* widget, const QString& caption, std::function<QString()> value) {
    // A pressable control can be a reading as well (a panel label that
    // shows a level and switches on a double-click).
    Hooks* h = Hooks::of(widget);
    // An existing Pressable keeps its kind, and so its button role and press action; it only gains
    // the caption and value. Marking it as a Reading would turn it into static text.
    if (!h || h->kind != Kind::Pressable) h = mark(widget, Kind::Reading);
    h->caption = caption;
    h->value = std::move(value);
    // A label with a name of its own sends no events as its text changes:
    // the readings' look is the only teller, and it keeps to the limit.
    widget->setAccessibleName(caption);
    readings().append(widget);
    startReadingTimer();
}

void pollReadings(qint64 nowMs) {
    auto& list = readings();
    // Destroyed widgets have become null pointers here. They are cleared before the check for a
    // listener, so the list does not grow while nobody listens.
    list.removeAll(nullptr);
    if (!listening()) return;
    for (const QPointer<QWidget>& w : std::as_const(list)) {
        Hooks* h = Hooks::of(w);
        if (h && h->kind == Kind::Notice) {
            // A notice set anywhere is announced when its text changes.
            const QString text = valueOf(*h);
            // announce() stores the new text as told, so the next look finds no difference. A text
            // already announced directly is not repeated for the same reason.
            if (text != h->toldValue) announce(w);
            continue;
        }
        if (!h || h->caption.isEmpty()) continue;
        const QString value = valueOf(*h);
        if (h->toldOnce && value == h->toldValue) continue;
        // A change that comes too soon is put off, not lost, because toldValue stays as it was. If
        // a value is told at 0 and changes at 0.3 of the interval, looks before the full interval
        // skip it, and the first one after it sends whatever the value is by then. A value that
        // has gone back to the told one sends nothing.
        if (h->toldOnce && nowMs - h->toldAt < ReadingIntervalMs) continue;
        const bool first = !h->toldOnce;
        h->toldOnce = true;
        h->toldValue = value;
        h->toldAt = nowMs;
        if (first) continue;  // what it showed when first looked at is no change
        QAccessibleValueChangeEvent changed(w, value);
        deliver(&changed);
        send(w, QAccessible::NameChanged);
    }
}

// An empty function restores delivery through Qt. A sink also makes listening() true, so readings
// are polled and notices sent with no screen reader running.
void setEventSink(std::function<void(QAccessibleEvent*)> s) { sink() = std::move(s); }

void nameMenuEntry(QAction* action, QWidget* menu, const QString& name) {
    Hooks* h = mark(action, Kind::MenuEntry);
    h->bar = menu;
    h->caption = name;
}

void makeNotice(QWidget* label, Notice kind) {
    Hooks* h = Hooks::of(label);
    // Taken before mark() sets the kind. A repeated call then changes only the severity and does
    // not put the label into the polled list twice.
    const bool known = h && h->kind == Kind::Notice;
    h = mark(label, Kind::Notice);
    h->notice = kind;
    if (known) return;
    // The text already on the label counts as told, so marking it does not announce it.
    h->toldValue = valueOf(*h);
    readings().append(label);
    startReadingTimer();
}

void announce(QWidget* label) {
    // Leaves before toldValue is touched. A notice set while nobody listens thus still differs
    // from what was told, and the first look after a listener arrives announces it.
    if (!label || !listening()) return;
    Hooks* h = Hooks::of(label);
    if (h) h->toldValue = valueOf(*h);
    send(label, QAccessible::NameChanged);
    auto* l = qobject_cast<QLabel*>(label);
    // Clearing a notice changes its name, but there is nothing to speak, so the show and alert
    // events are held back.
    if (l && l->text().isEmpty()) return;
    // Shown anew: screen readers speak an alert or status line as it shows.
    if (label->isVisible()) send(label, QAccessible::ObjectShow);
    if (h && h->notice == Notice::Alert) send(label, QAccessible::Alert);
}

}  // namespace a11y
