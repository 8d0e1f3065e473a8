/*
 * Runs the open and save choosers as modal dialogs over the rules in the chooser namespace. Both
 * paths work out the kind's folder from the settings, record it in the shared file state and make
 * sure it exists before a choice object lists it. Opening runs the loader after its dialog is
 * gone, while saving hands the saver to the dialog and asks afterwards whether it was called.
 */
#include "files/dialog_file_chooser.h"

#include "context/context.h"
#include "common/ui_guards.h"
#include "files/selfile_dialog.h"
#include "files/selsave_dialog.h"

#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QScreen>
#include <algorithm>
#include <QUrl>

bool launchTextEditor(const QString& path) {
#ifdef Q_OS_WIN
    // Starts the editor without waiting for it; true means it was started, not that editing is
    // done.
    return QProcess::startDetached(QStringLiteral("NOTEPAD.EXE"), {QDir::toNativeSeparators(path)});
#else
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
#endif
}

namespace {

// A chooser opens centred on the window that asked for it (kept on that
// window's screen), not wherever the window system puts a new dialog.
void centreOnOpener(QWidget* dialog, const QWidget* opener) {
    if (!opener) return;
    const QWidget* window = opener->window();
    const QSize size = dialog->size();
    QPoint topLeft = window->frameGeometry().center() - QPoint(size.width() / 2, size.height() / 2);
    if (const QScreen* screen = window->screen()) {
        const QRect area = screen->availableGeometry();
        // The inner max keeps the upper bound from falling below the lower, which std::clamp
        // requires. On an area from 0 to 1919 a dialog 400 wide goes no further right than 1519;
        // one 2000 wide starts at 0.
        topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() - size.width())));
        topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
    }
    dialog->move(topLeft);
}

}  // namespace

bool DialogFileChooser::openFile(FileKind kind, const FileLoader& loader, QWidget* parent,
                                 const OpenChooserExtras& extras) {
    if (!ctx_) return false;
    const QString folder = kindFolder(ctx_->settings.DirPath, kind);
    ctx_->files.setFolder(kind, folder);
    if (!chooser::ensureFolder(folder, ctx_->prompter)) return false;

    // Optionals, so that both can be built under the busy cursor yet outlive its block, and the
    // dialog can be destroyed before the choice it refers to.
    std::optional<chooser::OpenChoice> choice;
    std::optional<SelFileDialog> dialog;
    {
        BusyCursor busy;
        choice.emplace(ctx_->files, kind, folder, ctx_->settings.EnableEditor(), extras);
        dialog.emplace(*choice, ctx_->prompter, launcher_ ? launcher_ : EditorLauncher(launchTextEditor), parent);
    }
    ctx_->files.current = kind;
    centreOnOpener(&*dialog, parent);
    const int result = dialog->exec();
    dialog.reset();  // the chooser closes before the loader runs
    if (result != QDialog::Accepted) return false;
    return choice->accept(loader, ctx_->prompter);
}

bool DialogFileChooser::saveFile(FileKind kind, const FileSaver& saver, QWidget* parent,
                                 const SaveChooserExtras& extras) {
    if (!ctx_) return false;
    // Set before the folder check, so the kind becomes current even when the folder is refused;
    // openFile sets it after.
    ctx_->files.current = kind;
    const QString folder = kindFolder(ctx_->settings.DirPath, kind);
    ctx_->files.setFolder(kind, folder);
    if (!chooser::ensureFolder(folder, ctx_->prompter)) return false;

    chooser::SaveChoice choice(ctx_->files, kind, folder, extras);
    SelSaveDialog dialog(choice, saver, ctx_->prompter, extras, parent);
    // Fits the dialog to its contents first, because the centring uses its size.
    dialog.adjustSize();
    centreOnOpener(&dialog, parent);
    dialog.exec();
    return dialog.saverCalled();
}

std::unique_ptr<DialogFileChooser> makeDialogFileChooser(AppContext* ctx) {
    return std::make_unique<DialogFileChooser>(ctx);
}
