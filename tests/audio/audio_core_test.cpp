// The level meter and sound files: levels in dBFS, WAV and FLAC written
// and read back with their tags, files never replaced, and a WAV file that
// is valid while it is still being written.
#include "audio/audio_level.h"
#include "audio/sound_file.h"
#include "support/tone.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A sine's RMS is its peak divided by the square root of two, so each expected RMS lies 3.01 dB
// under the peak. For amplitude 0.5 the peak is 20·log10(0.5) = -6.02 dB and the RMS -9.03 dB.
TEST(AudioLevel, PeakAndRmsOfKnownSignals) {
    struct Case {
        const char* what;
        double amplitude;  // of a 1 kHz sine, as a fraction of full scale
        double peakDb, rmsDb;
    };
    const Case cases[] = {
        {"full scale", 1.0, 0.0, -3.01},
        {"half scale", 0.5, -6.02, -9.03},
        {"a tenth", 0.1, -20.0, -23.01},
    };
    for (const Case& c : cases) {
        // 4800 samples at 48 kHz hold exactly 100 periods, so no partial cycle skews the RMS. With
        // 48 samples a period, one lands within 3.75 degrees of the crest, which costs the peak at
        // most about 0.02 dB, inside the 0.05 tolerance.
        const auto s = tone::sine(1000, 48000, 4800, 1, c.amplitude);
        const AudioLevel l = LevelMeter::of(s.data(), qint64(s.size()));
        EXPECT_NEAR(l.peakDb, c.peakDb, 0.05) << c.what;
        EXPECT_NEAR(l.rmsDb, c.rmsDb, 0.05) << c.what;
    }
    const std::vector<qint16> silence(480, 0);
    const AudioLevel quiet = LevelMeter::of(silence.data(), qint64(silence.size()));
    // The logarithm of zero would be minus infinity, so silence has to come back as exactly Floor;
    // hence the exact comparison.
    EXPECT_EQ(quiet.peakDb, AudioLevel::Floor);
    EXPECT_EQ(quiet.rmsDb, AudioLevel::Floor);
    // The magnitude of -32768 does not fit in a qint16, so negating it in that type would go
    // wrong. The tight tolerance also pins full scale to 32768: dividing by 32767 would give about
    // +0.00027 dB and fail.
    const qint16 most[] = {-32768};
    EXPECT_NEAR(LevelMeter::of(most, 1).peakDb, 0.0, 1e-9);
}

// take() both reports and starts a new measurement. If the loud peak were carried over, the second
// take would read 0 dB instead of -20.
TEST(AudioLevel, EachTakeMeasuresOnlyWhatCameSince) {
    LevelMeter m;
    const auto loud = tone::sine(1000, 48000, 4800, 1, 1.0);
    const auto soft = tone::sine(1000, 48000, 4800, 1, 0.1);
    m.feed(loud.data(), qint64(loud.size()));
    EXPECT_NEAR(m.take().peakDb, 0.0, 0.05);
    m.feed(soft.data(), qint64(soft.size()));
    EXPECT_NEAR(m.take().peakDb, -20.0, 0.05);
    EXPECT_EQ(m.take().peakDb, AudioLevel::Floor);  // nothing came
}

SoundTags sampleTags() {
    SoundTags t;
    t.title = QStringLiteral("9410 kHz AM - BBC World Service");
    t.comment = QStringLiteral("Frequency 9410 kHz; mode AM; station BBC World Service; start 2026-12-21 20:30:00 UTC");
    t.date = QStringLiteral("2026-12-21T20:30:00Z");
    t.artist = QStringLiteral("BBC World Service");
    t.software = QStringLiteral("Lumivale");
    return t;
}

// libsndfile adds its own name to the software tag.
void expectTags(const SoundTags& got, const SoundTags& want, const QString& where) {
    EXPECT_EQ(got.title, want.title) << where.toStdString();
    EXPECT_EQ(got.comment, want.comment) << where.toStdString();
    EXPECT_EQ(got.date, want.date) << where.toStdString();
    EXPECT_EQ(got.artist, want.artist) << where.toStdString();
    EXPECT_TRUE(got.software.startsWith(want.software)) << got.software.toStdString();
}

