#pragma once
// Where the data folder and the settings file lie, and the first start
// without a settings file: the default data folder is made with its
// sub-folders and the sample files, and the default settings are written.

#include "context/settings.h"

#include <QString>

namespace datafolder {

// The separator data paths use on this platform: "\" on Windows, "/" elsewhere.
QChar separator();
// The default data folder: "C:\KORVANV2\" on Windows, ~/KORVANV2/ elsewhere.
QString defaultDataFolder();
// Whether a text is a data folder this platform accepts: on Windows a
// drive, a colon and a path ending in "\"; elsewhere an absolute path
// ending in "/".
bool isDataFolderText(const QString& text);

// The folder of sample files shipped with the program: the installed
// share/lumivale/sample beside the program, else the source tree's
// data/sample when it runs from the build. Empty when there is none.
QString sampleFolder();

struct StartupSettings {
    Settings settings;
    QString path;         // the settings file read (or written on a first run)
    bool firstRun = false;
    QString message;      // what the user is told, empty when nothing happened
    bool problem = false; // the message reports a failure
};

// Finds and reads the settings file: "KORVANV2.INI" in workingFolder, else
// in defaultFolder. When neither exists: a first run (see above) in
// defaultFolder with the samples of sampleDir. A file that cannot be read
// gives the defaults and a message; it is not overwritten.
StartupSettings loadAtStartup(const QString& workingFolder, const QString& defaultFolder,
                              const QString& sampleDir);

// The settings as loadAtStartup finds them, without a first run: when no
// settings file is found the defaults (for defaultFolder) are returned and
// nothing is made. For the command line, which never creates a data folder.
StartupSettings findSettings(const QString& workingFolder, const QString& defaultFolder);

// Makes the folder with its sub-folders (one per file kind) and copies the sample files
// (sub-folders too) that are not there yet. False with *error on failure.
// copied counts the sample files copied.
bool prepareDataFolder(const QString& folder, const QString& sampleDir, QString* error, int* copied = nullptr);

// The settings file in a data folder: its name is found without regard to
// case; a file not there yet gets the name "KORVANV2.INI".
QString settingsFileIn(const QString& folder);

}  // namespace datafolder
