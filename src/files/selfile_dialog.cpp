/*
 * Shows the names an OpenChoice offers and reports the picked row back to it. The dialog loads
 * nothing itself: it ends with accepted or rejected, and the caller reads the pick from the choice
 * it passed in. Editing goes through the launcher and leaves the dialog open.
 */
#include "files/selfile_dialog.h"

#include <QDir>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// The choice and the prompter are held by reference and must outlive the dialog; the launcher is
// the dialog's own.
SelFileDialog::SelFileDialog(chooser::OpenChoice& choice, Prompter& prompter, EditorLauncher launcher,
                             QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      choice_(choice), prompter_(prompter), launcher_(std::move(launcher)) {
    setObjectName(QStringLiteral("selfile"));
    setWindowTitle(QStringLiteral("Select file to load"));
    setModal(true);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("fil_files"));
    list_->addItems(choice_.entries());
    // The row is set before currentRowChanged is connected, so this first selection does not call
    // choice_.pick.
    if (list_->count() > 0) list_->setCurrentRow(0);

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("cmd_OK"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("cmd_Cancel"));
    edit_ = new QPushButton(QStringLiteral("Edit"), this);
    edit_->setObjectName(QStringLiteral("cmd_Edit"));
    edit_->setEnabled(choice_.editEnabled());

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    buttons->addWidget(edit_);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(buttons);

    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { choice_.pick(row); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        choice_.pick(list_->row(item));
        accept();
    });
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(edit_, &QPushButton::clicked, this, &SelFileDialog::edit);

    resize(360, 240);
    setFixedSize(size());
}

// Without a path to edit nothing happens. An empty launcher is tested before the call, because
// calling an empty std::function throws; it gives the same warning as a launcher that returns
// false.
void SelFileDialog::edit() {
    const auto path = choice_.editPath();
    if (!path) return;
    if (!launcher_ || !launcher_(*path))
        prompter_.tell(QStringLiteral("Edit"),
                       QStringLiteral("No text editor could be started for\n") + QDir::toNativeSeparators(*path),
                       PromptIcon::Warning);
}
