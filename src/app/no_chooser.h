#pragma once
// A file chooser for builds without the chooser dialogs: it tells the user
// that files cannot be opened or saved in this build and calls nothing.

#include "common/prompter.h"
#include "files/file_chooser.h"

class NoChooser final : public FileChooser {
public:
    explicit NoChooser(Prompter& prompter) : prompter_(prompter) {}
    bool openFile(FileKind, const FileLoader&, QWidget*, const OpenChooserExtras&) override {
        tell();
        return false;
    }
    bool saveFile(FileKind, const FileSaver&, QWidget*, const SaveChooserExtras&) override {
        tell();
        return false;
    }

private:
    void tell() {
        prompter_.tell(QStringLiteral("Files"),
                       QStringLiteral("This build of the program has no file chooser, so data files "
                                      "cannot be opened or saved from here."),
                       PromptIcon::Information);
    }
    Prompter& prompter_;
};
