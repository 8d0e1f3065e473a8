// eibi_bench: an EiBi season of 12,000 lines read into a schedule, then the
// entries on the air at a moment picked out of it, with the kHz range and
// text filters of the schedule window on top. A full season has to load
// and filter without a pause the listener sees: the load is held to 100 ms
// and each filter to 10 ms, beside a plain read of the same file. --table
// prints bench/run's rows.
#include "bench_table.h"
#include "common/text_file.h"
#include "schedules/eibi_schedule.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kLines = 12000;
constexpr int kRepeats = 7;

QStringList makeSeason() {
    const char* days[] = {"", "", "", "Mo-Fr", "Sa,Su", "1245", "irr", "67", "Tu,Th", ""};
    const char* langs[] = {"E", "F", "G", "S", "A", "R", "CA", "J"};
    const char* targets[] = {"Eu", "WAf", "NAm", "SAs", "ME", "Af", "As", "Pac"};
    QStringList lines{"kHz:75;Time(UTC):93;Days:59;ITU:49;Station:201;Lng:49;Target:62;Remarks:135;P:35;Start:60;"
                      "Stop:60;"};
    lines.reserve(kLines + 1);
    for (int i = 0; i < kLines; ++i) {
        const int kHz = 2300 + (i * 37) % 24000;
        const int start = (i * 7) % 24, len = 1 + i % 3;
        const QString time = QStringLiteral("%1-%2")
                                 .arg(start * 100, 4, 10, QChar('0'))
                                 .arg(((start + len) % 24) * 100 + (i % 4 == 0 ? 30 : 0), 4, 10, QChar('0'));
        const bool dated = i % 11 == 0;
        lines << QStringLiteral("%1;%2;%3;D;Radio Station %4;%5;%6;Site %7;1;%8;%9")
                     .arg(kHz)
                     .arg(time, QLatin1String(days[i % 10]))
                     .arg(i % 500)
                     .arg(QLatin1String(langs[i % 8]), QLatin1String(targets[i % 8]))
                     .arg(i % 80)
                     .arg(dated ? QStringLiteral("0111") : QString(), dated ? QStringLiteral("2803") : QString());
    }
    return lines;
}

double bestMs(std::vector<double> v) { return *std::min_element(v.begin(), v.end()); }

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/sked-b26.csv";
    if (!textfile::writeLines(path, makeSeason())) return 1;

    std::vector<double> loadMs, readMs, nowMs, narrowMs;
    size_t onAir = 0, narrowed = 0;
    for (int r = 0; r < kRepeats; ++r) {
        QElapsedTimer t;
        t.start();
        const schedules::EibiRead read = schedules::readEibiFile(path);
        loadMs.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!read.ok || read.schedule.entries.size() != size_t(kLines) || read.schedule.skipped != 0) {
            std::fprintf(stderr, "eibi_bench: the season did not load whole\n");
            return 1;
        }

        // On the air now: a winter Monday at 12:30 UTC.
        schedules::EibiFilter now;
        now.minute = 12 * 60 + 30;
        now.date = QDate(2026, 12, 21);
        t.restart();
        onAir = schedules::filterEntries(read.schedule, now).size();
        nowMs.push_back(double(t.nsecsElapsed()) / 1e6);

        // The same with a kHz range and a text typed in Find.
        schedules::EibiFilter narrow = now;
        narrow.lowKHz = 5900;
        narrow.highKHz = 15800;
        narrow.text = QStringLiteral("station 4");
        t.restart();
        narrowed = schedules::filterEntries(read.schedule, narrow).size();
        narrowMs.push_back(double(t.nsecsElapsed()) / 1e6);

        // The reference: the bytes of the same file read and split into lines.
        t.restart();
        const textfile::ReadResult plain = textfile::readLines(path);
        readMs.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!plain.ok) return 1;
    }

    if (benchtable::wanted(argc, argv)) {
        using benchtable::Target;
        benchtable::row("EiBi season, 12,000 lines: read into a schedule (best of 7)", bestMs(loadMs), "ms",
                        "plain read of the same file", bestMs(readMs), Target::AtMost, 100);
        benchtable::row("EiBi season: the entries on the air at a moment (best of 7)", bestMs(nowMs), "ms",
                        "plain read of the same file", bestMs(readMs), Target::AtMost, 10);
        benchtable::row("EiBi season: on the air, a kHz range and a text (best of 7)", bestMs(narrowMs), "ms",
                        "plain read of the same file", bestMs(readMs), Target::AtMost, 10);
        benchtable::peakRow("eibi_bench: peak memory");
        return 0;
    }
    std::printf("%d lines, %d runs; %zu on the air, %zu with range and text\n", kLines, kRepeats, onAir, narrowed);
    std::printf("%-40s %10s %10s\n", "what", "best ms", "budget ms");
    std::printf("%-40s %10.2f %10d\n", "read into a schedule", bestMs(loadMs), 100);
    std::printf("%-40s %10.2f %10d\n", "on the air at a moment", bestMs(nowMs), 10);
    std::printf("%-40s %10.2f %10d\n", "on the air, range and text", bestMs(narrowMs), 10);
    std::printf("%-40s %10.2f %10s\n", "plain read of the file (reference)", bestMs(readMs), "-");
    return 0;
}
