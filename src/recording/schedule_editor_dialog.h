#pragma once
// "Schedule entry": the editor of one recording schedule entry, for a new
// entry (filled from a row the listener picked, or empty) or for changing
// one. OK refuses a box it cannot keep with a message naming the box and
// stays on it; an entry that overlaps others is shown as a conflict,
// naming them, and kept only when the listener says so. The entry is
// saved in the data folder's schedule at once.

#include "recording/schedule_entry.h"

#include <QDialog>

class AppContext;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class ScheduleEditorDialog final : public QDialog {
    Q_OBJECT
public:
    // entryNumber: the entry changed (from 1), or 0 for a new one.
    ScheduleEditorDialog(AppContext& ctx, const recsched::EntryTexts& texts, int entryNumber, QWidget* parent);

    recsched::EntryTexts texts() const;
    void setTexts(const recsched::EntryTexts& t);
    QLineEdit* box(recsched::EntryProblem::Box b) const;

    void accept() override;

private:
    AppContext& ctx_;
    int entryNumber_;
    QLineEdit *start_, *end_, *days_, *from_, *to_, *kHz_, *station_, *language_, *preRoll_, *postRoll_;
    QComboBox *mode_, *filter_;
    QCheckBox *powerOff_, *timer_;
    QPushButton *ok_, *cancel_;
};

// Opens the editor (non-modal, deleted when closed) and returns it.
ScheduleEditorDialog* openScheduleEditor(AppContext& ctx, const recsched::EntryTexts& texts, int entryNumber,
                                         QWidget* parent);
