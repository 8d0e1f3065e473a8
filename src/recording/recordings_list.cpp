/*
 * Turns one folder into the rows of the recordings list. The directory listing, ordered by file
 * time, decides which sound files are taken before the limit; each is then opened for its length
 * and tags, and a tagged start replaces the file time, so the rows are sorted once more at the
 * end.
 */
#include "recording/recordings_list.h"

#include "audio/sound_file.h"
#include "recording/recording_name.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

std::vector<RecordingEntry> listRecordings(const QString& folder, int limit) {
    std::vector<RecordingEntry> out;
    QDir dir(folder);
    if (!dir.exists()) return out;
    QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Readable, QDir::Time);
    int taken = 0;
    for (const QFileInfo& fi : files) {
        const QString suffix = fi.suffix().toLower();
        if (suffix != u"wav" && suffix != u"flac") continue;
        // Counts only WAV and FLAC files; with a limit of 2 the third one ends the loop unopened.
        if (++taken > limit) break;
        RecordingEntry e;
        e.path = fi.absoluteFilePath();
        e.bytes = fi.size();
        e.startUtc = fi.lastModified().toUTC();
        if (const auto info = readSoundFileInfo(e.path)) {
            e.lengthMs = info->lengthMs();
            if (const auto f = recname::fieldsFromTags(info->tags)) {
                e.startUtc = f->startUtc;
                e.kHz = f->kHz;
                e.mode = f->mode;
                e.station = f->station;
            }
        }
        out.push_back(std::move(e));
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const RecordingEntry& a, const RecordingEntry& b) { return a.startUtc > b.startUtc; });
    return out;
}
