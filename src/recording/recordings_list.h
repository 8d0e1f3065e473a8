#pragma once
// The recordings in a folder as the Recordings window lists them: every
// WAV and FLAC file with what it says about itself (date and UTC of its
// start, kHz, mode, station from the tags this program writes; the file's
// own time for others), its length and size, newest first.

#include <QDateTime>
#include <QString>
#include <vector>

struct RecordingEntry {
    QString path;
    QDateTime startUtc;
    double kHz = 0;  // 0: not known
    QString mode;
    QString station;
    qint64 lengthMs = -1;  // -1: the file cannot be read as sound
    qint64 bytes = 0;
};

// At most `limit` files, the newest kept.
std::vector<RecordingEntry> listRecordings(const QString& folder, int limit = 5000);
