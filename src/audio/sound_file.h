#pragma once
// Sound files through libsndfile: WAV (16-bit PCM) and FLAC (16-bit), with
// their tags inside the file (LIST/INFO in WAV, Vorbis comments in FLAC).
//
// SoundFileWriter never replaces a file: it creates a new one or fails.
// A WAV file's header is brought up to date after every write, so the file
// is valid at every moment, even if the program is killed; a FLAC file is
// valid up to its last whole frame and complete once closed.

#include "audio/pcm_format.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

struct sf_private_tag;

enum class SoundFormat { Wav, Flac };

// "wav" or "flac" (any case) to a format; empty for anything else.
std::optional<SoundFormat> soundFormatNamed(const QString& name);
QString soundFormatName(SoundFormat f);    // "wav", "flac"
QString soundFormatSuffix(SoundFormat f);  // ".wav", ".flac"

// The tags a recording carries.
struct SoundTags {
    QString title;
    QString comment;
    QString date;    // ISO 8601, "2026-12-21T20:30:00Z"
    QString artist;  // the station, when known
    QString software;
    friend bool operator==(const SoundTags&, const SoundTags&) = default;
};

class QFile;

class SoundFileWriter {
public:
    SoundFileWriter();
    ~SoundFileWriter();  // closes
    SoundFileWriter(const SoundFileWriter&) = delete;
    SoundFileWriter& operator=(const SoundFileWriter&) = delete;

    // Creates `path` (which must not exist yet) and writes the tags.
    bool open(const QString& path, SoundFormat format, const PcmFormat& pcm, const SoundTags& tags,
              QString* error);
    bool isOpen() const { return sf_ != nullptr; }

    // Writes whole frames of interleaved samples. False when not all could
    // be written (the disk is full, the file went away): the file keeps
    // what was written and stays valid once closed; error() says why.
    bool write(const qint16* samples, qint64 frames);
    // Closes the file, finishing its header. False when the last data could
    // not be written.
    bool close();

    QString path() const { return path_; }
    qint64 frames() const { return frames_; }
    // The file's size on disk now.
    qint64 bytesOnDisk() const;
    QString error() const { return error_; }

private:
    sf_private_tag* sf_ = nullptr;
    std::unique_ptr<QFile> file_;
    QString path_;
    QString error_;
    PcmFormat pcm_;
    qint64 frames_ = 0;
};

// What a sound file holds, read back: its format, length and tags.
struct SoundFileInfo {
    PcmFormat pcm;
    qint64 frames = 0;
    SoundTags tags;
    QString formatName;  // "WAV", "FLAC", ...
    qint64 lengthMs() const { return pcm.msFor(frames); }
};
// Reads a sound file's header and tags; empty (with *error) when it is not
// a sound file libsndfile can open.
std::optional<SoundFileInfo> readSoundFileInfo(const QString& path, QString* error = nullptr);
// Reads all of a sound file's samples as 16-bit (for tests and checks).
std::optional<std::vector<qint16>> readSoundFileSamples(const QString& path, SoundFileInfo* info = nullptr);
