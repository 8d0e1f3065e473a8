/*
 * Gathers the commands of all subsystems into one table and holds the checks a command makes
 * before it writes a file. Both checks work by throwing CommandFailed, so a caller that gets
 * control back may go on to write.
 */
#include "cli/cli_command.h"
#include "common/prompter.h"
#include "common/text_file.h"

#include <QFileInfo>

commands::CommandTable cliCommandTable() {
    commands::CommandTable t;
    commands::addReceiverCommands(t);
    addStationCommands(t);
    addScheduleCommands(t);
    addLogbookCommands(t);
    addRecordingScheduleCommands(t);
    addRecordScheduleCommands(t);
    addSpectrumCommands(t);
    addTrackingCommands(t);
    addMemoryCommands(t);
    addTimersCommands(t);
    addServeCommands(t);
    addRecordingCommands(t);
    return t;
}

void refuseOutputIsInput(const QString& in, const QString& out) {
    if (textfile::sameFile(in, out))
        throw commands::CommandFailed{QStringLiteral("%1 is the file read; write to another file").arg(out)};
}

// With `replace` set the folder is not even looked at. Otherwise a file "log.txt" also blocks a
// save to "LOG.TXT". The notice is told before the throw, and run() prints it ahead of the failure
// message.
void refuseToReplace(const QString& path, bool replace, Prompter& prompter, const QString& what) {
    if (replace) return;
    const QFileInfo info(path);
    // Names are found without regard to case, as the savers find them.
    if (!textfile::findInFolder(info.absolutePath() + QLatin1Char('/'), info.fileName())) return;
    prompter.tell(QStringLiteral("Save File"), QStringLiteral("File save action aborted"));
    throw commands::CommandFailed{
        QStringLiteral("%1 %2 exists; give --replace to replace it").arg(what, path)};
}
