// The accessible interfaces of widgets/accessibility.h, read through Qt's
// accessibility API as the platform bridge reads them, with the events
// they send to the bridge caught on their way.
#include "widgets/accessibility.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// Checks what widgets tell a screen reader, both when asked through QAccessible and in the events
// they send. The fixture installs catchEvent as the event sink, so those events land in one shared
// list that the tests count and compare. A test hands a widget to an a11y function, looks up its
// interface, then changes a text or performs an action. Time is passed to pollReadings as a
// number, so intervals need no waiting, while presses take effect only once the event queue is
// processed.
struct Caught {
    QAccessible::Event type;
    QObject* object;
    QString value;
};
// One list for the whole process, built on first use and returned by reference, so the sink
// appends to the same list the tests read and clear.
std::vector<Caught>& caught() {
    static std::vector<Caught> c;
    return c;
}
// Copies out what the tests need instead of keeping the event pointer, since the event belongs to
// its sender. The cast holds only for ValueChanged, so other types are stored with an empty value.
void catchEvent(QAccessibleEvent* e) {
    QString value;
    if (e->type() == QAccessible::ValueChanged) value = static_cast<QAccessibleValueChangeEvent*>(e)->value().toString();
    caught().push_back({e->type(), e->object(), value});
}

class Accessibility : public ::testing::Test {
protected:
    void SetUp() override {
        a11y::setEventSink(catchEvent);
        // Entries from an earlier test point to widgets already destroyed; a new widget at the
        // same address would match them.
        caught().clear();
    }
    // An empty sink stops the recording, so events sent between tests do not reach the list.
    void TearDown() override { a11y::setEventSink({}); }
    // Keeps the order of arrival, so a test can compare the whole sequence of values and not just
    // their number.
    static std::vector<QString> valueEvents(QObject* o) {
        std::vector<QString> v;
        for (const Caught& c : caught())
            if (c.type == QAccessible::ValueChanged && c.object == o) v.push_back(c.value);
        return v;
    }
    static int count(QAccessible::Event type, QObject* o) {
        return int(std::count_if(caught().begin(), caught().end(),
                                 [&](const Caught& c) { return c.type == type && c.object == o; }));
    }
};

TEST_F(Accessibility, AReadingSaysCaptionAndValueAndTellsChangesAtMostOncePerInterval) {
    QLabel clock(QStringLiteral("12:00"));
    a11y::makeReading(&clock, QStringLiteral("UTC"));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&clock);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("UTC, 12:00"));

    // An invented clock: the polls below differ from it by fixed offsets. The one at +100 is held
    // back only while ReadingIntervalMs is greater than 100.
    const qint64 t0 = 1'000'000;
    a11y::pollReadings(t0);  // the first look is no change
    clock.setText(QStringLiteral("12:01"));
    a11y::pollReadings(t0 + 100);  // too soon after the last
    EXPECT_TRUE(valueEvents(&clock).empty());
    // Exactly one interval after the first look is already enough. The change held back at +100 is
    // not lost: 12:01 goes out here and the next interval starts.
    a11y::pollReadings(t0 + a11y::ReadingIntervalMs);
    clock.setText(QStringLiteral("12:02"));
    a11y::pollReadings(t0 + a11y::ReadingIntervalMs + 50);
    clock.setText(QStringLiteral("12:03"));  // 12:02 is passed over, 12:03 arrives
    a11y::pollReadings(t0 + 2 * a11y::ReadingIntervalMs);
    a11y::pollReadings(t0 + 5 * a11y::ReadingIntervalMs);  // nothing new
    EXPECT_EQ(valueEvents(&clock), (std::vector<QString>{QStringLiteral("12:01"), QStringLiteral("12:03")}));
    // The name contains the value, so each of the two value events comes with a name change.
    EXPECT_EQ(count(QAccessible::NameChanged, &clock), 2);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("UTC, 12:03"));
}

