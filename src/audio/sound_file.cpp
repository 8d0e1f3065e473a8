/*
 * Writes and reads WAV and FLAC files by running libsndfile over a QFile through a table of I/O
 * callbacks. On the writing side open() creates the file, hands it to libsndfile and sets the
 * tags, write() appends frames and counts them, and close() lets libsndfile finish before the
 * QFile goes. The QFile must stay open at the same address until sf_close returns, because the
 * callbacks work on it until then. Reading uses a short-lived handle that closes itself when the
 * function returns.
 */
#include "audio/sound_file.h"

#include <QFile>
#include <QFileInfo>
#include <sndfile.h>
#include <vector>

// Spaces around the name are ignored too, so " FLAC " gives Flac.
std::optional<SoundFormat> soundFormatNamed(const QString& name) {
    const QString n = name.trimmed().toLower();
    if (n == u"wav") return SoundFormat::Wav;
    if (n == u"flac") return SoundFormat::Flac;
    return std::nullopt;
}

QString soundFormatName(SoundFormat f) { return f == SoundFormat::Flac ? QStringLiteral("flac") : QStringLiteral("wav"); }
QString soundFormatSuffix(SoundFormat f) { return u'.' + soundFormatName(f); }

namespace {

// libsndfile's virtual I/O over a QFile, so a file is created exclusively
// and named the same way on every platform.
sf_count_t vLength(void* user) { return static_cast<QFile*>(user)->size(); }
// QFile seeks only to absolute positions, so the offset is first made absolute: at position 100,
// SEEK_CUR with -20 gives 80. SEEK_SET uses the offset as it comes. A target before the start, or
// a failed seek, gives -1.
sf_count_t vSeek(sf_count_t offset, int whence, void* user) {
    QFile* f = static_cast<QFile*>(user);
    qint64 to = offset;
    if (whence == SEEK_CUR) to += f->pos();
    else if (whence == SEEK_END) to += f->size();
    if (to < 0 || !f->seek(to)) return -1;
    return f->pos();
}
sf_count_t vRead(void* ptr, sf_count_t count, void* user) {
    const qint64 n = static_cast<QFile*>(user)->read(static_cast<char*>(ptr), count);
    return n < 0 ? 0 : n;
}
// A QFile failure (-1) becomes a count of 0, which libsndfile takes as a short write. The reason
// stays in the QFile, where write() and close() look for it.
sf_count_t vWrite(const void* ptr, sf_count_t count, void* user) {
    const qint64 n = static_cast<QFile*>(user)->write(static_cast<const char*>(ptr), count);
    return n < 0 ? 0 : n;
}
sf_count_t vTell(void* user) { return static_cast<QFile*>(user)->pos(); }
SF_VIRTUAL_IO virtualIo{vLength, vSeek, vRead, vWrite, vTell};

void setString(SNDFILE* sf, int which, const QString& text) {
    if (!text.isEmpty()) sf_set_string(sf, which, text.toUtf8().constData());
}
QString getString(SNDFILE* sf, int which) {
    const char* s = sf_get_string(sf, which);
    return s ? QString::fromUtf8(s) : QString();
}

}  // namespace

SoundFileWriter::SoundFileWriter() = default;
SoundFileWriter::~SoundFileWriter() { close(); }

bool SoundFileWriter::open(const QString& path, SoundFormat format, const PcmFormat& pcm, const SoundTags& tags,
                           QString* error) {
    close();
    error_.clear();
    frames_ = 0;
    pcm_ = pcm;
    path_ = path;
    auto fail = [&](const QString& why) {
        error_ = why;
        if (error) *error = why;
        return false;
    };
    // Checked before the file is created, so a refused format leaves nothing on disk.
    if (!pcm.valid()) return fail(QStringLiteral("%1 channels at %2 Hz cannot be recorded.").arg(pcm.channels).arg(pcm.sampleRate));
    file_ = std::make_unique<QFile>(path);
    // NewOnly: an existing file is never replaced. Unbuffered: a full disk
    // shows at the write that meets it.
    if (!file_->open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        // The text is built before the reset below, as it needs the QFile's own error.
        const QString why = QFileInfo::exists(path)
                                ? QStringLiteral("%1 exists already; it is not replaced.").arg(path)
                                : QStringLiteral("%1 cannot be created: %2.").arg(path, file_->errorString());
        file_.reset();
        return fail(why);
    }
    SF_INFO info{};
    info.samplerate = pcm.sampleRate;
    info.channels = pcm.channels;
    info.format = (format == SoundFormat::Flac ? SF_FORMAT_FLAC : SF_FORMAT_WAV) | SF_FORMAT_PCM_16;
    // The raw QFile pointer comes back to the callbacks as their user argument, so file_ may not
    // be replaced while sf_ is open.
    sf_ = sf_open_virtual(&virtualIo, SFM_WRITE, &info, file_.get());
    if (!sf_) {
        const QString why = QStringLiteral("%1 cannot be written as %2: %3.")
                                .arg(path, soundFormatName(format).toUpper(), QString::fromUtf8(sf_strerror(nullptr)));
        // NewOnly means this call created the file, so removing it takes away only an empty or
        // half-begun file and frees the name for another try.
        file_->close();
        file_->remove();
        file_.reset();
        return fail(why);
    }
    // The tags go in before the first frame because FLAC keeps its metadata ahead of the audio.
    setString(sf_, SF_STR_TITLE, tags.title);
    setString(sf_, SF_STR_COMMENT, tags.comment);
    setString(sf_, SF_STR_DATE, tags.date);
    setString(sf_, SF_STR_ARTIST, tags.artist);
    setString(sf_, SF_STR_SOFTWARE, tags.software);
    if (format == SoundFormat::Wav) sf_command(sf_, SFC_SET_UPDATE_HEADER_AUTO, nullptr, SF_TRUE);
    return true;
}

