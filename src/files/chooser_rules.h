#pragma once
// What the open chooser (selfile) and the save chooser (selsave) decide,
// without any widget: which files they list, which save names they take,
// what they store for a kind, what they ask and tell. The dialogs only show
// this; tests drive it directly.

#include "common/prompter.h"
#include "files/file_chooser.h"
#include "files/file_kinds.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace chooser {

// The files of a folder whose names match the kind's open pattern, sorted
// by name without regard to case (the order the list shows).
QStringList openListing(const QString& folder, FileKind kind, const QString& pattern = QString());
// Every file of a folder, whatever its name, each turned to lower case, in
// the order of the folder listing (by name).
QStringList saveListing(const QString& folder);

// The save chooser's name rules: not empty; first character code above 64
// and below 123; the last "." at position 9 or before (no "." counts as 0);
// at most three characters after it. On top of those, a name that holds a
// path separator or a ".." part is refused, so a save never leaves the
// kind's folder.
bool isAcceptedSaveName(const QString& name);
// "Something went wrong in saving" LF <kind's line> LF "PLEASE TRY AGAIN".
QString saveErrorText(FileKind kind);
inline QString saveErrorTitle() { return QStringLiteral("Error"); }

// Where a name chosen for a kind is kept: LogSaveName for saving a log,
// else the kind's file name.
void storeOpenName(FileKindState& files, FileKind kind, const QString& name);
void storeSaveName(FileKindState& files, FileKind kind, const QString& name);

// The question before a memory file replaces the receiver's memory.
Prompt memoryOverwritePrompt(const QString& name);

// A kind's folder that does not exist: the user is told which one and
// offered to create it. True when the folder exists afterwards; a refusal
// or a failed creation leaves the chooser unshown.
bool ensureFolder(const QString& folder, Prompter& prompter);
QString missingFolderTitle();
QString missingFolderText(const QString& folder);

// The open chooser's state: the listed names and the pick. Opening clears
// ChosenFileName and, when the list holds a file, picks the first one.
class OpenChoice {
public:
    OpenChoice(FileKindState& files, FileKind kind, const QString& folder, bool editorEnabled,
               const OpenChooserExtras& extras = {});

    const QStringList& entries() const { return entries_; }
    FileKind kind() const { return kind_; }
    QString folder() const { return folder_; }
    bool editEnabled() const { return editorEnabled_; }

    // Picking a list entry (by its row); out-of-range rows pick nothing.
    void pick(int row);
    QString chosen() const { return files_.ChosenFileName; }

    // "OK" (after the chooser has closed): with a name, stores it for the
    // kind and calls the loader, for memory files only after "Yes" to the
    // overwrite question. True when the loader ran.
    bool accept(const FileLoader& loader, Prompter& prompter);

    // "Edit": the full path of the picked file, or nothing when none is
    // picked or the editor is not enabled.
    std::optional<QString> editPath() const;

private:
    FileKindState& files_;
    FileKind kind_;
    QString folder_;
    bool editorEnabled_;
    bool keepsName_;
    QStringList entries_;
};

// The save chooser's state: the starting name and the listed names.
class SaveChoice {
public:
    SaveChoice(FileKindState& files, FileKind kind, const QString& folder, const SaveChooserExtras& extras = {});

    QString initialName() const { return initialName_; }
    const QStringList& entries() const { return entries_; }
    FileKind kind() const { return kind_; }
    bool showsSortButtons() const { return kind_ == FileKind::Memory; }

    // "OK": an accepted name is stored and the saver called (true); a
    // refused one gets the error message and nothing is saved (false).
    bool accept(const QString& name, const FileSaver& saver, Prompter& prompter);

private:
    FileKindState& files_;
    FileKind kind_;
    QString folder_;
    QString initialName_;
    QStringList entries_;
    bool keepsName_ = true;
};

}  // namespace chooser
