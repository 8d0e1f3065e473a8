// recorder_bench: one hour of 48 kHz mono fed to the recorder as fast as it
// goes, once as WAV and once as FLAC, split every ten minutes: the CPU time
// the recorder takes per hour of sound (held to 1 % of one core, 36 s an
// hour), the process's peak memory (held to 50 MB) and its growth from the
// tenth to the sixtieth minute (flat: at most 1 MB), and whether the parts
// read back hold every sample fed, once, in order (the seams bit-exact).
// --table prints bench/run's rows.
#include "audio/recorder.h"
#include "bench_table.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr int kRate = 48000;
constexpr qint64 kFrames = qint64(kRate) * 3600;
constexpr qint64 kChunk = kRate / 10;           // what the input gives ten times a second
constexpr qint64 kSplit = qint64(kRate) * 600;  // ten minutes
constexpr qint64 kLoop = qint64(kRate) * 7;     // the sound repeats every 7 s (not a multiple of a chunk's seam)

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Seven seconds of receiver-like sound: a carrier's audio with fading and
// band noise.
std::vector<qint16> makeSound() {
    std::mt19937 rng(7030);
    std::normal_distribution<double> noise(0, 1500);
    std::vector<qint16> s(size_t(kLoop + kChunk));
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i % size_t(kLoop)) / kRate;
        const double fade = 0.6 + 0.4 * std::sin(2 * std::numbers::pi * 0.3 * t);
        const double v = fade * (6000 * std::sin(2 * std::numbers::pi * 440 * t) + 3000 * std::sin(2 * std::numbers::pi * 1250 * t)) +
                         noise(rng);
        s[i] = qint16(std::clamp(std::lround(v), -32768L, 32767L));
    }
    return s;
}

struct Figures {
    double cpu = 0;          // seconds for the hour
    double peakMb = 0;
    double growthMb = 0;     // resident memory at 60 min minus at 10 min
    qint64 mismatched = -1;  // samples read back that differ from those fed
    int parts = 0;
};

// Records the hour into dir; the figures but the seam check.
Figures record(SoundFormat format, const std::vector<qint16>& sound, const QTemporaryDir& dir, QStringList* files) {
    Figures f;
    Recorder rec;
    rec.setPcmFormat({kRate, 1});
    rec.setSoundFormat(format);
    rec.setSplitFrames(kSplit);
    rec.setPlanner([&](int index, qint64, QString*) {
        Recorder::Part p;
        p.path = dir.filePath(QStringLiteral("part%1%2").arg(index).arg(soundFormatSuffix(format)));
        p.tags.title = QStringLiteral("bench");
        return std::optional<Recorder::Part>(p);
    });
    QString error;
    if (!rec.start(&error)) {
        std::fprintf(stderr, "recorder_bench: %s\n", qPrintable(error));
        return f;
    }
    long rssAt10 = 0;
    for (qint64 at = 0; at < kFrames; at += kChunk) {
        const qint16* from = sound.data() + (at % kLoop);
        const double t0 = cpuSeconds();
        rec.feed(reinterpret_cast<const char*>(from), kChunk * 2);
        f.cpu += cpuSeconds() - t0;
        if (at == kSplit) rssAt10 = benchtable::statusKb("VmRSS:");
    }
    const double t0 = cpuSeconds();
    rec.finish();
    f.cpu += cpuSeconds() - t0;
    f.growthMb = double(benchtable::statusKb("VmRSS:") - rssAt10) / 1024.0;
    f.peakMb = double(benchtable::peakKb()) / 1024.0;
    f.parts = int(rec.files().size());
    *files = rec.files();
    return f;
}

// The parts read back one after the other against what was fed: samples
// that differ, are missing or are too many.
qint64 mismatched(const QStringList& files, const std::vector<qint16>& sound) {
    qint64 pos = 0, bad = 0;
    for (const QString& file : files) {
        const auto back = readSoundFileSamples(file);
        if (!back) return -1;
        for (qint16 v : *back) {
            if (v != sound[size_t(pos % kLoop)]) ++bad;
            ++pos;
        }
    }
    return bad + std::llabs(pos - kFrames);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool table = benchtable::wanted(argc, argv);
    const std::vector<qint16> sound = makeSound();
    using benchtable::Target;
    // Both recordings first, so the peak is the recorder's (the check reads
    // whole parts into memory afterwards).
    const SoundFormat formats[] = {SoundFormat::Wav, SoundFormat::Flac};
    QTemporaryDir dirs[2];
    QStringList files[2];
    Figures figures[2];
    for (int i = 0; i < 2; ++i) figures[i] = record(formats[i], sound, dirs[i], &files[i]);
    const double peakMb = double(benchtable::peakKb()) / 1024.0;
    for (int i = 0; i < 2; ++i) {
        Figures& f = figures[i];
        f.mismatched = mismatched(files[i], sound);
        const QByteArray name = soundFormatName(formats[i]).toUpper().toLatin1();
        if (table) {
            const QByteArray cpu = "record 1 h 48 kHz mono " + name + ": CPU time";
            const QByteArray grow = "record 1 h " + name + ": memory growth 10 to 60 min";
            const QByteArray seam = "record 1 h " + name + ": samples lost or changed over " +
                                    QByteArray::number(f.parts) + " parts";
            benchtable::row(cpu.constData(), f.cpu, "s", "-", 0, Target::AtMost, 36);
            benchtable::row(grow.constData(), f.growthMb, "MB", "-", 0, Target::AtMost, 1);
            benchtable::row(seam.constData(), double(f.mismatched < 0 ? 1 : f.mismatched), "samples", "-", 0,
                            Target::AtMost, 0);
        } else {
            std::printf("%-5s CPU %.2f s per hour (%.3f %% of a core), peak %.1f MB, growth %.2f MB, %d parts, "
                        "%lld samples lost or changed\n",
                        name.constData(), f.cpu, f.cpu / 36.0, f.peakMb, f.growthMb, f.parts,
                        static_cast<long long>(f.mismatched));
        }
    }
    if (table) benchtable::row("record 1 h WAV and FLAC: peak memory", peakMb, "MB", "-", 0, Target::AtMost, 50);
    return 0;
}
