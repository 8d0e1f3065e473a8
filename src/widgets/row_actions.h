#pragma once
// Actions on the current row of a grid, offered twice: as a button in the
// window's button row and as an entry of the grid's context menu. The
// EiBi, station list and log windows give their rows several of them
// ("Record this broadcast", ...); each is added with one call and acts on
// the row the listener chose:
//
//   auto* actions = new RowActions(grid, buttonRow, this);
//   actions->add("cmd_Record", "Record this broadcast",
//                "Record this broadcast: opens the schedule entry editor filled from the row",
//                [this](int row) { recordRow(row); });
//
// The buttons are enabled only while a row is current.

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QAbstractItemView;
class QAction;
class QBoxLayout;
class QPushButton;

class RowActions final : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(int row)>;

    // The buttons go into buttonRow (at its end); none when it is null.
    RowActions(QAbstractItemView* grid, QBoxLayout* buttonRow, QObject* parent);

    // name is the button's objectName (the menu entry's is name without
    // the "cmd_" and with "mnu_"); accessible says what it does.
    QPushButton* add(const QString& name, const QString& text, const QString& accessible, Handler handler);

    // The actions several list windows offer, each with one name and
    // wording wherever it appears: "Record this broadcast" (cmd_Record) and
    // "Store in memory channel" (cmd_StoreMem). A window adds those it can
    // serve.
    QPushButton* addRecordThisBroadcast(Handler handler);
    QPushButton* addStoreInMemoryChannel(Handler handler);

    // The current row, or -1.
    int currentRow() const;
    // Runs the action of that name on the current row (a button click).
    void trigger(const QString& name);
    // The context menu's entries, in order (tests look at them).
    QList<QAction*> menuActions() const;

private:
    void updateEnabled();
    struct Entry {
        QString name;
        QPushButton* button = nullptr;
        QAction* action = nullptr;
        Handler handler;
    };
    QAbstractItemView* grid_;
    QBoxLayout* buttonRow_;
    std::vector<Entry> entries_;
};
