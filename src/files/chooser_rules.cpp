/*
 * Decides what a file chooser lists, which names it takes and where they are stored. The choices
 * keep a reference to the caller's FileKindState, which must outlive them. An OpenChoice reads the
 * folder once, when built, and its pick lives in the shared ChosenFileName until accept stores it
 * and runs the loader. A SaveChoice gets its name as an argument to accept, which checks it before
 * storing it and running the saver. ensureFolder belongs before either, so that there is a folder
 * to list.
 */
#include "files/chooser_rules.h"

#include <QDir>
#include <QFileInfo>

namespace chooser {

QStringList openListing(const QString& folder, FileKind kind, const QString& patternGiven) {
    const QString pattern = patternGiven.isEmpty() ? QString::fromLatin1(fileKindInfo(kind).openPattern) : patternGiven;
    QStringList out;
    // Hidden files are listed too; subfolders are not. The filter below keeps this order, so row
    // numbers given to pick fit the sorted list.
    const QStringList all = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : all)
        if (matchesOpenPattern(name, pattern)) out << name;
    return out;
}

QStringList saveListing(const QString& folder) {
    QStringList out;
    const QStringList all = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : all) out << name.toLower();
    return out;
}

bool isAcceptedSaveName(const QString& name) {
    if (name.isEmpty()) return false;
    const char16_t first = name.at(0).unicode();
    // The range 65 to 122 takes A to Z and a to z, and also the six characters between them, such
    // as "_"; a leading digit or point is refused.
    if (!(first > 64 && first < 123)) return false;
    const int lastPoint = int(name.lastIndexOf(u'.')) + 1;  // 1-based, 0 when none
    if (lastPoint > 9) return false;
    // "Station1.txt" passes: its point is at position 9 and 12 - 9 leaves 3. Without a point the
    // whole name counts, so "abc" passes and "abcd" is refused.
    if (name.size() - lastPoint > 3) return false;
    // A name is a bare name: nothing that leads out of the kind's folder.
    if (name.contains(u'/') || name.contains(u'\\')) return false;
    for (const QString& part : name.split(u'/'))
        if (part == QLatin1String("..")) return false;
    return true;
}

QString saveErrorText(FileKind kind) {
    return QStringLiteral("Something went wrong in saving\n") + QString::fromLatin1(fileKindInfo(kind).saveErrorLine) +
           QStringLiteral("\nPLEASE TRY AGAIN");
}

void storeOpenName(FileKindState& files, FileKind kind, const QString& name) { files.setFileName(kind, name); }

void storeSaveName(FileKindState& files, FileKind kind, const QString& name) {
    // A log's save name has its own field, so saving a log leaves the name stored by opening one
    // as it was.
    if (kind == FileKind::Log) files.LogSaveName = name;
    else files.setFileName(kind, name);
}

Prompt memoryOverwritePrompt(const QString& name) {
    Prompt p;
    p.title = QStringLiteral("Load AR7030 Memory");
    p.text = QStringLiteral("Are sure you want to overwrite\n the AR7030 memory with the data\nfrom the file ") + name;
    p.icon = PromptIcon::Question;
    p.buttons = PromptButtons::YesNoCancel;
    return p;
}

QString missingFolderTitle() { return QStringLiteral("Missing Folder"); }

QString missingFolderText(const QString& folder) {
    return QStringLiteral("The folder ") + QDir::toNativeSeparators(folder) +
           QStringLiteral(" does not exist.\nYou want to create it ?");
}

bool ensureFolder(const QString& folder, Prompter& prompter) {
    const QString path = QDir::cleanPath(folder);
    // Asked before exists(), which is true for folders as well; what passes here and exists below
    // is something other than a folder.
    if (QFileInfo(path).isDir()) return true;
    if (QFileInfo::exists(path)) {
        prompter.tell(missingFolderTitle(),
                      QStringLiteral("%1 is a file, not a folder.").arg(QDir::toNativeSeparators(folder)),
                      PromptIcon::Warning);
        return false;
    }
    if (!prompter.confirm(missingFolderTitle(), missingFolderText(folder))) return false;
    // mkpath also creates missing parent folders.
    if (!QDir().mkpath(path)) {
        prompter.tell(missingFolderTitle(),
                      QStringLiteral("The folder %1 could not be created.").arg(QDir::toNativeSeparators(folder)),
                      PromptIcon::Warning);
        return false;
    }
    return true;
}

OpenChoice::OpenChoice(FileKindState& files, FileKind kind, const QString& folder, bool editorEnabled,
                       const OpenChooserExtras& extras)
    : files_(files), kind_(kind), folder_(folder), editorEnabled_(editorEnabled), keepsName_(!extras.isImport()) {
    files_.ChosenFileName.clear();
    entries_ = openListing(folder, kind, extras.pattern);
    if (!entries_.isEmpty()) pick(0);
}

// An out-of-range row leaves the earlier pick standing rather than clearing it.
void OpenChoice::pick(int row) {
    if (row >= 0 && row < entries_.size()) files_.ChosenFileName = entries_.at(row);
}

bool OpenChoice::accept(const FileLoader& loader, Prompter& prompter) {
    const QString name = files_.ChosenFileName;
    if (name.isEmpty()) return false;
    // Stored before the memory question, so the name stays with the kind even when the answer is
    // not Yes. An import skips this and leaves the kind's name alone.
    if (keepsName_) storeOpenName(files_, kind_, name);
    if (kind_ == FileKind::Memory && prompter.ask(memoryOverwritePrompt(name)) != Answer::Yes) return false;
    if (loader) loader(folder_, name);
    return true;
}

std::optional<QString> OpenChoice::editPath() const {
    if (!editorEnabled_ || files_.ChosenFileName.isEmpty()) return std::nullopt;
    // Joined without a separator, so the folder must already end in one.
    return folder_ + files_.ChosenFileName;
}

SaveChoice::SaveChoice(FileKindState& files, FileKind kind, const QString& folder, const SaveChooserExtras& extras)
    : files_(files), kind_(kind), folder_(folder), keepsName_(!extras.isExport) {
    initialName_ = extras.proposedName.isEmpty() ? QString::fromLatin1(fileKindInfo(kind).defaultSaveName)
                                                 : extras.proposedName;
    // With no starting name the folder is not read and the list stays empty.
    if (!initialName_.isEmpty()) entries_ = saveListing(folder);
}

bool SaveChoice::accept(const QString& name, const FileSaver& saver, Prompter& prompter) {
    if (!isAcceptedSaveName(name)) {
        prompter.tell(saveErrorTitle(), saveErrorText(kind_), PromptIcon::Warning);
        return false;
    }
    if (keepsName_) storeSaveName(files_, kind_, name);
    if (saver) saver(folder_, name);
    return true;
}

}  // namespace chooser
