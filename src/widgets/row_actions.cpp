/*
 * Offers each action as a menu entry and, given a button row, as a button; both lead to trigger(),
 * which finds the handler by name and hands it the row current at that moment. The enabled state
 * follows the current row through updateEnabled(), run on selection and model signals and after
 * each add(). The constructor connects to the model and selection model the grid has then, so the
 * grid needs its model first.
 */
#include "widgets/row_actions.h"

#include <QAbstractItemView>
#include <QAction>
#include <QBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>

RowActions::RowActions(QAbstractItemView* grid, QBoxLayout* buttonRow, QObject* parent)
    : QObject(parent), grid_(grid), buttonRow_(buttonRow) {
    // The menu is the grid's own actions list: right click or the menu key.
    grid_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto watch = [this] {
        // A view has no selection model until it is given a model.
        if (grid_->selectionModel())
            connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this, &RowActions::updateEnabled,
                    Qt::UniqueConnection);
        updateEnabled();
    };
    watch();
    if (grid_->model()) {
        // A reset drops the current index without a currentChanged signal, so it has to be watched
        // separately.
        connect(grid_->model(), &QAbstractItemModel::modelReset, this, &RowActions::updateEnabled);
        connect(grid_->model(), &QAbstractItemModel::layoutChanged, this, &RowActions::updateEnabled);
    }
}

// Names must differ, since trigger() runs the first entry that matches, and the handler must not
// be empty. Returns null when there is no button row.
QPushButton* RowActions::add(const QString& name, const QString& text, const QString& accessible, Handler handler) {
    Entry e;
    e.name = name;
    e.handler = std::move(handler);
    if (buttonRow_) {
        e.button = new QPushButton(text, grid_->window());
        e.button->setObjectName(name);
        e.button->setAccessibleName(text);
        e.button->setAccessibleDescription(accessible);
        e.button->setToolTip(accessible);
        buttonRow_->addWidget(e.button);
        // Captures the name, not the entry: entries_ may move its elements when more are added.
        connect(e.button, &QPushButton::clicked, this, [this, name] { trigger(name); });
    }
    e.action = new QAction(text, grid_);
    QString menuName = name;
    // "cmd_Record" gives "mnu_Record"; a name without the prefix is kept whole after "mnu_".
    if (menuName.startsWith(QLatin1String("cmd_"))) menuName = menuName.mid(4);
    e.action->setObjectName(QStringLiteral("mnu_") + menuName);
    e.action->setToolTip(accessible);
    connect(e.action, &QAction::triggered, this, [this, name] { trigger(name); });
    grid_->addAction(e.action);
    entries_.push_back(std::move(e));
    updateEnabled();
    // The local entry has been moved from, so the button is read from the stored one.
    return entries_.back().button;
}

QPushButton* RowActions::addRecordThisBroadcast(Handler handler) {
    return add(QStringLiteral("cmd_Record"), QStringLiteral("Record this broadcast"),
               QStringLiteral("Record this broadcast: opens the recording schedule's entry editor filled from the "
                              "chosen row"),
               std::move(handler));
}

QPushButton* RowActions::addStoreInMemoryChannel(Handler handler) {
    return add(QStringLiteral("cmd_StoreMem"), QStringLiteral("Store in memory channel"),
               QStringLiteral("Store in memory channel: asks which of the receiver's 100 channels and stores the "
                              "row's frequency and mode there"),
               std::move(handler));
}

int RowActions::currentRow() const {
    const QModelIndex i = grid_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void RowActions::trigger(const QString& name) {
    const int row = currentRow();
    // Handlers can count on a row of 0 or more; without a current row nothing runs.
    if (row < 0) return;
    for (const Entry& e : entries_)
        if (e.name == name) {
            e.handler(row);
            return;
        }
}

QList<QAction*> RowActions::menuActions() const {
    QList<QAction*> out;
    for (const Entry& e : entries_) out << e.action;
    return out;
}

void RowActions::updateEnabled() {
    const bool on = currentRow() >= 0;
    for (const Entry& e : entries_) {
        if (e.button) e.button->setEnabled(on);
        e.action->setEnabled(on);
    }
}