TEST_F(Accessibility, AGridOfChoicesIsATableOfNamedPressableCellsAndBlankSlots) {
    QTableWidget grid(2, 2);
    grid.setHorizontalHeaderLabels({QStringLiteral("Filter"), QStringLiteral("AGC")});
    const char* captions[2][2] = {{"2.4k", "Fst"}, {"6.0k", ""}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) grid.setItem(r, c, new QTableWidgetItem(QString::fromLatin1(captions[r][c])));
    // A spoken name set under this role takes precedence over the caption, which stays 2.4k on
    // screen.
    grid.item(0, 0)->setData(Qt::AccessibleTextRole, QStringLiteral("Filter 1, 2.4 kHz"));
    std::vector<std::pair<int, int>> picks;
    a11y::makeChoiceGrid(&grid, [&](int r, int c) { picks.emplace_back(r, c); });

    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&grid);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->role(), QAccessible::Table);
    ASSERT_NE(table->tableInterface(), nullptr);
    EXPECT_EQ(table->tableInterface()->columnDescription(1), QStringLiteral("AGC"));
    // Headers are not counted as children. Cells are numbered row by row, so child 1 is row 0,
    // column 1 and child 3 is row 1, column 1.
    ASSERT_EQ(table->childCount(), 4);

    QAccessibleInterface* named = table->child(0);
    QAccessibleInterface* plain = table->child(1);
    QAccessibleInterface* blank = table->child(3);
    EXPECT_EQ(named->text(QAccessible::Name), QStringLiteral("Filter 1, 2.4 kHz"));
    EXPECT_EQ(plain->text(QAccessible::Name), QStringLiteral("Fst"));  // no spoken name: its caption
    EXPECT_EQ(table->indexOfChild(plain), 1);
    EXPECT_EQ(plain->tableCellInterface()->rowIndex(), 0);
    EXPECT_EQ(plain->tableCellInterface()->columnIndex(), 1);
    EXPECT_TRUE(named->state().focusable);
    EXPECT_EQ(named->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    EXPECT_FALSE(blank->state().focusable);
    EXPECT_TRUE(blank->actionInterface()->actionNames().isEmpty());

    // A press is answered first and runs from the event queue.
    plain->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Pressed along with the plain cell: the single pick found after the queue runs shows that
    // this press was dropped.
    blank->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(picks.empty());
    QApplication::processEvents();
    EXPECT_EQ(picks, (std::vector<std::pair<int, int>>{{0, 1}}));

    // A disabled grid takes no press.
    grid.setEnabled(false);
    // The interface was fetched before the grid was disabled, so the state must be read from the
    // grid at each call and not stored.
    EXPECT_TRUE(named->state().disabled);
    named->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Without this a press wrongly queued would go unseen; the one pick counted next is left from
    // the earlier press.
    QApplication::processEvents();
    EXPECT_EQ(picks.size(), 1u);
}

TEST_F(Accessibility, APressableDrawnControlIsAButtonOrAToggleWithItsState) {
    QWidget key;
    key.setAccessibleName(QStringLiteral("GO"));
    int pressed = 0;
    // With no function to report a state, the control is a plain button and not checkable.
    a11y::makePressable(&key, [&] { ++pressed; });
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(&key);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("GO"));
    EXPECT_FALSE(button->state().checkable);
    ASSERT_TRUE(button->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QApplication::processEvents();
    EXPECT_EQ(pressed, 1);

    // Made a toggle after Qt already described it (the interface is
    // asked for before the switch is known): the state follows.
    bool on = false;
    QLabel squelch(QStringLiteral("S 40"));
    QAccessible::queryAccessibleInterface(&squelch);
    // The third argument makes it a toggle. It is called for the current state, so checked follows
    // the variable from false to true after the queued toggle has run.
    a11y::makePressable(&squelch, [&] { on = !on; }, [&] { return on; });
    // Both roles apply to one label: it stays a button, while its name becomes the reading's
    // caption and text.
    a11y::makeReading(&squelch, QStringLiteral("Squelch switch"));
    QAccessibleInterface* toggle = QAccessible::queryAccessibleInterface(&squelch);
    EXPECT_EQ(toggle->role(), QAccessible::Button);
    EXPECT_TRUE(toggle->state().checkable);
    EXPECT_FALSE(toggle->state().checked);
    EXPECT_EQ(toggle->text(QAccessible::Name), QStringLiteral("Squelch switch, S 40"));
    toggle->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QApplication::processEvents();
    EXPECT_TRUE(toggle->state().checked);
}

