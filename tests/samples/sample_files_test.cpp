// The sample data folder shipped with the program (data/sample): it is
// copied into a fresh data folder the way a first start does it, then every
// file is found with its kind's open pattern and read with the loader the
// windows use. Each must read without a message and give the records it
// was made with, so a first run has something to show in every window.

#include "context/data_folder.h"
#include "common/numtext.h"
#include "common/text_file.h"
#include "files/chooser_rules.h"
#include "files/file_kinds.h"
#include "tracking/dbf_table.h"
#include "tracking/ilg_convert.h"
#include "logbook/log_file.h"
#include "tracking/tracking_file.h"
#include "memory/memory_file.h"
#include "propagation/panel_geometry.h"
#include "propagation/propagation_file.h"
#include "propagation/propagation_state.h"
#include "spectrum/spectrum_file.h"
#include "spectrum/sweep_state.h"
#include "stations/station_list.h"
#include "schedules/eibi_schedule.h"
#include "support/app_fixture.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

QString promptsText(const QueuedPrompter& p) {
    QString all;
    for (const Prompt& m : p.prompts) all += m.title + ": " + m.text + "\n";
    return all;
}

// googletest builds a new fixture for each test, so each has its own copied folder and prompt
// list, and the loaders work on the copy instead of the shipped samples.
class SampleFiles : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // half-filled folder.
        ASSERT_TRUE(datafolder::prepareDataFolder(app.dataFolder, LUMIVALE_SAMPLE_DIR, &error))
            << error.toStdString();
    }

    // The one sample file of a kind, as the open chooser lists it.
    QString only(FileKind kind) {
        const QStringList names = chooser::openListing(folder(kind), kind);
        // EXPECT lets the function go on: with no file, value(0) gives an empty name after the
        // failure is noted. A second sample that the chooser lists for the same kind fails here
        // too.
        EXPECT_EQ(names.size(), 1) << "kind " << int(kind) << ": " << names.join(' ').toStdString();
        return names.value(0);
    }
    QString folder(FileKind kind) { return kindFolder(app.dataFolder, kind); }
    QString path(FileKind kind) { return folder(kind) + only(kind); }

    TestApp app;
};

// A plain TEST, as it looks at the shipped folder itself and not at the copy the fixture makes.
TEST(SampleFolder, SmallSingleByteCrLfFilesInTheSubFolders) {
    qint64 total = 0;
    QStringList seen;
    QDirIterator it(LUMIVALE_SAMPLE_DIR, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << p.toStdString();
        const QByteArray bytes = f.readAll();
        total += bytes.size();
        seen << QFileInfo(p).dir().dirName();
        // The dBase table is binary, so the line and character checks do not apply, but its size
        // and folder have been counted above.
        if (p.endsWith(".dbf", Qt::CaseInsensitive)) continue;
        // Every line ends in CR LF, and nothing is UTF-8 multi-byte text.
        EXPECT_TRUE(bytes.endsWith("\r\n")) << p.toStdString();
        // Each CR LF holds one LF, so the two counts are equal only when no LF stands without its
        // CR.
        EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n")) << p.toStdString();
        EXPECT_EQ(textfile::encode(textfile::decode(bytes)), bytes) << p.toStdString();
        // In UTF-8, C3 is the first byte of the accented Latin letters from À to ÿ; Ö, for one, is
        // C3 96. The check also rules out a sample with the single-byte letter that has this code.
        EXPECT_FALSE(bytes.contains("\xC3")) << p.toStdString() << " looks like UTF-8";
    }
    // The iterator promises no order and the list has one name per file, so it is reduced and
    // sorted before it is compared. A folder without files does not turn up in it.
    seen.removeDuplicates();
    seen.sort();
    EXPECT_EQ(seen, QStringList({"BDXC", "EIBI", "LOG", "MEM", "OWN", "PAN", "SAN", "ZU2DA"}));
    EXPECT_LT(total, 200 * 1024);
}

