/*
 * Finds manuals and the system's clock settings and starts the desktop programs that show them.
 * The opener, the starter and the manual folder live in function-local statics that the setters
 * overwrite, and the launches here go through them, so a replacement takes effect from the next
 * call. Lookup comes first and launching second; when either fails, the user is told through the
 * prompter and nothing is returned to the caller.
 */
#include "app/desktop_launch.h"

#include "common/prompter.h"
#include "common/text_file.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace desktop {

namespace {
// Returns a reference, so setFileOpener() can assign through it; the default is made at the first
// call.
FileOpener& fileOpener() {
    static FileOpener f = [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    return f;
}
// A null text means that no folder was set. An empty but non-null one counts as set and makes
// installedManual() find nothing.
QString& manualFolderOverride() {
    static QString f;
    return f;
}
ProgramStarter& programStarter() {
    static ProgramStarter s = [](const QString& program, const QStringList& args) {
        // True means only that the program was started; nothing waits for it or learns its exit
        // code. The arguments go as a list, so a path with spaces stays one argument.
        return QProcess::startDetached(program, args);
    };
    return s;
}
}  // namespace

void setFileOpener(FileOpener f) { fileOpener() = std::move(f); }
void setProgramStarter(ProgramStarter s) { programStarter() = std::move(s); }
void setInstalledManualFolder(const QString& folder) { manualFolderOverride() = folder; }

QString installedManual(bool english) {
    const QString name = english ? QStringLiteral("manual-en.html") : QStringLiteral("manual-nl.html");
    QStringList folders;
    if (!manualFolderOverride().isNull()) {
        // The override replaces the usual folders and is not searched in addition to them.
        folders << manualFolderOverride();
    } else {
        // Installed beside the program, or the source tree's when run from the build.
        if (QCoreApplication::instance())
            folders << QCoreApplication::applicationDirPath() + QStringLiteral("/../share/doc/lumivale");
#ifdef LUMIVALE_SOURCE_DOC_DIR
        folders << QStringLiteral(LUMIVALE_SOURCE_DOC_DIR);
#endif
    }
    for (const QString& folder : folders) {
        // An empty path would make QDir look in the current directory.
        if (folder.isEmpty()) continue;
        const QString path = QDir(folder).absoluteFilePath(name);
        // The first folder that has the file wins. Cleaning removes the step up:
        // /usr/bin/../share/doc/lumivale becomes /usr/share/doc/lumivale.
        if (QFileInfo::exists(path)) return QDir::cleanPath(path);
    }
    return QString();
}

// The copy in the data folder comes first, and the installed manual is tried only when that copy
// is missing. If the listener's copy is found but cannot be opened, that is reported and the
// installed one is not tried instead.
void openManual(const QString& dataFolder, bool english, Prompter& prompter) {
    const QString name = english ? QStringLiteral("KORVANV2.doc") : QStringLiteral("KORVANN2.doc");
    const QString title = QStringLiteral("See Doc");
    const auto found = textfile::findInFolder(dataFolder, name);
    if (!found) {
        // No manual of the listener's own: the one that comes with the program.
        const QString installed = installedManual(english);
        if (installed.isEmpty()) {
            prompter.tell(title,
                          QStringLiteral("The manual %1 is not in the data folder\n%2")
                              .arg(name, QDir::toNativeSeparators(dataFolder)),
                          PromptIcon::Warning);
        } else if (!fileOpener()(installed)) {
            prompter.tell(title,
                          QStringLiteral("No program could be started to show the manual\n%1")
                              .arg(QDir::toNativeSeparators(installed)),
                          PromptIcon::Warning);
        }
        // The case without a listener's copy ends here whatever its outcome, since the code below
        // dereferences the found path.
        return;
    }
#ifdef Q_OS_WIN
    // The word processor of the system, with the manual as its argument.
    const bool ok = programStarter()(QStringLiteral("C:\\Program Files\\Accessories\\wordpad.exe"),
                                     {QDir::toNativeSeparators(*found)});
#else
    const bool ok = fileOpener()(*found);
#endif
    if (!ok)
        prompter.tell(title,
                      QStringLiteral("No program could be started to show the manual\n%1")
                          .arg(QDir::toNativeSeparators(*found)),
                      PromptIcon::Warning);
}

// Only looks up what to start and starts nothing. The Windows and macOS commands are fixed and not
// checked for existence; elsewhere the search path decides.
Command pcClockCommand() {
#if defined(Q_OS_WIN)
    return {QStringLiteral("c:\\windows\\control.exe"), {QStringLiteral("c:\\windows\\system\\timedate.cpl")}};
#elif defined(Q_OS_MACOS)
    return {QStringLiteral("open"), {QStringLiteral("x-apple.systempreferences:com.apple.preference.datetime")}};
#else
    // The desktops' own date and time panels, the first one installed.
    const Command known[] = {
        {QStringLiteral("gnome-control-center"), {QStringLiteral("datetime")}},
        {QStringLiteral("systemsettings"), {QStringLiteral("kcm_clock")}},
        {QStringLiteral("kcmshell6"), {QStringLiteral("kcm_clock")}},
        {QStringLiteral("kcmshell5"), {QStringLiteral("clock")}},
        {QStringLiteral("cinnamon-settings"), {QStringLiteral("calendar")}},
        {QStringLiteral("mate-time-admin"), {}},
        {QStringLiteral("time-admin"), {}},
    };
    // The order of the table is the order of preference when several of these programs are
    // installed. The full path found replaces the bare name.
    for (const Command& c : known) {
        const QString path = QStandardPaths::findExecutable(c.program);
        if (!path.isEmpty()) return {path, c.args};
    }
    // An empty program name is the sign for "none found" that openPcClockSettings() tests.
    return {};
#endif
}

void openPcClockSettings(Prompter& prompter) {
    const Command c = pcClockCommand();
    const QString title = QStringLiteral("Set PC Clock");
    if (c.program.isEmpty()) {
        prompter.tell(title,
                      QStringLiteral("No date and time settings program was found on this computer.\n"
                                     "Set the clock in your desktop's settings, or as administrator with\n"
                                     "timedatectl set-time \"YYYY-MM-DD hh:mm:ss\"."),
                      PromptIcon::Information);
        // Returning here keeps an empty program name from reaching the starter.
        return;
    }
    if (!programStarter()(c.program, c.args))
        prompter.tell(title, QStringLiteral("The date and time settings could not be started:\n%1").arg(c.program),
                      PromptIcon::Warning);
}

}  // namespace desktop
