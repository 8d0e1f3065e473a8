#pragma once
// Writing an export (a picture, a CSV or ADIF file) into a data folder:
// the question before a file of that name is replaced, the safe write and
// the message that tells how it went. One path for every export.

#include <QByteArray>
#include <QString>

class Prompter;

// Asks "This file already exist" / "You want to replace ?" when folder
// holds name (found without regard to case); a refusal ends with "File
// save action aborted". Then writes the bytes whole (the old file stays
// when that fails, and the user is told why) and tells doneText. Returns
// true when the file was written.
bool ExportToFile(const QString& folder, const QString& name, const QByteArray& bytes, Prompter& prompter,
                  const QString& doneText);

// The title of the export messages.
QString exportTitle();
