#pragma once
// What a recording is called and what it says about itself: the file name
// made from a template, and the tags written inside the file (read back by
// the Recordings window).
//
// The template's fields: YYYY, MM, DD (the date; MM right after HH is the
// minute), HH, <kHz>, <mode>, <station>. A part in [ ] is written only when
// every field inside it is known; a field outside one that is not known
// reads "unknown". Characters a file system refuses become
// "_".

#include "audio/sound_file.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace recname {

inline const QString DefaultTemplate = QStringLiteral("YYYYMMDD_HHMMZ_<kHz>kHz_<mode>[_<station>]");

// What is known about a recording as it starts.
struct Fields {
    QDateTime startUtc;
    double kHz = 0;  // 0: not known
    QString mode;
    QString station;
};

// "9410", "9410.5": the frequency to 10 Hz without trailing zeros; "unknown" for 0.
QString kHzText(double kHz);

// The base name (no folder, no suffix) for a template and fields.
QString expand(const QString& templ, const Fields& f);

// A name a file system takes: / \ : * ? " < > | and control characters
// become "_", and leading or trailing dots and blanks go. Never empty.
QString safeFileName(const QString& name);

// A path in `folder` for base + suffix that names no existing file, nor an
// existing sidecar (base.csv): base, else base_2, base_3 ...
QString freePath(const QString& folder, const QString& base, const QString& suffix);

// A file size as a listener reads it: "850 kB", "12.3 MB", "1.42 GB".
QString sizeText(qint64 bytes);

// The tags for a recording (or one of its parts, with its own start).
SoundTags tagsFor(const Fields& f);
// The fields read back from tags this program wrote; empty for other files.
std::optional<Fields> fieldsFromTags(const SoundTags& tags);

}  // namespace recname