TEST_F(Accessibility, NoticesAreAlertsOrStatusAndAreAnnouncedWhenTheyShowText) {
    // The labels are children of the window, which deletes them.
    QWidget window;
    auto* alert = new QLabel(&window);
    auto* status = new QLabel(&window);
    a11y::makeNotice(alert, a11y::Notice::Alert);
    a11y::makeNotice(status, a11y::Notice::Status);
    window.show();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(alert)->role(), QAccessible::AlertMessage);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(status)->role(), QAccessible::StatusBar);

    // Drops whatever was sent while the notices were set up and shown, so the counts below come
    // from the announce calls.
    caught().clear();
    alert->setText(QStringLiteral("The receiver is busy: try again when the sweep ends"));
    a11y::announce(alert);
    status->setText(QStringLiteral("12 stations shown"));
    a11y::announce(status);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(alert)->text(QAccessible::Name), alert->text());
    // An alert sends both Alert and ObjectShow; a status sends ObjectShow alone, so it does not
    // interrupt as an alert.
    EXPECT_EQ(count(QAccessible::Alert, alert), 1);
    EXPECT_EQ(count(QAccessible::ObjectShow, alert), 1);
    EXPECT_EQ(count(QAccessible::Alert, status), 0);
    EXPECT_EQ(count(QAccessible::ObjectShow, status), 1);

    // An emptied notice is not read out as shown.
    caught().clear();
    alert->clear();
    a11y::announce(alert);
    EXPECT_EQ(count(QAccessible::ObjectShow, alert), 0);

    // A text set without telling (anywhere in a window) is announced at
    // the next look, once.
    caught().clear();
    alert->setText(QStringLiteral("No reply from the receiver"));
    a11y::pollReadings(10'000);
    // The text is unchanged since the previous look, so this poll must add no second alert.
    a11y::pollReadings(20'000);
    EXPECT_EQ(count(QAccessible::Alert, alert), 1);
    EXPECT_EQ(count(QAccessible::Alert, status), 0);
}

TEST_F(Accessibility, ABlankMenuEntryIsReadByTheNameGivenAndPressed) {
    QMenuBar bar;
    // Twenty spaces take up room in the bar but give a reader nothing to say.
    QAction* logo = bar.addAction(QString(20, u' '));
    int triggered = 0;
    QObject::connect(logo, &QAction::triggered, [&] { ++triggered; });
    // An action is not a widget, so the bar is passed too: the entry is reached as a child of the
    // bar's interface.
    a11y::nameMenuEntry(logo, &bar, QStringLiteral("Logo"));
    QAccessibleInterface* barIface = QAccessible::queryAccessibleInterface(&bar);
    ASSERT_EQ(barIface->childCount(), 1);
    QAccessibleInterface* entry = barIface->child(0);
    EXPECT_EQ(entry->role(), QAccessible::MenuItem);
    EXPECT_EQ(entry->text(QAccessible::Name), QStringLiteral("Logo"));
    // Looking up a child and finding its index must agree, or a reader moving through the bar
    // loses its place.
    EXPECT_EQ(barIface->indexOfChild(entry), 0);
    entry->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QApplication::processEvents();
    EXPECT_EQ(triggered, 1);
}

}  // namespace
