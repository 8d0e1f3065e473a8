// Recording names and tags: the template's fields, refused characters,
// the counter that keeps every existing file, and tags read back; the
// sidecar's lines.
#include "recording/recording_name.h"
#include "recording/sidecar.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks how a recording's start, frequency, mode and station become a file name and sound tags,
// how the tags turn back into fields, and how the sidecar formats and writes its lines. The tests
// share this one fixed UTC start, whose single-digit minute and second show up missing zero
// padding. File tests work in a temporary folder of their own.
const QDateTime kStart(QDate(2026, 12, 21), QTime(20, 5, 9), Qt::UTC);

TEST(RecordingName, TemplateFields) {
    struct Case {
        const char* templ;
        double kHz;
        const char* mode;
        const char* station;
        const char* expected;
    };
    // Frequencies are rounded to two decimals and lose trailing zeros: 9409.9988 gives 9410, but
    // 6070.55 stays. A frequency of 0 or an empty mode reads "unknown", while an empty station
    // drops its whole bracketed part, separator included.
    const Case cases[] = {
        {"", 9410, "AM", "BBC", "20261221_2005Z_9410kHz_AM_BBC"},  // "" is the default
        {"", 9410, "AM", "", "20261221_2005Z_9410kHz_AM"},
        {"", 9409.9988, "USB", "Radio Nord/Test: 1?", "20261221_2005Z_9410kHz_USB_Radio Nord_Test_ 1_"},
        {"", 6070.55, "", "", "20261221_2005Z_6070.55kHz_unknown"},
        {"", 0, "AM", "", "20261221_2005Z_unknownkHz_AM"},
        {"HHMM on DD.MM.YYYY[ <station>]", 9410, "AM", "", "2005 on 21.12.2026"},
        {"<station>", 9410, "AM", "...", "recording"},  // nothing left once made safe
    };
    for (const Case& c : cases) {
        recname::Fields f{kStart, c.kHz, QString::fromUtf8(c.mode), QString::fromUtf8(c.station)};
        // The default is put in here, so expand itself is not called with an empty template.
        const QString t = *c.templ ? QString::fromUtf8(c.templ) : recname::DefaultTemplate;
        const QString got = recname::expand(t, f);
        EXPECT_EQ(got.toStdString(), c.expected) << c.templ << " / " << c.station;
    }
}

TEST(RecordingName, RefusedCharactersAndEdges) {
    // Each refused character, the tab included, becomes one underscore, so the length stays the
    // same.
    EXPECT_EQ(recname::safeFileName(QStringLiteral("a/b\\c:d*e?f\"g<h>i|j\tk")), QStringLiteral("a_b_c_d_e_f_g_h_i_j_k"));
    // Spaces and dots are trimmed at both ends; a name with nothing left falls back to
    // "recording".
    EXPECT_EQ(recname::safeFileName(QStringLiteral(" ..x.. ")), QStringLiteral("x"));
    EXPECT_EQ(recname::safeFileName(QStringLiteral("..")), QStringLiteral("recording"));
}

TEST(RecordingName, ACounterKeepsEveryExistingFileAndSidecar) {
    QTemporaryDir dir;
    auto touch = [&](const char* name) {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    EXPECT_EQ(recname::freePath(dir.path(), QStringLiteral("r"), QStringLiteral(".wav")), dir.filePath(QStringLiteral("r.wav")));
    touch("r.wav");
    touch("r_2.csv");  // a sidecar left on its own also keeps its name
    // r.wav is taken and r_2 is blocked by its sidecar alone, so the counter, which begins at 2,
    // moves on to 3.
    EXPECT_EQ(recname::freePath(dir.path(), QStringLiteral("r"), QStringLiteral(".wav")), dir.filePath(QStringLiteral("r_3.wav")));
    // Another format's file of the same name is a different file.
    EXPECT_EQ(recname::freePath(dir.path(), QStringLiteral("r"), QStringLiteral(".flac")), dir.filePath(QStringLiteral("r.flac")));
}

TEST(RecordingName, TagsSayWhatWasRecordedAndReadBack) {
    const recname::Fields f{kStart, 9409.9988, QStringLiteral("AM"), QStringLiteral("BBC World Service")};
    const SoundTags t = recname::tagsFor(f);
    EXPECT_EQ(t.title, QStringLiteral("9410 kHz AM - BBC World Service"));
    EXPECT_EQ(t.comment,
              QStringLiteral("Frequency 9410 kHz; mode AM; station BBC World Service; start 2026-12-21 20:05:09 UTC"));
    EXPECT_EQ(t.date, QStringLiteral("2026-12-21T20:05:09Z"));
    EXPECT_EQ(t.artist, QStringLiteral("BBC World Service"));
    const auto back = recname::fieldsFromTags(t);
    ASSERT_TRUE(back);
    // The tags carry the rounded frequency, so 9409.9988 comes back as 9410.
    EXPECT_EQ(back->kHz, 9410);
    EXPECT_EQ(back->mode, QStringLiteral("AM"));
    EXPECT_EQ(back->station, QStringLiteral("BBC World Service"));
    EXPECT_EQ(back->startUtc, kStart);

    // Unknown values must survive the round trip as 0 and empty strings, not come back as
    // placeholder text.
    const auto unknown = recname::fieldsFromTags(recname::tagsFor({kStart, 0, QString(), QString()}));
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->kHz, 0);
    EXPECT_TRUE(unknown->mode.isEmpty());
    EXPECT_TRUE(unknown->station.isEmpty());
    SoundTags other;
    // A comment in another form yields no fields at all, rather than partly filled ones.
    other.comment = QStringLiteral("made elsewhere");
    EXPECT_FALSE(recname::fieldsFromTags(other));
}

TEST(Sidecar, LinesAndFile) {
    // Only the last suffix is replaced, so the dot inside the name stays.
    EXPECT_EQ(Sidecar::pathFor(QStringLiteral("/r/a.b.flac")), QStringLiteral("/r/a.b.csv"));
    // 5.25 is an exact tie and rounds up to 5.3; formatting that rounds ties to even would give
    // 5.2.
    EXPECT_EQ(Sidecar::lineFor(kStart, 9409.9988, 5.25f), QStringLiteral("2026-12-21 20:05:09,9410.00,5.3"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.csv"));
    Sidecar s;
    ASSERT_TRUE(s.open(path, nullptr));
    ASSERT_TRUE(s.append(kStart, 6070, 0));
    // Closed first, so that everything appended is in the file when it is read back.
    s.close();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compares raw bytes, so the CR LF endings count too. The heading comes from open, as only one
    // line was appended.
    EXPECT_EQ(f.readAll(), QByteArray("UTC,kHz,S-units\r\n2026-12-21 20:05:09,6070.00,0.0\r\n"));
    Sidecar again;
    QString error;
    EXPECT_FALSE(again.open(path, &error));  // never replaced
}

}  // namespace
