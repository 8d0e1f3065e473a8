#pragma once
// selfile: the open chooser. Lists the kind's files with the first one
// picked; "OK" closes it and leaves the loading to the caller, "Cancel"
// closes it, "Edit" opens the picked file in the text editor and stays.

#include "files/chooser_rules.h"

#include <QDialog>
#include <functional>

class QListWidget;
class QPushButton;

class SelFileDialog final : public QDialog {
    Q_OBJECT
public:
    using EditorLauncher = std::function<bool(const QString& path)>;
    SelFileDialog(chooser::OpenChoice& choice, Prompter& prompter, EditorLauncher launcher,
                  QWidget* parent = nullptr);

private:
    void edit();

    chooser::OpenChoice& choice_;
    Prompter& prompter_;
    EditorLauncher launcher_;
    QListWidget* list_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* edit_;
};
