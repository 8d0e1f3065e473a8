/*
 * Builds a modal form of four text fields and passes their raw texts to a handler, whose answer
 * decides whether the form closes. Enter in a field and the OK button both end in ok(), while
 * Cancel rejects without calling the handler. The fields belong to the dialog through Qt's parent
 * ownership; the prompter is only referenced and must outlive it.
 */
#include "spectrum/limits_dialog.h"

#include "common/prompter.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// With CustomizeWindowHint only the title bar is asked for, so the window gets no close button of
// its own.
LimitsDialog::LimitsDialog(Prompter& prompter, OkHandler onOk, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      prompter_(prompter),
      onOk_(std::move(onOk)) {
    setObjectName(QStringLiteral("limits"));
    setWindowTitle(QStringLiteral("Define Spectrum Scan"));
    setModal(true);

    auto* heading = new QLabel(QStringLiteral("Enter bandlimits and stepsize in kHz"), this);
    heading->setObjectName(QStringLiteral("lbl_aanw"));
    auto* grid = new QGridLayout;
    static const char* const captions[4] = {"Lower Limit", "Upper Limit", "Stepsize", "Scan Delay in sec."};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(QLatin1String(captions[i]), this);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("txt_in%1").arg(i));
        label->setBuddy(edit);
        // Enter in any field acts as OK.
        connect(edit, &QLineEdit::returnPressed, this, &LimitsDialog::ok);
        grid->addWidget(label, i, 0);
        grid->addWidget(edit, i, 1);
        fields_[size_t(i)] = edit;
    }
    fields_[3]->setText(QStringLiteral("1"));

    auto* okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("cmd_OK"));
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cmd_Cancel"));
    for (QPushButton* b : {okButton, cancelButton}) {
        // Push buttons in a dialog are auto-default unless told otherwise. Enter in a field would
        // then click one of them besides firing returnPressed, and ok() could run twice for one
        // key press.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(okButton, &QPushButton::clicked, this, &LimitsDialog::ok);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void LimitsDialog::ok() {
    const spectrum::LimitsEntry entry{fields_[0]->text(), fields_[1]->text(), fields_[2]->text(), fields_[3]->text()};
    // The handler must not be empty, as calling an empty std::function throws. It runs before the
    // dialog closes, so a refusal leaves the form open.
    if (onOk_(entry)) {
        accept();
        return;
    }
    prompter_.tell(QStringLiteral("Error"), QStringLiteral("Input ERROR"), PromptIcon::Warning);
    // The loop stops before field 3, so the scan delay survives a refused entry.
    for (int i = 0; i < 3; ++i) fields_[size_t(i)]->clear();
    fields_[0]->setFocus();
}

void LimitsDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    fields_[0]->setFocus();
}