TEST_F(SampleFiles, EibiScheduleReadsWholeAndEveryHourHasStationsOnTheAir) {
    const schedules::EibiRead r = schedules::readEibiFile(path(FileKind::Eibi));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.schedule.entries.size(), 24u);
    EXPECT_EQ(r.schedule.skipped, 0);
    for (int h = 0; h < 24; ++h) {
        schedules::EibiFilter f;
        // Half past each hour, in minutes of the day: hour 13 gives 810. The date counts as well,
        // because entries can be limited to weekdays or to a season.
        f.minute = h * 60 + 30;
        f.date = QDate(2026, 12, 21);
        EXPECT_GE(schedules::filterEntries(r.schedule, f).size(), 2u) << h;
    }
}

TEST_F(SampleFiles, BdxcListHasThirtyExpandedRecordsAndEveryTimeSelectsSome) {
    const QString name = only(FileKind::Bdxc);
    stations::LoadRequest req{folder(FileKind::Bdxc), name, 2000, app.ctx.UtcText};
    stations::StationTable table;
    // The loader asks which records to list, so the answer is queued before the call. With "all"
    // the rows and the table both hold 30 records.
    app.prompter.answerInput(QStringLiteral("all"));
    auto rows = stations::LoadBdxcList(req, table, app.prompter);
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(table.count(), 30);
    EXPECT_EQ(rows->size(), 30);
    ASSERT_EQ(app.prompter.prompts.size(), 1);  // the selection box, nothing else
    EXPECT_TRUE(app.prompter.prompts[0].isInput);

    int continued = 0;
    // The table holds the expanded records, so the marks are counted in the file's own lines. Line
    // i has to belong to record i, so the list must have no heading and no line may be dropped.
    const auto lines = textfile::readLines(req.folder + name).lines;
    for (int i = 0; i < table.count(); ++i) {
        const QString& r = table.records[i];
        if (lines[i].startsWith('.')) ++continued;
        // Continuation marks are expanded, times are hhmm-hhmm.
        EXPECT_NE(r[0], QChar('.')) << i;
        EXPECT_NE(r[17], QChar('.')) << i;
        // Nine characters from column 35: four digits, a dash and four digits. The pattern checks
        // the form, not that the hours and minutes exist.
        EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d{4}$").match(r.mid(35, 9)).hasMatch()) << i;
        // Every listed frequency is tunable: no blank cell among the values.
        const QStringList cells = rows->at(i).split('\t');
        ASSERT_EQ(cells.size(), 11);
        EXPECT_EQ(cells[10], "1210");
        // A line lists its frequencies from column 48 on, parted by commas, and the loop looks at
        // seven cells at most, 3 to 9. A line with two values has cells 3 and 4 checked, one with
        // nine values just the first seven.
        const int values = lines[i].mid(48).split(',').size();
        for (int c = 0; c < std::min(values, 7); ++c) {
            const double khz = numtext::leadingNumber(cells[3 + c]);
            EXPECT_TRUE(khz >= 10 && khz <= 32016) << i << " cell " << c;
        }
    }
    // Without this floor the checks on continuation marks would also pass on a list that has none.
    EXPECT_GE(continued, 10);

    // A listener starting at any hour sees some stations on the air.
    for (int h = 0; h < 24; ++h) {
        const QString t = numtext::format(h, u"00") + "30";
        int onAir = 0;
        for (const QString& r : table.records) onAir += stations::isOnAir(r, t) ? 1 : 0;
        EXPECT_GE(onAir, 1) << t.toStdString();
    }
}

TEST_F(SampleFiles, OwnListHasFifteenRecordsWithUsableSettingsCodes) {
    stations::LoadRequest req{folder(FileKind::Own), only(FileKind::Own), 1000, {}};
    stations::StationTable table;
    auto rows = stations::LoadOwnList(req, table, app.prompter);
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(table.count(), 15);
    EXPECT_EQ(rows->size(), 15);
    // Unlike the BDXC loader this one asks nothing, so no answer is queued and a prompt here would
    // be a complaint about the file.
    EXPECT_TRUE(app.prompter.prompts.isEmpty()) << promptsText(app.prompter).toStdString();
    for (const QString& row : *rows) {
        const QStringList cells = row.split('\t');
        ASSERT_EQ(cells.size(), 14);
        const QString code = cells[13];
        ASSERT_EQ(code.size(), 4);
        // RF gain step 0-5, filter 1-6, mode 1-7, AGC 0-3.
        EXPECT_TRUE(code[0] >= '0' && code[0] <= '5') << code.toStdString();
        EXPECT_TRUE(code[1] >= '1' && code[1] <= '6') << code.toStdString();
        EXPECT_TRUE(code[2] >= '1' && code[2] <= '7') << code.toStdString();
        EXPECT_TRUE(code[3] >= '0' && code[3] <= '3') << code.toStdString();
        EXPECT_GE(numtext::leadingNumber(cells[4]), 10) << row.toStdString();
    }
}