// Without an open file this fails; with no frames it succeeds and touches nothing. After a short
// write frames_ still grows by what went in: of 1000 frames with 600 taken, it grows by 600 and
// the result is false.
bool SoundFileWriter::write(const qint16* samples, qint64 frames) {
    if (!sf_) return false;
    if (frames <= 0) return true;
    const sf_count_t done = sf_writef_short(sf_, samples, frames);
    if (done > 0) frames_ += done;
    if (done != frames) {
        error_ = QStringLiteral("%1 could not be written (%2); the disk may be full.")
                     .arg(path_, file_ ? file_->errorString() : QString::fromUtf8(sf_strerror(sf_)));
        return false;
    }
    return true;
}

// May be called again: with nothing open, the result is true only if no error has been recorded
// since the last open().
bool SoundFileWriter::close() {
    if (!sf_) return error_.isEmpty();
    // This comes before the QFile is closed because libsndfile writes its last data and header
    // through the callbacks.
    const int rc = sf_close(sf_);
    sf_ = nullptr;
    bool ok = rc == 0;
    if (file_) {
        ok = ok && file_->error() == QFileDevice::NoError;
        file_->close();
        file_.reset();
    }
    // A message left by a failed write is kept, as it is nearer to the cause.
    if (!ok && error_.isEmpty()) error_ = QStringLiteral("%1 could not be finished; the disk may be full.").arg(path_);
    return ok;
}

// The open file is unbuffered, so its size includes what was just written. After close() the path
// is asked instead, and a file that is gone counts as 0.
qint64 SoundFileWriter::bytesOnDisk() const {
    if (file_) return file_->size();
    return QFileInfo(path_).size();
}

namespace {
// libsndfile holds the address of `file`, so the handle lives on the heap. The destructor body
// runs before the members are destroyed, so sf_close still finds the QFile.
struct ReadHandle {
    QFile file;
    SNDFILE* sf = nullptr;
    SF_INFO info{};
    ~ReadHandle() {
        if (sf) sf_close(sf);
    }
};
std::unique_ptr<ReadHandle> openForReading(const QString& path, QString* error) {
    auto h = std::make_unique<ReadHandle>();
    h->file.setFileName(path);
    if (!QFileInfo(path).isFile() || !h->file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("%1 cannot be read.").arg(path);
        return nullptr;
    }
    h->sf = sf_open_virtual(&virtualIo, SFM_READ, &h->info, &h->file);
    if (!h->sf) {
        if (error) *error = QStringLiteral("%1 is not a sound file: %2.").arg(path, QString::fromUtf8(sf_strerror(nullptr)));
        return nullptr;
    }
    return h;
}
SoundFileInfo infoOf(ReadHandle& h) {
    SoundFileInfo out;
    out.pcm = PcmFormat{h.info.samplerate, h.info.channels};
    out.frames = h.info.frames;
    out.tags.title = getString(h.sf, SF_STR_TITLE);
    out.tags.comment = getString(h.sf, SF_STR_COMMENT);
    out.tags.date = getString(h.sf, SF_STR_DATE);
    out.tags.artist = getString(h.sf, SF_STR_ARTIST);
    out.tags.software = getString(h.sf, SF_STR_SOFTWARE);
    SF_FORMAT_INFO fi{};
    // The mask drops the sample encoding and leaves the container type, which is what the lookup
    // takes. If the lookup fails, formatName stays empty.
    fi.format = h.info.format & SF_FORMAT_TYPEMASK;
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &fi, sizeof fi) == 0 && fi.extension)
        out.formatName = QString::fromLatin1(fi.extension).toUpper();
    return out;
}
}  // namespace

std::optional<SoundFileInfo> readSoundFileInfo(const QString& path, QString* error) {
    auto h = openForReading(path, error);
    if (!h) return std::nullopt;
    return infoOf(*h);
}

// Empty only when the file cannot be opened; a sound file without frames gives an empty vector.
// The samples are interleaved.
std::optional<std::vector<qint16>> readSoundFileSamples(const QString& path, SoundFileInfo* info) {
    auto h = openForReading(path, nullptr);
    if (!h) return std::nullopt;
    if (info) *info = infoOf(*h);
    std::vector<qint16> out;
    std::vector<qint16> block(4096 * std::max(1, h->info.channels));
    for (;;) {
        const sf_count_t n = sf_readf_short(h->sf, block.data(), 4096);
        if (n <= 0) break;
        // The last block is usually short, so only the frames read are copied: 10000 stereo frames
        // come as 4096, 4096 and 1808, which makes 20000 values.
        out.insert(out.end(), block.begin(), block.begin() + n * h->info.channels);
    }
    return out;
}
