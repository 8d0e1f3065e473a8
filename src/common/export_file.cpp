/*
 * Takes an export through lookup, question, write and report; a refusal or a failed write ends it
 * early, and each way out tells the user something.
 */
#include "common/export_file.h"

#include "common/prompter.h"
#include "common/text_file.h"

QString exportTitle() { return QStringLiteral("Export"); }

bool ExportToFile(const QString& folder, const QString& name, const QByteArray& bytes, Prompter& prompter,
                  const QString& doneText) {
    const QString saveTitle = QStringLiteral("Save File");
    // The question comes up only when the name was found.
    if (textfile::findInFolder(folder, name) &&
        !prompter.confirm(saveTitle, QStringLiteral("This file already exist\nYou want to replace ?"))) {
        prompter.tell(saveTitle, QStringLiteral("File save action aborted"), PromptIcon::Information);
        return false;
    }
    QString error;
    // Folder and name are joined as they stand, so folder must end with its separator.
    if (!textfile::writeBytes(folder + name, bytes, &error)) {
        prompter.tell(exportTitle(), error, PromptIcon::Warning);
        return false;
    }
    prompter.tell(exportTitle(), doneText);
    return true;
}
