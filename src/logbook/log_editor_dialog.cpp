#include "logbook/log_editor_dialog.h"
#include "widgets/screen_fit.h"

#include "widgets/busy_notice.h"

#include "context/context.h"
#include "common/numtext.h"
#include "common/ui_guards.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include "common/code_page_validator.h"
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace logbook {

LogEditorDialog::LogEditorDialog(AppContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ctx_(ctx) {
    setObjectName(QStringLiteral("loginput"));
    setModal(true);
    auto* grid = new QGridLayout;
    for (int k = 0; k < FieldCount; ++k) {
        auto* label = new QLabel(QString::fromLatin1(fieldInfo(k).editorLabel), this);
        label->setObjectName(QStringLiteral("lbl_fld%1").arg(k));
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txt_fld%1").arg(k));
        box->setMaxLength(fieldInfo(k).maxLength);
        // The log file holds the code page only: other characters are
        // refused as they are typed.
        refuseOutsideCodePage(box);
        label->setBuddy(box);
        grid->addWidget(label, k, 0);
        grid->addWidget(box, k, 1);
        boxes_[std::size_t(k)] = box;
    }
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("cmd_OK"));
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("cmd_Cancel"));
    getCurrent_ = new QPushButton(QStringLiteral("Get Current Setting"), this);
    getCurrent_->setObjectName(QStringLiteral("cmd_GetCurrent"));
    ok_->setAutoDefault(false);
    cancel_->setAutoDefault(false);
    getCurrent_->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    buttons->addStretch();
    buttons->addWidget(getCurrent_);
    auto* top = new QVBoxLayout(scrollingBody(this));  // scrolls on a small screen
    top->addLayout(grid);
    top->addLayout(buttons);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // The keyboard starts in the first field (the date).
    boxes_[0]->setFocus(Qt::OtherFocusReason);

    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(getCurrent_, &QPushButton::clicked, this, &LogEditorDialog::GetCurrentSetting);
}

void LogEditorDialog::setRecord(const LogRecord& r) {
    // A field from a file carries the blanks of its column: shown without
    // them, a full-length box still takes the listener's keys.
    // Each box shows the start of its text (a long Remarks from its first
    // word, not its last).
    for (int k = 0; k < FieldCount; ++k) {
        boxes_[std::size_t(k)]->setText(editorText(r[k]));
        boxes_[std::size_t(k)]->setCursorPosition(0);
    }
}

void LogEditorDialog::accept() {
    if (const auto problem = typedRecordProblem(record())) {
        ctx_.prompter.tell(windowTitle(), problem->message, PromptIcon::Warning);
        QLineEdit* b = box(problem->field);
        b->setFocus();
        b->selectAll();
        return;
    }
    QDialog::accept();
}

LogRecord LogEditorDialog::record() const {
    LogRecord r;
    for (int k = 0; k < FieldCount; ++k) r[k] = boxes_[std::size_t(k)]->text();
    return r;
}

void LogEditorDialog::GetCurrentSetting() {
    if (!box(FFrequency)->text().isEmpty() &&
        !ctx_.prompter.confirm(QStringLiteral("Replace"),
                               QStringLiteral("You are sure you want to replace the\n"
                                              "current record by current Rx setting\n")))
        return;
    // OK and Cancel wait too: the editor must not close while the receiver
    // is being read. They stay disabled until the reading has run.
    struct Busy {
        DisableWhile button, ok, cancel;
    };
    const std::shared_ptr<Busy> busy(new Busy{DisableWhile(getCurrent_), DisableWhile(ok_), DisableWhile(cancel_)});
    const QString stamp = ctx_.UtcStamp;  // "yyyymmdd hhmm"
    box(FDate)->setText(stamp.left(8));
    box(FStart)->setText(stamp.right(4));
    // Deferred, key "get current setting": pressed while the receiver is
    // busy, the setting is read once it is free (also between the steps of
    // a long operation: a read changes nothing). Dropped if the editor is
    // gone by then.
    QPointer<LogEditorDialog> self(this);
    GateAction get = gate::deferred(QStringLiteral("Get current setting"), QStringLiteral("get current setting"));
    get.owner = this;
    get.tell = busyNoticeIn(this);
    AppContext& ctx = ctx_;
    guardReceiver(ctx.link, get, [self, &ctx, busy] {
        if (!self || !self->isVisible()) return;
        ctx.rx.RefreshStatus();
        if (!self || !self->isVisible()) return;
        const FrontPanel& p = ctx.panel;
        self->box(FFrequency)->setText(p.text(PanelControl::FreqA));
        self->box(FSettings)->setText(numtext::format(p.RfGainStep, u"0") + numtext::format(p.FilterNumber, u"0") +
                                      numtext::format(p.ModeNumber, u"0") + numtext::format(p.AgcSpeed, u"0"));
    });
}

}  // namespace logbook
