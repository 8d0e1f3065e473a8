/*
 * Finds the settings for a start and, when neither folder holds a settings file, builds the
 * default data folder and writes the defaults there. loadAtStartup runs findSettings first and
 * takes an empty path in its result as the sign of a first run. On a first run prepareDataFolder
 * goes before the write of the settings, which needs the folder to exist. Existing names are
 * looked up through textfile without regard to case, so a file or sub-folder in another case is
 * used instead of gaining a twin on a case-sensitive file system.
 */
#include "context/data_folder.h"

#include "context/settings_file.h"
#include "common/text_file.h"
#include "files/file_kinds.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace datafolder {

QChar separator() {
#ifdef Q_OS_WIN
    return u'\\';
#else
    return u'/';
#endif
}

QString defaultDataFolder() {
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\KORVANV2\\");
#else
    return QDir::homePath() + QStringLiteral("/KORVANV2/");
#endif
}

bool isDataFolderText(const QString& text) {
#ifdef Q_OS_WIN
    // The size test comes first so that at(1) is in range; the shortest text accepted has the form
    // "C:\".
    return text.size() >= 3 && text.at(1) == u':' && text.endsWith(u'\\');
#else
    // A lone "/" passes, since the same character serves as both start and end.
    return text.size() >= 1 && text.startsWith(u'/') && text.endsWith(u'/');
#endif
}

QString sampleFolder() {
    QStringList candidates;
    // applicationDirPath needs the application object, so without one the installed folder is not
    // a candidate.
    if (QCoreApplication::instance())
        candidates << QCoreApplication::applicationDirPath() + QStringLiteral("/../share/lumivale/sample");
#ifdef LUMIVALE_SOURCE_SAMPLE_DIR
    candidates << QStringLiteral(LUMIVALE_SOURCE_SAMPLE_DIR);
#endif
    for (const QString& c : candidates)
        if (QFileInfo(c).isDir()) return QDir(c).absolutePath();
    return QString();
}

QString settingsFileIn(const QString& folder) {
    if (auto found = textfile::findInFolder(folder, settingsfile::FileName)) return *found;
    return QDir(folder).filePath(settingsfile::FileName);
}

bool prepareDataFolder(const QString& folder, const QString& sampleDir, QString* error, int* copied) {
    // Reset before anything can fail, so the caller's count is valid on every return.
    if (copied) *copied = 0;
    QDir root(folder);
    // Making "." creates the folder itself with any missing parents, and succeeds when it is
    // already there.
    if (!root.mkpath(QStringLiteral("."))) {
        if (error) *error = QStringLiteral("The folder %1 could not be made.").arg(folder);
        return false;
    }
    for (const QString& sub : dataSubFolders()) {
        // An existing sub-folder of another case is used as it is.
        if (textfile::findInFolder(folder, sub)) continue;
        if (!root.mkpath(sub)) {
            if (error) *error = QStringLiteral("The folder %1 could not be made.").arg(root.filePath(sub));
            return false;
        }
    }
    // An empty sampleDir asks for the sub-folders alone, as loadAtStartup does for a data folder
    // that already existed.
    if (sampleDir.isEmpty()) return true;
    QDir samples(sampleDir);
    QDirIterator it(sampleDir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString relative = samples.relativeFilePath(from);
        if (textfile::findPath(folder, relative)) continue;  // never overwrite the listener's files
        // Into the sub-folder as it exists (whatever its case).
        const QString subDir = QFileInfo(relative).path();
        QString targetDir = folder;
        // A sample at the top level has the path "." and goes straight into the data folder.
        if (subDir != QStringLiteral(".")) {
            // With an existing BDXC, the sample bdxc/list.txt is copied to BDXC/list.txt; if part
            // of the path is missing, the sample's own spelling is created.
            auto found = textfile::findPath(folder, subDir);
            targetDir = found ? *found : root.filePath(subDir);
            root.mkpath(targetDir);
        }
        const QString to = QDir(targetDir).filePath(QFileInfo(relative).fileName());
        // QFile::copy refuses an existing target. A failure here leaves the earlier copies in
        // place, and another run skips them.
        if (!QFile::copy(from, to)) {
            if (error) *error = QStringLiteral("The sample file %1 could not be copied to %2.").arg(from, to);
            return false;
        }
        // The copy takes over the permissions of its source, so a sample installed read-only would
        // otherwise be one the listener cannot edit.
        QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::WriteOwner);
        if (copied) ++*copied;
    }
    return true;
}