TEST_F(SampleFiles, LogFileHasTenRecordsInTheExactLineLayout) {
    const QString p = path(FileKind::Log);
    const auto read = logbook::readLogFile(p, 1000);
    ASSERT_EQ(read.status, logbook::LogReadResult::Ok) << read.error.toStdString();
    ASSERT_EQ(read.records.size(), 10);
    // Written back, every line is the same: the file is in the writer's layout.
    const auto lines = textfile::readLines(p).lines;
    for (int i = 0; i < read.records.size(); ++i) {
        EXPECT_EQ(lines[i].size(), logbook::LineLength);
        EXPECT_EQ(logbook::formatLogLine(i, read.records[i]), lines[i]) << i;
        // Both sides are trimmed, so the padding may differ, but storedRecord() must leave the
        // frequency itself unchanged.
        EXPECT_EQ(logbook::storedRecord(read.records[i])[logbook::FFrequency].trimmed(),
                  read.records[i][logbook::FFrequency].trimmed());
    }
}

TEST_F(SampleFiles, DbaseTableConvertsIntoTheShippedTrackingFile) {
    DbfTable dbf;
    QString error;
    ASSERT_TRUE(dbf.openInFolder(folder(FileKind::Tracking), ilg::tableName(2), &error)) << error.toStdString();
    EXPECT_EQ(dbf.recordCount(), 40);

    // Written outside the tracking folder, because path() expects a single tracking file there.
    const QString out = app.dir.path() + "/converted.ftl";
    const auto result = ilg::ConvertIlgDatabase(dbf, out);
    ASSERT_TRUE(result.written) << result.error.toStdString();
    EXPECT_EQ(result.count, 39);  // one record has no broadcast time and is skipped

    const QString shipped = path(FileKind::Tracking);
    EXPECT_EQ(QFileInfo(shipped).fileName(), ilg::trackingFileName(ilg::tableName(2)));
    QFile a(out), b(shipped);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // Compared byte for byte, so a change to the table or to the conversion's output means that
    // the shipped tracking file has to be made anew.
    EXPECT_EQ(a.readAll(), b.readAll()) << "the tracking file is not the conversion of the table";
}

TEST_F(SampleFiles, TrackingFileReadsThirtyNineEntriesInFrequencyOrder) {
    TrackingTable table;
    const auto read = readTrackingFile(path(FileKind::Tracking), 15000, table);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    EXPECT_FALSE(read.truncated);
    EXPECT_EQ(table.recordsRead(), 39);
    EXPECT_EQ(table.LastTrackingIndex, 38);
    // Neighbours are compared as text in their first eight characters, which follows the order of
    // the numbers as long as they are padded to one width. Equal frequencies may follow each
    // other.
    for (int i = 1; i < table.recordsRead(); ++i)
        EXPECT_LE(table.records[i - 1].left(8), table.records[i].left(8)) << i;
    // Every entry is aimed somewhere: one target flag at least.
    for (const QString& r : table.records) EXPECT_TRUE(r.mid(90, 9).contains('1')) << r.toStdString();
}

