// Every loader given what is not a data file: a huge file of line feeds
// keeps no more than the table's capacity (the rest counted and told), and
// a device or a pipe gets a message instead of endless reading or a block.
#include "common/prompter.h"
#include "common/text_file.h"
#include "logbook/log_file.h"
#include "spectrum/spectrum_file.h"
#include "stations/station_list.h"
#include "tracking/tracking_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

constexpr int kLines = 300000;
constexpr int kCapacity = 1000;

struct Outcome {
    bool read = false;         // the loader took the file
    qsizetype kept = 0;        // records kept
    qsizetype counted = 0;     // lines it says the file has
    QString message;           // what the listener is told
};

struct Loader {
    const char* name;
    std::function<Outcome(const QString& folder, const QString& name)> load;
};

const Loader kLoaders[] = {
    {"tracking file",
     [](const QString& folder, const QString& name) {
         TrackingTable t;
         const auto r = readTrackingFile(folder + name, kCapacity, t);
         return Outcome{r.ok, t.records.size(), r.linesInFile, r.error};
     }},
    {"own list",
     [](const QString& folder, const QString& name) {
         stations::StationTable t;
         QueuedPrompter p;
         const auto rows = stations::LoadOwnList({folder, name, kCapacity, "21 Dec 2026  12:00"}, t, p, {});
         return Outcome{rows.has_value(), qsizetype(t.records.size()), qsizetype(t.records.size()) + t.leftOut,
                        p.prompts.isEmpty() ? QString() : p.last().text};
     }},
    {"log book",
     [](const QString& folder, const QString& name) {
         const auto r = logbook::readLogFile(folder + name, kCapacity);
         return Outcome{r.status != logbook::LogReadResult::Unreadable, r.records.size(), r.lineCount, r.error};
     }},
    {"spectrum file",
     [](const QString& folder, const QString& name) {
         const auto r = spectrum::readSpectrumFile(folder + name);
         return Outcome{r.ok, r.data.levelsRead, 0, r.error};
     }},
};

TEST(ReaderLimits, AHugeFileOfLineFeedsKeepsOnlyTheCapacity) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    QFile f(folder + "huge.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(kLines, '\n'));
    f.close();
    for (const Loader& l : kLoaders) {
        const Outcome o = l.load(folder, "huge.txt");
        EXPECT_LE(o.kept, kCapacity) << l.name;
        if (QString(l.name) != "spectrum file") {
            EXPECT_TRUE(o.read) << l.name;
            EXPECT_EQ(o.counted, kLines) << l.name;
        }
    }
}

TEST(ReaderLimits, DevicesAndPipesAreToldNotRead) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "pipe.txt").constData(), 0600), 0);
    const struct {
        QString folder, name;
    } files[] = {{"/dev/", "zero"}, {folder, "pipe.txt"}};
    for (const Loader& l : kLoaders) {
        for (const auto& file : files) {
            const Outcome o = l.load(file.folder, file.name);
            EXPECT_FALSE(o.read) << l.name << " " << file.name.toStdString();
            EXPECT_EQ(o.kept, 0) << l.name;
            EXPECT_TRUE(o.message.contains("not a regular file")) << l.name << ": " << o.message.toStdString();
        }
    }
}

}  // namespace
