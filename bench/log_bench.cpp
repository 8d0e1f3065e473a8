// log_bench: the log book at 30,001 records (DimLog 30): sorting in each of
// the five orders, writing the file (alone and after a sort, as "Save "
// does when another order was chosen), reading it back, and peak memory.
// The reference for the sorts is the gap-halving exchange sort that
// compares keys built on every comparison, the way a simple port would
// do it; for file work and memory it is a budget for an interactive save.
// --table prints bench/run's rows instead, the file work held against a
// plain write and a plain read of the same file's lines.
#include "bench_table.h"
#include "common/prompter.h"
#include "common/text_file.h"
#include "logbook/log_book.h"
#include "logbook/log_file.h"
#include "logbook/log_sort.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/resource.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

using namespace logbook;

namespace {

// The captions of the table rows in main spell this count out as "30,001 records", so the two have
// to change together.
constexpr int kRecords = 30001;
constexpr int kRepeats = 5;

// Builds the same log on every run: the generator has a fixed seed, so the records depend only on
// the order of the rng() calls, and adding or moving one changes all that follow. Days stop at 28,
// which keeps each date valid in every month.
QList<LogRecord> makeLog() {
    std::mt19937 rng(20261221);
    const char* orgs[] = {"BBC", "RFI", "Deutsche Welle", "Radio Romania", "NHK World", "VOA", "CRI", "AWR"};
    const char* langs[] = {"E", "F", "D", "S", "R", "A"};
    QList<LogRecord> log;
    log.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i) {
        LogRecord r;
        r[FDate] = QString::asprintf("2026%02d%02d", 1 + int(rng() % 12), 1 + int(rng() % 28));
        r[FStart] = QString::asprintf("%02d%02d", int(rng() % 24), int(rng() % 60));
        r[FEnd] = QString::asprintf("%02d%02d", int(rng() % 24), int(rng() % 60));
        // Zero-padded to five digits (1000 becomes "01000"), so comparing the texts gives the same
        // order as comparing the numbers.
        r[FFrequency] = QString::asprintf("%05d", 1000 + int(rng() % 25000));
        r[FSinpo] = QStringLiteral("35433");
        r[FLanguage] = QString::fromLatin1(langs[rng() % 6]);
        r[FOrganisation] = QString::fromLatin1(orgs[rng() % 8]);
        r[FLocation] = QStringLiteral("Somewhere");
        // The index makes each record distinct, even where the random fields happen to agree.
        r[FRemarks] = QStringLiteral("remark %1").arg(i);
        r[FSettings] = QStringLiteral("1210");
        log.append(r);
    }
    return log;
}

// Gap halving (halves to even), passes until no swap, keys built anew on
// every comparison.
void referenceSort(QList<LogRecord>& r, int order) {
    const int n = int(r.size());
    if (n < 2) return;
    // For 30,001 records the gap starts at 30000 and runs 15000, 7500, 3750, 1875, then 938 (937.5
    // goes to the even neighbour), on down to 4, 2 and 1. The last gap compares neighbours until a
    // pass swaps nothing, which is what leaves the list in order.
    int g = n - 1;
    while (g > 1) {
        g = int(std::nearbyint(g / 2.0));
        bool swapped = true;
        while (swapped) {
            swapped = false;
            for (int i = 0; i + g < n; ++i) {
                // Strictly greater: with >= two equal keys would be swapped on every pass and the
                // while loop would never end.
                if (sortKey(r[i], order) > sortKey(r[i + g], order)) {
                    std::swap(r[i], r[i + g]);
                    swapped = true;
                }
            }
        }
    }
}

struct Times {
    double best = 0, median = 0;
};

