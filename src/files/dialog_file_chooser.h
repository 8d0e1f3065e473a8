#pragma once
// The desktop's file chooser: the open chooser selfile and the save
// chooser selsave, shown modally over the calling window.
//
// The context holds a reference to its chooser, so the chooser is made
// first and given the context once that exists:
//     auto chooser = makeDialogFileChooser();
//     AppContext ctx(prompter, clock, *chooser);
//     chooser->attach(ctx);

#include "files/file_chooser.h"

#include <QString>
#include <functional>
#include <memory>

class AppContext;

class DialogFileChooser final : public FileChooser {
public:
    explicit DialogFileChooser(AppContext* ctx = nullptr) : ctx_(ctx) {}
    void attach(AppContext& ctx) { ctx_ = &ctx; }

    bool openFile(FileKind kind, const FileLoader& loader, QWidget* parent,
                  const OpenChooserExtras& extras = {}) override;
    bool saveFile(FileKind kind, const FileSaver& saver, QWidget* parent,
                  const SaveChooserExtras& extras = {}) override;

    // Starts the text editor on a data file; returns false when none could
    // be started. Tests replace it.
    using EditorLauncher = std::function<bool(const QString& path)>;
    void setEditorLauncher(EditorLauncher l) { launcher_ = std::move(l); }

private:
    AppContext* ctx_;
    EditorLauncher launcher_;
};

std::unique_ptr<DialogFileChooser> makeDialogFileChooser(AppContext* ctx = nullptr);

// The default editor launcher: "NOTEPAD.EXE" with the path as its one
// argument on Windows, the desktop's application for text files elsewhere;
// never through a shell.
bool launchTextEditor(const QString& path);
