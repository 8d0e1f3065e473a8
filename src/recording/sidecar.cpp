/*
 * Turns signal readings into a CSV beside the recording: open creates the file and writes the
 * header, append adds and flushes one line, and close ends it, so append returns false until an
 * open has succeeded.
 */
#include "recording/sidecar.h"

#include "common/numtext.h"
#include "common/text_file.h"

#include <QDir>
#include <QFileInfo>

QString Sidecar::pathFor(const QString& soundPath) {
    const QFileInfo fi(soundPath);
    // completeBaseName drops only the last suffix: "a.b.wav" gives "a.b.csv".
    return fi.dir().filePath(fi.completeBaseName() + QStringLiteral(".csv"));
}

QString Sidecar::lineFor(const QDateTime& utc, double kHz, float sUnits) {
    return utc.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u',' +
           numtext::format(numtext::shownKHz(kHz), u"0.00") + u',' + numtext::format(sUnits, u"0.0");
}

bool Sidecar::open(const QString& path, QString* error) {
    // An open QFile must not be given a new name, so a previous sidecar is closed first.
    close();
    file_.setFileName(path);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (error) *error = QStringLiteral("The sidecar %1 cannot be created: %2.").arg(path, file_.errorString());
        return false;
    }
    file_.write(Header);
    file_.write("\r\n");
    return file_.flush();
}

bool Sidecar::append(const QDateTime& utc, double kHz, float sUnits) {
    if (!file_.isOpen()) return false;
    file_.write(textfile::encode(lineFor(utc, kHz, sUnits)) + "\r\n");
    return file_.flush();
}

void Sidecar::close() {
    if (file_.isOpen()) file_.close();
}