// Runs setup before the clock starts, so only work is timed. It needs at least one repeat, since
// front() is taken from the results; with exactly one, best and median are the same figure.
Times measure(const std::function<void()>& setup, const std::function<void()>& work, int repeats = kRepeats) {
    std::vector<double> ms;
    for (int i = 0; i < repeats; ++i) {
        setup();
        QElapsedTimer t;
        t.start();
        work();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
}

// A high-water mark that never falls, so a later reading shows growth beyond all earlier stages,
// not what is in use at that moment.
long peakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

bool tableMode = false;

// Prints nothing in table mode, so main can call it unconditionally without mixing its lines into
// the TAB-separated rows. The ratio uses the best time, not the median.
void row(const char* what, const Times& t, double reference, const char* refText) {
    if (tableMode) return;
    std::printf("%-34s %10.1f %10.1f %12.1f %8.3f  %s\n", what, t.best, t.median, reference, t.best / reference, refText);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    tableMode = benchtable::wanted(argc, argv);
    const long startKb = peakKb();
    const QList<LogRecord> original = makeLog();
    const long tableKb = peakKb();
    QList<LogRecord> work;
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    const QString path = folder + "LOG_BENCH.TXT";

    if (!tableMode) {
        std::printf("log book of %d records; times in ms, best and median of %d\n", kRecords, kRepeats);
        std::printf("%-34s %10s %10s %12s %8s  %s\n", "what", "best", "median", "reference", "ratio", "reference is");
    }
    using benchtable::Target;

    for (int order = 0; order < SortOrderCount; ++order) {
        // Each repeat needs the unsorted list again, because the previous one left work sorted.
        // QList shares its data until a write, so this assignment is cheap.
        const Times ours = measure([&] { work = original; }, [&] { SortLog(work, order); });
        // One run only, since this sort is far slower.
        const Times ref = measure([&] { work = original; }, [&] { referenceSort(work, order); }, 1);
        const QByteArray what = ("SortLog by " + sortOrderCaption(order)).toLatin1();
        row(what.constData(), ours, ref.best, "gap-halving exchange sort, keys per compare");
        if (tableMode) {
            const QByteArray tableWhat = ("log book, 30,001 records: sort by " + sortOrderCaption(order)).toUtf8();
            benchtable::row(tableWhat.constData(), ours.best, "ms", "gap-halving exchange sort", ref.best,
                            Target::AtMost, benchtable::WaitMs);
        }
    }

    // Releases the second table, so that the write stage can reuse its memory.
    work = {};
    const long sortKb = peakKb();
    const Times write = measure([] {}, [&] { writeLogFile(path, original); });
    row("writeLogFile", write, 500.0, "budget 500 ms");
    QueuedPrompter prompter;
    LogBook book;
    // The setup puts the unsorted records and the chosen order back before each save, so no repeat
    // starts from what the last one left in the book.
    const Times save = measure(
        [&] {
            book.records = original;
            book.SortOrder = ByFrequency;
        },
        [&] { book.WriteLogFile(path, prompter); });
    row("Save after a sort by Frequency", save, 1000.0, "budget 1000 ms");
    book.records = {};
    const long saveKb = peakKb();
    // Reads the file as the last save left it, not as the plain write did.
    const Times read = measure([] {}, [&] { readLogFile(path, kRecords); });
    row("readLogFile", read, 500.0, "budget 500 ms");

    // Used only by the printed report below; table mode takes its peak later, in peakRow, with the
    // plain references included.
    const long endKb = peakKb();
    if (tableMode) {
        // The references: the same file's lines written and read, nothing more.
        const textfile::ReadResult lines = textfile::readLines(path);
        if (!lines.ok) return 1;
        const QString copy = folder + "PLAIN_COPY.TXT";
        // Goes to a separate file, so the one timed by the plain read stays as it was.
        const Times plainWrite = measure([] {}, [&] { textfile::writeLines(copy, lines.lines); });
        const Times plainRead = measure([] {}, [&] { textfile::readLines(path); });
        // The plain figure only feeds the ratio column; pass or FAIL comes from the best time
        // against WaitMs.
        benchtable::row("log book, 30,001 records: write the file", write.best, "ms", "plain write of the same lines",
                        plainWrite.best, Target::AtMost, benchtable::WaitMs);
        benchtable::row("log book: Save after a sort by Frequency", save.best, "ms", "plain write of the same lines",
                        plainWrite.best, Target::AtMost, benchtable::WaitMs);
        benchtable::row("log book, 30,001 records: read the file", read.best, "ms", "plain read of the same file",
                        plainRead.best, Target::AtMost, benchtable::WaitMs);
        benchtable::peakRow("log_bench: peak memory");
        return 0;
    }
    std::printf("%-34s %10.1f %10s %12.1f %8.3f  %s\n", "peak memory (MB)", endKb / 1024.0, "", 64.0,
                endKb / 1024.0 / 64.0, "budget 64 MB");
    // Two equal neighbouring figures mean that the later stage set no new peak.
    std::printf("peak memory by stage (MB): start %.1f, one table built %.1f, after sorts (two tables) %.1f,\n"
                "  after writes and saves %.1f, after reads %.1f; file %lld bytes\n",
                startKb / 1024.0, tableKb / 1024.0, sortKb / 1024.0, saveKb / 1024.0, endKb / 1024.0,
                QFileInfo(path).size());
    if (!prompter.prompts.isEmpty()) std::printf("warning: %s\n", qPrintable(prompter.last().text));
    return 0;
}
