#include "files/dialog_file_chooser.h"

#include "context/context.h"
#include "common/ui_guards.h"
#include "files/selfile_dialog.h"
#include "files/selsave_dialog.h"

#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QUrl>

bool launchTextEditor(const QString& path) {
#ifdef Q_OS_WIN
    return QProcess::startDetached(QStringLiteral("NOTEPAD.EXE"), {QDir::toNativeSeparators(path)});
#else
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
#endif
}

bool DialogFileChooser::openFile(FileKind kind, const FileLoader& loader, QWidget* parent) {
    if (!ctx_) return false;
    const QString folder = kindFolder(ctx_->settings.DirPath, kind);
    ctx_->files.setFolder(kind, folder);
    if (!chooser::ensureFolder(folder, ctx_->prompter)) return false;

    std::optional<chooser::OpenChoice> choice;
    std::optional<SelFileDialog> dialog;
    {
        BusyCursor busy;
        choice.emplace(ctx_->files, kind, folder, ctx_->settings.EnableEditor());
        dialog.emplace(*choice, ctx_->prompter, launcher_ ? launcher_ : EditorLauncher(launchTextEditor), parent);
    }
    ctx_->files.current = kind;
    const int result = dialog->exec();
    dialog.reset();  // the chooser closes before the loader runs
    if (result != QDialog::Accepted) return false;
    return choice->accept(loader, ctx_->prompter);
}

bool DialogFileChooser::saveFile(FileKind kind, const FileSaver& saver, QWidget* parent,
                                 const SaveChooserExtras& extras) {
    if (!ctx_) return false;
    ctx_->files.current = kind;
    const QString folder = kindFolder(ctx_->settings.DirPath, kind);
    ctx_->files.setFolder(kind, folder);
    if (!chooser::ensureFolder(folder, ctx_->prompter)) return false;

    chooser::SaveChoice choice(ctx_->files, kind, folder, extras);
    SelSaveDialog dialog(choice, saver, ctx_->prompter, extras, parent);
    dialog.exec();
    return dialog.saverCalled();
}

std::unique_ptr<DialogFileChooser> makeDialogFileChooser(AppContext* ctx) {
    return std::make_unique<DialogFileChooser>(ctx);
}
