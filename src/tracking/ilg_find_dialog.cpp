/*
 * Lets the user walk through drives and folders until the right files show up, and hands back a
 * folder, not a file. A drive choice or an activated folder ends in setFolder(), which moves
 * folder_ and refills both lists from it. The constructor fills the lists itself instead, so that
 * OK stays disabled until the user has chosen something. The caller reads the result through
 * folder() once the dialog was accepted.
 */
#include "tracking/ilg_find_dialog.h"

#include "files/file_kinds.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

IlgFindDialog::IlgFindDialog(const QString& startFolder, QWidget* parent) : QDialog(parent) {
    setObjectName("ILGfind");
    setWindowTitle("Locate ILGRadio *.dbf files");
    setModal(true);

    drives_ = new QComboBox(this);
    drives_->setObjectName("drv_ilg");
    // Drives, or on systems without drives the file-system roots.
    for (const QFileInfo& d : QDir::drives()) drives_->addItem(QDir::toNativeSeparators(d.absoluteFilePath()), d.absoluteFilePath());
    path_ = new QLabel(this);
    path_->setObjectName("lbl_dir");
    path_->setWordWrap(true);
    dirs_ = new QListWidget(this);
    dirs_->setObjectName("dir_ilg");
    files_ = new QListWidget(this);
    files_->setObjectName("flb_ilg");
    ok_ = new QPushButton("OK", this);
    ok_->setObjectName("cmd_OK");
    cancel_ = new QPushButton("Cancel", this);
    cancel_->setObjectName("cmd_cancel");

    auto* left = new QVBoxLayout;
    left->addWidget(drives_);
    left->addWidget(path_);
    left->addWidget(dirs_);
    auto* right = new QVBoxLayout;
    right->addWidget(files_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    right->addLayout(buttons);
    auto* all = new QHBoxLayout(this);
    all->addLayout(left);
    all->addLayout(right);
    resize(520, 320);

    // activated fires for a user's choice only, so setCurrentIndex() further down does not run
    // chooseDrive() during construction.
    connect(drives_, &QComboBox::activated, this, &IlgFindDialog::chooseDrive);
    connect(dirs_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // For ".." in /data/ilg the path becomes "/data/ilg/..", which setFolder() resolves to
        // "/data". The string is complete before setFolder() clears the list and so deletes the
        // item.
        setFolder(QDir(folder_).absoluteFilePath(item->data(Qt::UserRole).toString()));
    });
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    QString start = startFolder;
    // A start folder that is unset or no longer exists gives way to the home folder.
    if (start.isEmpty() || !QFileInfo(start).isDir()) start = QDir::homePath();
    folder_ = QDir(start).absolutePath();
    const QString root = QDir(QFileInfo(folder_).absoluteFilePath()).rootPath();
    for (int i = 0; i < drives_->count(); ++i)
        if (drives_->itemData(i).toString().compare(root, Qt::CaseInsensitive) == 0) drives_->setCurrentIndex(i);
    fillFolders();
    // The lists show where the dialog starts; "OK" waits for a choice.
    fillFiles(false);
    ok_->setEnabled(false);
}

// Both branches end in setFolder(), so a drive choice applies the OK rule too. An index outside
// the list, such as -1 for no selection, changes nothing.
void IlgFindDialog::chooseDrive(int index) {
    if (index < 0 || index >= drives_->count()) return;
    const QString root = drives_->itemData(index).toString();
    // The drive's current folder: where the dialog is, when it is on that drive.
    if (QDir(folder_).rootPath().compare(root, Qt::CaseInsensitive) == 0) setFolder(folder_);
    else setFolder(root);
}

void IlgFindDialog::setFolder(const QString& path) {
    const QFileInfo info(path);
    if (!info.isDir()) return;
    // canonicalPath() removes ".." and symbolic links, but returns an empty string for a path it
    // cannot resolve; the absolute path then serves.
    folder_ = QDir(info.absoluteFilePath()).canonicalPath();
    if (folder_.isEmpty()) folder_ = info.absoluteFilePath();
    fillFolders();
    fillFiles(true);
}

QStringList IlgFindDialog::files() const {
    QStringList out;
    for (int i = 0; i < files_->count(); ++i) out << files_->item(i)->text();
    return out;
}

void IlgFindDialog::fillFolders() {
    path_->setText(QDir::toNativeSeparators(folder_));
    dirs_->clear();
    QDir dir(folder_);
    if (!dir.isRoot()) {
        auto* up = new QListWidgetItem("..", dirs_);
        up->setData(Qt::UserRole, QStringLiteral(".."));
    }
    // ".." was added by hand above, and not at a root, so the listing leaves the dot entries out.
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto* item = new QListWidgetItem(name, dirs_);
        item->setData(Qt::UserRole, name);
    }
}

void IlgFindDialog::fillFiles(bool applyOkRule) {
    files_->clear();
    for (const QString& name : QDir(folder_).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        if (matchesOpenPattern(name, QString::fromLatin1(Pattern))) files_->addItem(name);
    if (applyOkRule) ok_->setEnabled(files_->count() > 0);
}