TEST(SoundFile, WavAndFlacKeepSamplesAndTags) {
    QTemporaryDir dir;
    for (SoundFormat f : {SoundFormat::Wav, SoundFormat::Flac}) {
        for (int channels : {1, 2}) {
            const QString path = dir.filePath(QStringLiteral("t%1%2").arg(channels).arg(soundFormatSuffix(f)));
            // The tone holds 12345 samples per channel, 24690 in all for stereo, while write() and
            // info.frames count frames. The odd length leaves a partial last block for any even
            // block size.
            const auto s = tone::sine(440, 48000, 12345, channels);
            SoundFileWriter w;
            QString error;
            ASSERT_TRUE(w.open(path, f, {48000, channels}, sampleTags(), &error)) << error.toStdString();
            ASSERT_TRUE(w.write(s.data(), 12345));
            // Closing comes before reading back, because a FLAC encoder may hold the last block
            // until the stream is finished.
            ASSERT_TRUE(w.close());
            SoundFileInfo info;
            const auto back = readSoundFileSamples(path, &info);
            ASSERT_TRUE(back) << path.toStdString();
            // Both formats are lossless for 16-bit samples, so the comparison is exact, with no
            // tolerance.
            EXPECT_EQ(*back, s) << path.toStdString();
            EXPECT_EQ(info.frames, 12345);
            EXPECT_EQ(info.pcm, (PcmFormat{48000, channels}));
            expectTags(info.tags, sampleTags(), path);
            EXPECT_EQ(info.formatName, soundFormatName(f).toUpper());
        }
    }
}

TEST(SoundFile, NeverReplacesAFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.wav"));
    {
        // The inner scope destroys this QFile, which flushes and closes it before the writer tries
        // the same path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the listener's file");
    }
    SoundFileWriter w;
    QString error;
    EXPECT_FALSE(w.open(path, SoundFormat::Wav, {48000, 1}, {}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("exists already"))) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Comparing the contents also catches a refused open that had already truncated the file.
    EXPECT_EQ(f.readAll(), QByteArray("the listener's file"));
}

TEST(SoundFile, WavIsValidWhileStillBeingWritten) {
    // Whatever ends the program (even a kill), the WAV header already
    // counts every frame written so far.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("open.wav"));
    SoundFileWriter w;
    ASSERT_TRUE(w.open(path, SoundFormat::Wav, {48000, 1}, sampleTags(), nullptr));
    const auto s = tone::sine(440, 48000, 4800);
    ASSERT_TRUE(w.write(s.data(), 4800));
    // A second write shows that the frame count is brought up to date again, not just set once: 2
    // × 4800 = 9600.
    ASSERT_TRUE(w.write(s.data(), 4800));
    // The writer is still open here; its destructor runs only at the end of the test, so nothing
    // has finalized the file.
    const auto info = readSoundFileInfo(path);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->frames, 9600);
}

TEST(SoundFile, UnreadableFilesAreToldNotTrusted) {
    QTemporaryDir dir;
    const QString junk = dir.filePath(QStringLiteral("junk.wav"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("RIFF\x10\0\0\0WAVEnot really");
    // Closing flushes QFile's buffer, so the reader finds the bytes on disk.
    f.close();
    QString error;
    EXPECT_FALSE(readSoundFileInfo(junk, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("not a sound file"))) << error.toStdString();
    EXPECT_FALSE(readSoundFileInfo(dir.filePath(QStringLiteral("missing.wav")), &error));
    EXPECT_FALSE(readSoundFileInfo(dir.path(), &error));  // a folder
}

// Names are accepted in upper or lower case, and an unknown one gives an empty result, not a
// default format.
TEST(SoundFile, FormatNames) {
    EXPECT_EQ(soundFormatNamed(QStringLiteral("FLAC")), SoundFormat::Flac);
    EXPECT_EQ(soundFormatNamed(QStringLiteral("wav")), SoundFormat::Wav);
    EXPECT_FALSE(soundFormatNamed(QStringLiteral("mp3")));
}

}  // namespace
