/*
 * Lets the user type a name or take one from the list, then hands it to SaveChoice together with
 * the saver. List, double click, Return and the OK button all work through the name field, so ok()
 * has one place to read from. The outcome is kept in saved_ for the caller to ask after the dialog
 * has closed.
 */
#include "files/selsave_dialog.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// The saver and the extras are copied, while the choice and the prompter are references that must
// outlive the dialog.
SelSaveDialog::SelSaveDialog(chooser::SaveChoice& choice, const FileSaver& saver, Prompter& prompter,
                             const SaveChooserExtras& extras, QWidget* parent)
    : QDialog(parent), choice_(choice), saver_(saver), prompter_(prompter), extras_(extras) {
    setObjectName(QStringLiteral("selsave"));
    setWindowTitle(QStringLiteral("Select save filename"));
    setModal(true);

    name_ = new QLineEdit(choice_.initialName(), this);
    name_->setObjectName(QStringLiteral("cbo_name"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("cbo_list"));
    list_->addItems(choice_.entries());

    auto* okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("cmd_OK"));
    okButton->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmd_cancel"));
    auto* sortFreq = new QPushButton(QStringLiteral("Sort Freq"), this);
    sortFreq->setObjectName(QStringLiteral("cmd_sort0"));
    auto* sortMode = new QPushButton(QStringLiteral("Sort Mode"), this);
    sortMode->setObjectName(QStringLiteral("cmd_sort1"));
    sortFreq->setVisible(choice_.showsSortButtons());
    sortMode->setVisible(choice_.showsSortButtons());

    auto* field = new QVBoxLayout;
    field->addWidget(name_);
    field->addWidget(list_);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(okButton);
    buttons->addWidget(cancel);
    buttons->addWidget(sortFreq);
    buttons->addWidget(sortMode);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(field);
    layout->addLayout(buttons);

    connect(list_, &QListWidget::currentTextChanged, this, [this](const QString& t) {
        // The text is empty when the list has no current item; skipping it keeps what the user
        // typed.
        if (!t.isEmpty()) name_->setText(t);
    });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // Set again here because double-clicking the row that is already current emits no
        // currentTextChanged, and the field may have been edited since.
        name_->setText(item->text());
        this->ok();
    });
    connect(name_, &QLineEdit::returnPressed, this, &SelSaveDialog::ok);
    connect(okButton, &QPushButton::clicked, this, &SelSaveDialog::ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(sortFreq, &QPushButton::clicked, this, [this] { if (extras_.sortFreq) extras_.sortFreq(); });
    connect(sortMode, &QPushButton::clicked, this, [this] { if (extras_.sortMode) extras_.sortMode(); });

    // Taken while the dialog is being built, so the copy exists before either sort button can be
    // clicked.
    if (choice_.showsSortButtons() && extras_.takeSaveCopy) extras_.takeSaveCopy();
    resize(380, 260);
}

void SelSaveDialog::ok() {
    // The saver runs while the chooser is still up; it closes afterwards,
    // whether the name was taken or refused.
    saved_ = choice_.accept(name_->text(), saver_, prompter_);
    // A refused name ends with the same dialog result as Cancel, and saverCalled() is false in
    // both cases.
    if (saved_) accept();
    else reject();
}
