#pragma once
// Starting the desktop's own programs: the manuals in the word processor
// and the date and time settings. Never through a shell.

#include <QString>
#include <QStringList>
#include <functional>

class Prompter;

namespace desktop {

// How a file is opened with the desktop's default application and how a
// program is started detached; tests replace both.
using FileOpener = std::function<bool(const QString& path)>;
using ProgramStarter = std::function<bool(const QString& program, const QStringList& args)>;
void setFileOpener(FileOpener f);
void setProgramStarter(ProgramStarter s);
// The installed manual ("manual-en.html" or "manual-nl.html"), or an empty
// text when there is none. Tests set the folder it is looked for in.
QString installedManual(bool english);
void setInstalledManualFolder(const QString& folder);

// Opens "KORVANV2.doc" (English) or "KORVANN2.doc" (Nederlands) from the
// data folder, else the manual installed with the program; a missing manual
// or one that cannot be opened is reported.
void openManual(const QString& dataFolder, bool english, Prompter& prompter);

// The platform's date and time settings: the program and its arguments,
// or an empty program when none is known here.
struct Command {
    QString program;
    QStringList args;
};
Command pcClockCommand();
// Starts it, or tells the user how to set the clock.
void openPcClockSettings(Prompter& prompter);

}  // namespace desktop
