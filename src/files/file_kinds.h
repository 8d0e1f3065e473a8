#pragma once
// The kinds of data file, their sub-folders of the data folder, open
// patterns and default save names; and, per kind, the folder and the file
// name that the choosers and the loaders share.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

enum class FileKind { Bdxc = 21, Own = 22, Eibi = 23, Log = 31, Tracking = 32, Memory = 41, Spectrum = 51, Propagation = 52 };

struct FileKindInfo {
    FileKind kind;
    const char* subFolder;        // "BDXC" (joined to the data folder with the platform's separator)
    const char* openPattern;      // "BDX*TOE.TXT;ADX*TOW.TXT"
    const char* defaultSaveName;  // "" when the kind is not saved
    const char* saveErrorLine;    // the kind's line in the save-name error message
};

const FileKindInfo& fileKindInfo(FileKind kind);
constexpr int FileKindCount = 8;
const std::array<FileKind, FileKindCount>& allFileKinds();
// The sub-folder names of a data folder, one per kind.
QStringList dataSubFolders();

// A file name matches an open pattern ("A*.TXT;B*.TXT") without regard to case.
bool matchesOpenPattern(const QString& fileName, const QString& pattern);

// The folder of a kind below a data folder: dataFolder + subFolder + "/",
// with the sub-folder found without regard to case when it exists.
QString kindFolder(const QString& dataFolder, FileKind kind);

// Per kind: the folder set by the calling window and the bare file name set
// by the chooser. The log keeps separate names for loading and saving.
class FileKindState {
public:
    FileKind current = FileKind::Bdxc;  // FileKind: the kind of the last chooser opened
    QString folder(FileKind k) const { return folders_[index(k)]; }
    void setFolder(FileKind k, const QString& f) { folders_[index(k)] = f; }
    QString fileName(FileKind k) const { return names_[index(k)]; }
    void setFileName(FileKind k, const QString& n) { names_[index(k)] = n; }
    QString LogSaveName;
    QString ChosenFileName;

private:
    static int index(FileKind k);
    std::array<QString, FileKindCount> folders_;
    std::array<QString, FileKindCount> names_;
};
