#pragma once
// The sidecar of a recording: "<same name>.csv" beside the sound file, one
// line a second with the UTC time, the frequency in kHz and the signal in
// S-units, as read from the receiver while it records. Written line by
// line as readings come (CR LF, like the program's other data files), so
// what was read is on disk whatever ends the recording.

#include <QDateTime>
#include <QFile>
#include <QString>

class Sidecar {
public:
    static constexpr char Header[] = "UTC,kHz,S-units";

    // The sidecar's path for a sound file: the same name with ".csv".
    static QString pathFor(const QString& soundPath);
    // One line: "2026-12-21 20:30:01,9410.00,5.2".
    static QString lineFor(const QDateTime& utc, double kHz, float sUnits);

    // Creates the file (never replacing one) and writes the header line.
    bool open(const QString& path, QString* error);
    bool append(const QDateTime& utc, double kHz, float sUnits);
    void close();
    bool isOpen() const { return file_.isOpen(); }
    QString path() const { return file_.fileName(); }

private:
    QFile file_;
};
