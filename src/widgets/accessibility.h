#pragma once
// What a screen reader finds in the program's own widgets. Qt describes
// its standard widgets itself; this is the one place for the rest:
//  - drawn controls that are pressed like a button (the start-up window's
//    keys, a panel label that takes a double-click) get the role of a
//    button or a toggle and a "Press" action;
//  - a grid of choices (the front panel's keys) reads as a table whose
//    cells are their choice ("Filter 2, 2.4 kHz"), with a column name for
//    each column, and whose cells are pressed like keys;
//  - readings that change (frequency, clocks, signal) say their caption
//    and value, and tell a change at most a few times a second;
//  - notices (the busy strip, note lines, refused actions) are alerts or
//    status text and are announced when they change.
// Every function installs the program's accessible interfaces on first
// use, so a window that uses them needs nothing else.

#include <QString>
#include <functional>

class QAbstractItemView;
class QAccessibleEvent;
class QAction;
class QWidget;

namespace a11y {

// Installs the interfaces (once; safe to call again).
void install();

// A drawn control that acts like a button: role button (a toggle when
// checked is given: its state says on or off), the action "Press" runs
// press. The name and description are the widget's accessible name and
// tool tip.
void makePressable(QWidget* widget, std::function<void()> press, std::function<bool()> checked = {});

// A grid of choices in an item view: each cell's name is the item's
// Qt::AccessibleTextRole (its text when that is empty), each column's name
// the model's horizontal header text, shown or not. Pressing a cell runs
// pick(row, column); cells without a name are blank slots, neither
// focusable nor pressable.
void makeChoiceGrid(QAbstractItemView* view, std::function<void(int row, int column)> pick);

// A reading: its name is "caption, value" and its value the text that
// value() gives (by default the label's text, for a QLabel); on a widget
// made pressable before, the pressable's name says the same. The readings
// are looked at a few times a second; a change is told (a value-change and
// a name-change event) at most once per ReadingIntervalMs, and the last
// value always arrives.
inline constexpr int ReadingIntervalMs = 400;
void makeReading(QWidget* widget, const QString& caption, std::function<QString()> value = {});
// One look at every reading at the time nowMs (milliseconds on any steady
// clock); the program's own timer calls it, tests call it with their time.
void pollReadings(qint64 nowMs);

// A menu entry whose text is blank (a stretch of the menu bar that opens
// a window): a screen reader reads name instead. menu is the menu bar or
// menu the entry is in.
void nameMenuEntry(QAction* action, QWidget* menu, const QString& name);

// Kinds of notice: an alert (a refused action, an error) or status text
// (what the window did, a hint).
enum class Notice { Alert, Status };
// Marks a label as a notice of that kind; its name is its text. A change
// of its text is announced at the next look at the readings, wherever the
// text was set.
void makeNotice(QWidget* label, Notice kind);
// Tells the screen reader at once that a notice's text changed (shown
// anew).
void announce(QWidget* label);

// For tests: the events these functions send go to sink instead of the
// platform's bridge, and count as listened to. An empty sink ends that.
void setEventSink(std::function<void(QAccessibleEvent*)> sink);

}  // namespace a11y