StartupSettings findSettings(const QString& workingFolder, const QString& defaultFolder) {
    StartupSettings out;
    out.settings = settingsfile::defaults(defaultFolder);

    std::optional<QString> found = textfile::findInFolder(workingFolder, settingsfile::FileName);
    if (!found) found = textfile::findInFolder(defaultFolder, settingsfile::FileName);
    if (found) {
        // Set before the read, so a file that fails to read still counts as found and
        // loadAtStartup does not go on to write defaults over it.
        out.path = *found;
        const settingsfile::ReadOutcome r = settingsfile::read(*found, out.settings);
        if (!r.ok) {
            out.problem = true;
            out.message = QStringLiteral("The settings file could not be read:\n%1\n"
                                         "The program starts with the default settings; "
                                         "Save in SetUp writes them.")
                              .arg(r.error);
        } else if (const QString notice = r.notice(*found); !notice.isEmpty()) {
            out.problem = true;
            out.message = notice;
        }
    }
    return out;
}

StartupSettings loadAtStartup(const QString& workingFolder, const QString& defaultFolder,
                              const QString& sampleDir) {
    StartupSettings out = findSettings(workingFolder, defaultFolder);
    if (!out.path.isEmpty()) return out;

    out.firstRun = true;
    out.path = QDir(defaultFolder).filePath(settingsfile::FileName);
    QString error;
    int samples = 0;
    // A data folder that is already there is the listener's: only what is
    // missing is made (its sub-folders and the settings file), no sample
    // goes into it and no file of it is replaced.
    const bool existed = QFileInfo(defaultFolder).isDir();
    // The || stops at the first failure: settings are written only into a prepared folder, and
    // error holds the cause of whichever step failed. firstRun and path stay set even then.
    if (!prepareDataFolder(defaultFolder, existed ? QString() : sampleDir, &error, &samples) ||
        !settingsfile::write(out.path, out.settings, &error)) {
        out.problem = true;
        out.message = QStringLiteral("No settings file was found, and the data folder could not be "
                                     "prepared:\n%1\nThe program starts with the default settings.")
                          .arg(error);
        return out;
    }
    if (existed) {
        out.message = QStringLiteral("Welcome to Lumivale.\n\nThis is the first start. The data folder\n    %1\n"
                                     "was already there: its files are left as they are, and only missing "
                                     "sub-folders were added.\n"
                                     "The default settings are in\n    %2\n\n"
                                     "Use SetUp to choose the serial port, your position and your time zone.")
                          .arg(QDir::toNativeSeparators(defaultFolder), QDir::toNativeSeparators(out.path));
        return out;
    }
    // With 12 samples copied, %2 becomes " and 12 sample files"; with none it is empty. All texts
    // go in through one arg call, so a "%1" inside a folder name is not replaced in turn.
    out.message = QStringLiteral("Welcome to Lumivale.\n\nThis is the first start: the data folder\n    %1\n"
                                 "has been made with its sub-folders%2.\n"
                                 "The default settings are in\n    %3\n\n"
                                 "Use SetUp to choose the serial port, your position and your time zone.")
                      .arg(QDir::toNativeSeparators(defaultFolder),
                           samples > 0 ? QStringLiteral(" and %1 sample files").arg(samples) : QString(),
                           QDir::toNativeSeparators(out.path));
    return out;
}

}  // namespace datafolder
