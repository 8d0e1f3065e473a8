/*
 * Edits one schedule entry as texts and keeps it only when it passes the checks. setTexts fills
 * the boxes and texts() reads them back; on OK, entryFromTexts turns the texts into an entry or
 * names the first bad box, conflicts with other entries are put to the user, and the schedule book
 * writes the result. OK closes the dialog only after that write succeeds, so a refusal leaves the
 * typed texts in place.
 */
#include "recording/schedule_editor_dialog.h"

#include "context/context.h"
#include "recording/schedule_plan.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace recsched;

namespace {

// The accessible name is the same boxLabel that a problem message quotes, so the message and the
// box agree. maxLength stops typing early; the content is checked only on OK.
QLineEdit* lineBox(QWidget* parent, const char* name, EntryProblem::Box box, int maxLength, const QString& hint = {}) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setAccessibleName(boxLabel(box));
    e->setMaxLength(maxLength);
    if (!hint.isEmpty()) e->setPlaceholderText(hint);
    return e;
}

}  // namespace

ScheduleEditorDialog::ScheduleEditorDialog(AppContext& ctx, const EntryTexts& texts, int entryNumber, QWidget* parent)
    : QDialog(parent), ctx_(ctx), entryNumber_(entryNumber) {
    setObjectName(QStringLiteral("RecEntry"));
    setWindowTitle(entryNumber > 0 ? QStringLiteral("Schedule entry %1").arg(entryNumber)
                                   : QStringLiteral("New schedule entry"));
    using B = EntryProblem;
    start_ = lineBox(this, "txt_Start", B::Start, 4, QStringLiteral("hhmm"));
    end_ = lineBox(this, "txt_End", B::End, 4, QStringLiteral("hhmm"));
    days_ = lineBox(this, "txt_Days", B::Days, 40, QStringLiteral("empty: daily; Mo-Fr, Sa,Su, 1245"));
    from_ = lineBox(this, "txt_From", B::From, 10, QStringLiteral("empty: from now on"));
    to_ = lineBox(this, "txt_To", B::To, 10, QStringLiteral("empty: no end"));
    kHz_ = lineBox(this, "txt_KHz", B::KHz, 10);
    station_ = lineBox(this, "txt_Station", B::Station, MaxStationChars);
    language_ = lineBox(this, "txt_Language", B::Language, MaxLanguageChars);
    preRoll_ = lineBox(this, "txt_PreRoll", B::PreRoll, 3);
    postRoll_ = lineBox(this, "txt_PostRoll", B::PostRoll, 3);
    mode_ = new QComboBox(this);
    mode_->setObjectName(QStringLiteral("cbo_Mode"));
    mode_->setAccessibleName(boxLabel(B::Mode));
    // Stands at index 0 with empty data, which entryFromTexts takes as no choice; modes 1 to 7
    // then land on the index equal to their number, and setTexts relies on that.
    mode_->addItem(QStringLiteral("(as the receiver is)"), QString());
    for (int m = 1; m <= 7; ++m) mode_->addItem(modeName(m), modeName(m));
    filter_ = new QComboBox(this);
    filter_->setObjectName(QStringLiteral("cbo_Filter"));
    filter_->setAccessibleName(boxLabel(B::Filter));
    // Same layout as the mode box: filter 4 sits at index 4.
    filter_->addItem(QStringLiteral("(as the receiver is)"), QString());
    for (int f = 1; f <= 6; ++f) filter_->addItem(QString::number(f), QString::number(f));
    powerOff_ = new QCheckBox(QStringLiteral("Power the receiver off after the recording"), this);
    powerOff_->setObjectName(QStringLiteral("chk_PowerOff"));
    powerOff_->setAccessibleName(powerOff_->text());
    timer_ = new QCheckBox(QStringLiteral("Also program the receiver's own timer to switch on"), this);
    timer_->setObjectName(QStringLiteral("chk_Timer"));
    timer_->setAccessibleName(timer_->text());

    auto* form = new QFormLayout;
    auto row = [&](B::Box b, QWidget* w) {
        auto* label = new QLabel(boxLabel(b), this);
        // Set by hand, because addRow makes the buddy itself only when the label is passed as
        // text.
        label->setBuddy(w);
        form->addRow(label, w);
    };
    row(B::Start, start_);
    row(B::End, end_);
    row(B::Days, days_);
    row(B::From, from_);
    row(B::To, to_);
    row(B::KHz, kHz_);
    row(B::Mode, mode_);
    row(B::Filter, filter_);
    row(B::Station, station_);
    row(B::Language, language_);
    row(B::PreRoll, preRoll_);
    row(B::PostRoll, postRoll_);
    form->addRow(powerOff_);
    form->addRow(timer_);

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok_->setObjectName(QStringLiteral("cmd_OK"));
    ok_->setAccessibleName(QStringLiteral("OK: keep the entry in the recording schedule"));
    ok_->setDefault(true);
    cancel_ = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel_->setObjectName(QStringLiteral("cmd_Cancel"));
    cancel_->setAccessibleName(QStringLiteral("Cancel: keep nothing"));
    connect(buttons, &QDialogButtonBox::accepted, this, &ScheduleEditorDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ScheduleEditorDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Needs all the boxes above, so it runs last.
    setTexts(texts);
}

void ScheduleEditorDialog::setTexts(const EntryTexts& t) {
    start_->setText(t.start);
    end_->setText(t.end);
    days_->setText(t.days);
    from_->setText(t.from);
    to_->setText(t.to);
    kHz_->setText(t.kHz);
    station_->setText(t.station);
    language_->setText(t.language);
    // An empty roll is shown as the default number, so the user sees the value that would apply.
    preRoll_->setText(t.preRoll.isEmpty() ? QString::number(DefaultPreRollS) : t.preRoll);
    postRoll_->setText(t.postRoll.isEmpty() ? QString::number(DefaultPostRollS) : t.postRoll);
    const auto mode = parseMode(t.mode);
    // parseMode gives 1 to 7, which is the index in the box; a text it does not know falls to
    // index 0.
    mode_->setCurrentIndex(mode ? *mode : 0);
    // toInt gives 0 for empty or non-numeric text, and 0 or a number above 6 selects the first
    // item.
    const int filter = t.filter.toInt();
    filter_->setCurrentIndex(filter >= 1 && filter <= 6 ? filter : 0);
    powerOff_->setChecked(t.powerOff);
    timer_->setChecked(t.receiverTimer);
}

EntryTexts ScheduleEditorDialog::texts() const {
    EntryTexts t;
    t.start = start_->text();
    t.end = end_->text();
    t.days = days_->text();
    t.from = from_->text();
    t.to = to_->text();
    t.kHz = kHz_->text();
    // Takes the item data, not the shown text, so the first item comes back as an empty string.
    t.mode = mode_->currentData().toString();
    t.filter = filter_->currentData().toString();
    t.station = station_->text();
    t.language = language_->text();
    t.preRoll = preRoll_->text();
    t.postRoll = postRoll_->text();
    t.powerOff = powerOff_->isChecked();
    t.receiverTimer = timer_->isChecked();
    return t;
}

// Finds the box to put the focus in for a problem. A wrong pair of dates points to the To box;
// mode and filter are not line edits and give null, so accept() then shows the message alone.
QLineEdit* ScheduleEditorDialog::box(EntryProblem::Box b) const {
    switch (b) {
    case EntryProblem::Start: return start_;
    case EntryProblem::End: return end_;
    case EntryProblem::Days: return days_;
    case EntryProblem::From: return from_;
    case EntryProblem::To:
    case EntryProblem::Dates: return to_;
    case EntryProblem::KHz: return kHz_;
    case EntryProblem::Station: return station_;
    case EntryProblem::Language: return language_;
    case EntryProblem::PreRoll: return preRoll_;
    case EntryProblem::PostRoll: return postRoll_;
    case EntryProblem::Mode:
    case EntryProblem::Filter: break;
    }
    return nullptr;
}

void ScheduleEditorDialog::accept() {
    const auto r = entryFromTexts(texts());
    if (const auto* p = std::get_if<EntryProblem>(&r)) {
        ctx_.prompter.tell(windowTitle(), p->message, PromptIcon::Warning);
        if (QLineEdit* b = box(p->box)) {
            b->setFocus();
            b->selectAll();
        }
        return;
    }
    const ScheduleEntry e = std::get<ScheduleEntry>(r);
    // The schedule as it would be, to show the conflicts the entry makes.
    std::vector<ScheduleEntry> entries = ctx_.schedule.entries();
    // Entry numbers start at 1 and the list at 0: entry 3 is index 2, while a new entry gives -1
    // and is appended, after which index names it there.
    int index = entryNumber_ - 1;
    if (index >= 0 && index < int(entries.size())) entries[size_t(index)] = e;
    else {
        entries.push_back(e);
        index = int(entries.size()) - 1;
    }
    // The conflict search covers 14 days from now, or from the entry's first date if that is
    // later; an entry starting in 30 days would otherwise have no run inside the window.
    QDateTime from = utcMoment(ctx_.clock.now(), ctx_.settings.LtUtc());
    if (e.from.isValid() && QDateTime(e.from, QTime(0, 0), Qt::UTC) > from) from = QDateTime(e.from, QTime(0, 0), Qt::UTC);
    const std::vector<int> others = conflictingEntries(entries, index, from, from.addDays(14));
    if (!others.empty()) {
        Prompt q;
        q.title = windowTitle();
        q.text = QStringLiteral("Conflict: ") + conflictText(entries, index, others) +
                 QStringLiteral("\n\nKeep both entries? (No: change this one)");
        q.icon = PromptIcon::Question;
        q.buttons = PromptButtons::YesNo;
        // Any answer but Yes returns to the open dialog with the texts kept.
        if (ctx_.prompter.ask(q) != Answer::Yes) return;
    }
    QString error;
    // error stays empty when the book refuses the entry number itself, hence the general text
    // below.
    const bool kept = entryNumber_ > 0 ? ctx_.schedule.replace(entryNumber_, e, &error) : ctx_.schedule.add(e, &error);
    if (!kept) {
        ctx_.prompter.tell(windowTitle(), error.isEmpty() ? QStringLiteral("The entry could not be kept.") : error,
                           PromptIcon::Warning);
        return;
    }
    // The base accept closes the dialog; it is reached only once the schedule is written.
    QDialog::accept();
}

ScheduleEditorDialog* openScheduleEditor(AppContext& ctx, const EntryTexts& texts, int entryNumber, QWidget* parent) {
    auto* d = new ScheduleEditorDialog(ctx, texts, entryNumber, parent);
    // Closing deletes the dialog, so a caller that keeps the returned pointer must watch for that,
    // for instance with a QPointer.
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->show();
    d->raise();
    d->activateWindow();
    return d;
}
