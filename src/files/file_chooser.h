#pragma once
// How windows open and save data files. The desktop shows the open chooser
// selfile and the save chooser selsave; tests use a scripted chooser. Either
// way the chooser sets the kind's folder and file name in FileKindState and
// then calls the loader or saver it was given, before it returns.

#include "files/file_kinds.h"

#include <QString>
#include <functional>

class QWidget;

// Loader and saver of a kind: they get the folder (ending in a separator)
// and the bare file name.
using FileLoader = std::function<void(const QString& folder, const QString& name)>;
using FileSaver = std::function<void(const QString& folder, const QString& name)>;

struct SaveChooserExtras {
    // Memory files only: the save chooser's "Sort Freq" and "Sort Mode".
    std::function<void()> sortFreq;
    std::function<void()> sortMode;
    // Memory files only: taken when the save chooser opens.
    std::function<void()> takeSaveCopy;
    // Exports into a kind's folder: the name the chooser proposes in place
    // of the kind's default, and the chosen name is not kept as the kind's
    // file name (the kind's own loads and saves keep theirs).
    QString proposedName;
    bool isExport = false;
};

struct OpenChooserExtras {
    // Imports from a kind's folder (a CSV of memory channels): the files
    // listed match this pattern in place of the kind's, and the chosen name
    // is not kept as the kind's file name.
    QString pattern;
    bool isImport() const { return !pattern.isEmpty(); }
};

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // Returns true when the loader was called.
    virtual bool openFile(FileKind kind, const FileLoader& loader, QWidget* parent,
                          const OpenChooserExtras& extras = {}) = 0;
    // Returns true when the saver was called.
    virtual bool saveFile(FileKind kind, const FileSaver& saver, QWidget* parent,
                          const SaveChooserExtras& extras = {}) = 0;
};
