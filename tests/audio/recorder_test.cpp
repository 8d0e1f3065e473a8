// The recorder core, fed from a QBuffer or in chunks: splitting loses or
// doubles no sample at a seam, a partial frame waits for its rest, the
// length limit is exact, FLAC and WAV hold the same samples, and a write
// that fails leaves a valid file and a reason.
#include "audio/recorder.h"
#include "support/file_size_limit.h"
#include "support/tone.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <numeric>

namespace {

// A recorder writing part i to dir/part<i><suffix>.
struct Rig {
    QTemporaryDir dir;
    Recorder rec;
    explicit Rig(PcmFormat pcm, SoundFormat f = SoundFormat::Wav, qint64 split = 0) {
        rec.setPcmFormat(pcm);
        rec.setSoundFormat(f);
        rec.setSplitFrames(split);
        rec.setPlanner([this, f](int index, qint64 start, QString*) {
            Recorder::Part p;
            p.path = dir.filePath(QStringLiteral("part%1%2").arg(index).arg(soundFormatSuffix(f)));
            p.tags.title = QStringLiteral("from frame %1").arg(start);
            return std::optional<Recorder::Part>(p);
        });
    }
    // Every part's samples, one after the other.
    std::vector<qint16> joined() const {
        std::vector<qint16> all;
        for (const QString& f : rec.files()) {
            const auto s = readSoundFileSamples(f);
            EXPECT_TRUE(s) << f.toStdString();
            if (s) all.insert(all.end(), s->begin(), s->end());
        }
        return all;
    }
};

QByteArray bytesOf(const std::vector<qint16>& s) {
    return QByteArray(reinterpret_cast<const char*>(s.data()), qsizetype(s.size() * 2));
}

TEST(Recorder, SplitSeamsAreBitExactWhateverTheChunks) {
    // Stereo, parts of 1000 frames, fed in chunks that cut frames and
    // samples in two (7 and 4099 bytes) or end right on a seam (4000).
    for (SoundFormat f : {SoundFormat::Wav, SoundFormat::Flac}) {
        for (qint64 chunk : {7, 4000, 4099}) {
            Rig rig({48000, 2}, f, 1000);
            QString error;
            ASSERT_TRUE(rig.rec.start(&error)) << error.toStdString();
            const auto s = tone::sine(997, 48000, 5500, 2);
            const QByteArray bytes = bytesOf(s);
            for (qint64 at = 0; at < bytes.size(); at += chunk)
                ASSERT_TRUE(rig.rec.feed(bytes.constData() + at, std::min(chunk, bytes.size() - at)));
            ASSERT_TRUE(rig.rec.finish());
            EXPECT_EQ(rig.rec.files().size(), 6) << "chunk " << chunk;
            const auto parts = rig.rec.partFrames();
            EXPECT_EQ(std::accumulate(parts.begin(), parts.end(), qint64(0)), 5500);
            EXPECT_EQ(parts.front(), 1000);
            EXPECT_EQ(parts.back(), 500);
            EXPECT_EQ(rig.joined(), s) << "chunk " << chunk;
            EXPECT_EQ(rig.rec.frames(), 5500);
        }
    }
}

TEST(Recorder, EndingOnASeamLeavesNoEmptyPart) {
    Rig rig({48000, 1}, SoundFormat::Wav, 1000);
    ASSERT_TRUE(rig.rec.start(nullptr));
    const auto s = tone::sine(440, 48000, 2000);
    ASSERT_TRUE(rig.rec.feed(bytesOf(s).constData(), 4000));
    ASSERT_TRUE(rig.rec.finish());
    EXPECT_EQ(rig.rec.files().size(), 2);
    // Each part's tags were asked for with its own first frame.
    EXPECT_EQ(readSoundFileInfo(rig.rec.files()[1])->tags.title, QStringLiteral("from frame 1000"));
}

TEST(Recorder, ReadsAnyQIODeviceAndStopsAtTheLimit) {
    Rig rig({48000, 1}, SoundFormat::Flac);
    rig.rec.setFrameLimit(3000);
    QSignalSpy reached(&rig.rec, &Recorder::lengthReached);
    const auto s = tone::sine(440, 48000, 5000);
    QBuffer buffer;
    buffer.setData(bytesOf(s));
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    ASSERT_TRUE(rig.rec.start(nullptr));
    rig.rec.attach(&buffer);
    rig.rec.pump();
    ASSERT_TRUE(reached.wait(2000));
    EXPECT_EQ(reached.count(), 1);
    ASSERT_TRUE(rig.rec.finish());
    const auto back = readSoundFileSamples(rig.rec.files()[0]);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, std::vector<qint16>(s.begin(), s.begin() + 3000));
}

TEST(Recorder, FlacAndWavOfTheSameFeedHoldTheSameSamples) {
    const auto s = tone::sine(1234.5, 44100, 44100, 2, 0.9);
    std::vector<qint16> got[2];
    int i = 0;
    for (SoundFormat f : {SoundFormat::Wav, SoundFormat::Flac}) {
        Rig rig({44100, 2}, f);
        ASSERT_TRUE(rig.rec.start(nullptr));
        ASSERT_TRUE(rig.rec.feed(bytesOf(s).constData(), qint64(s.size() * 2)));
        ASSERT_TRUE(rig.rec.finish());
        got[i++] = rig.joined();
    }
    EXPECT_EQ(got[0], s);
    EXPECT_EQ(got[1], got[0]);
}

TEST(Recorder, AFullDiskStopsWithAValidFileAndAReason) {
    Rig rig({48000, 1}, SoundFormat::Wav);
    QSignalSpy fault(&rig.rec, &Recorder::stoppedOnFault);
    ASSERT_TRUE(rig.rec.start(nullptr));
    const auto s = tone::sine(440, 48000, 48000);
    bool fed = true;
    {
        FileSizeLimit limit(40000);  // room for about 0.4 s
        for (int n = 0; n < 10 && fed; ++n) fed = rig.rec.feed(bytesOf(s).constData(), qint64(s.size() * 2));
    }
    EXPECT_FALSE(fed);
    EXPECT_EQ(fault.count(), 1);
    EXPECT_TRUE(rig.rec.failure().contains(QStringLiteral("disk may be full"))) << rig.rec.failure().toStdString();
    EXPECT_FALSE(rig.rec.feed("\0\0", 2));  // stopped: takes nothing more
    rig.rec.finish();
    const auto info = readSoundFileInfo(rig.rec.files()[0]);
    ASSERT_TRUE(info);
    EXPECT_GT(info->frames, 10000);
    EXPECT_EQ(info->frames, rig.rec.frames());
    const auto back = readSoundFileSamples(rig.rec.files()[0]);
    EXPECT_EQ(*back, std::vector<qint16>(s.begin(), s.begin() + info->frames));
}

TEST(Recorder, APartThatCannotBeMadeIsToldAtStart) {
    Recorder rec;
    rec.setPlanner([](int, qint64, QString*) {
        Recorder::Part p;
        p.path = QStringLiteral("/nonexistent-folder/x.wav");
        return std::optional<Recorder::Part>(p);
    });
    QString error;
    EXPECT_FALSE(rec.start(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("cannot be created"))) << error.toStdString();
}

}  // namespace