TEST_F(SampleFiles, MemoryFileLoadsAllHundredChannelsIntoTheReceiver) {
    const QString name = only(FileKind::Memory);
    const auto lines = textfile::readLines(folder(FileKind::Memory) + name).lines;
    ASSERT_EQ(lines.size(), 100);
    for (int n = 0; n < 100; ++n) {
        EXPECT_EQ(lines[n].size(), 27) << n;
        // Reading a line and writing it again under its channel number, 0 to 99, must give the
        // same text.
        EXPECT_EQ(MemoryFileLine(n, ParseMemoryFileLine(lines[n])), lines[n]) << n;
    }

    MemoryTable table;
    MemoryLoadHooks hooks;
    // The test body runs outside an event loop, so this hook gives queued Qt events a chance to be
    // handled while the load goes on.
    hooks.serve = [] { QCoreApplication::processEvents(); };
    const auto result = LoadMemoryFile(folder(FileKind::Memory), name, app.ctx.rx, table, app.prompter, hooks);
    EXPECT_EQ(result.outcome, MemoryLoadResult::Complete);
    EXPECT_EQ(result.loaded, 100);
    // Just the message that the file was loaded; a complaint on the way would make it two.
    ASSERT_EQ(app.prompter.prompts.size(), 1) << promptsText(app.prompter).toStdString();
    EXPECT_EQ(app.prompter.last().text, memmsg::loadedText(name));
}

TEST_F(SampleFiles, SpectrumFileIsACompleteSweepWithValidLimits) {
    const auto read = spectrum::readSpectrumFile(path(FileKind::Spectrum));
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    const auto& d = read.data;
    EXPECT_TRUE(d.problem.isEmpty()) << d.problem.toStdString();
    EXPECT_TRUE(spectrum::limitsValid(d.lower, d.upper, d.step));
    EXPECT_EQ(d.pointCount, 61);  // 5900 to 6200 kHz in 5 kHz steps: line 5 holds 61
    // From 5900 to 6200 kHz there are 300 / 5 = 60 steps and so 61 points; with the closing one
    // the file gives 62 levels.
    EXPECT_EQ(d.levelsRead, d.pointCount + 1);
    EXPECT_EQ(d.levels[d.pointCount], 0.0f);  // the point after the last one measured
    // Stations stand out of the noise.
    EXPECT_GT(*std::max_element(d.levels.begin(), d.levels.begin() + d.pointCount), 9.0f);
}

// Records what the loader draws and shows.
struct CountingSurface final : propagation::PlotSurface {
    int lines = 0, fills = 0;
    void line(double, double, double, double, quint32) override { ++lines; }
    void fill(const propagation::Rect&, quint32) override { ++fills; }
    void text(int, int, const QString&, quint32) override {}
};

TEST_F(SampleFiles, PropagationFileDrawsItsFifteenMinutes) {
    const QString name = only(FileKind::Propagation);
    const auto lines = textfile::readLines(folder(FileKind::Propagation) + name).lines;
    ASSERT_EQ(lines.size(), 3 + 15);
    EXPECT_TRUE(lines[0].endsWith(" UTC"));
    EXPECT_EQ(lines[1].size(), 8);
    for (int i = 3; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].size(), propagation::RecordLength) << i;
        const auto rec = propagation::parseMinuteRecord(lines[i]);
        for (int q = 0; q < 4; ++q) {
            EXPECT_GT(rec.mn[q], 0) << i;
            EXPECT_LE(rec.mn[q], rec.mx[q]) << i;
        }
    }

    propagation::PropagationState state;
    CountingSurface surface;
    QString date, freq, station, legend;
    propagation::OverlayLabels labels;
    // The callbacks write into locals of the test by reference, so those have to outlive the load.
    // A later call overwrites an earlier one, and the last text is what gets compared.
    labels.legend = [&](int, const QString& t, quint32) { legend = t; };
    labels.header = [&](const QString& d, const QString& f, const QString& s, quint32) {
        date = d;
        freq = f;
        station = s;
    };
    propagation::LoadPropagationFile(state, folder(FileKind::Propagation), name, app.prompter, surface, labels);
    EXPECT_TRUE(app.prompter.prompts.isEmpty()) << promptsText(app.prompter).toStdString();
    EXPECT_EQ(state.OverlayCount, 1);
    EXPECT_EQ(date, lines[0]);
    EXPECT_EQ(freq, lines[1]);
    EXPECT_EQ(station, lines[2]);
    EXPECT_EQ(legend, propagation::fileId(name));
    // 15 minutes of 4 quarters with 2 lines each make 120. More are allowed, so other lines drawn
    // on the same surface do not upset the check.
    EXPECT_GE(surface.lines, 15 * 4 * 2);  // two hour-panel lines per quarter
}

}  // namespace
