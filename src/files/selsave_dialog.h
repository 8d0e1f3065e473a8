#pragma once
// selsave: the save chooser. A name field with the folder's files below
// it; "OK" checks the name, calls the saver and closes; the sort buttons
// (memory files only) sort the save copy and leave the chooser open.

#include "files/chooser_rules.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

class SelSaveDialog final : public QDialog {
    Q_OBJECT
public:
    SelSaveDialog(chooser::SaveChoice& choice, const FileSaver& saver, Prompter& prompter,
                  const SaveChooserExtras& extras, QWidget* parent = nullptr);

    bool saverCalled() const { return saved_; }

private:
    void ok();

    chooser::SaveChoice& choice_;
    FileSaver saver_;
    Prompter& prompter_;
    SaveChooserExtras extras_;
    QLineEdit* name_;
    QListWidget* list_;
    bool saved_ = false;
};
