// tracking_bench: an ILGRadio table of 30,000 records converted into a
// tracking file, that file of 30,000 lines loaded into the tracking table,
// and 1,000 searches as the tracking window makes them (binary search, the
// list of ±250 records, page 0 with distance and direction). Prints time
// and peak memory against a reference: a conversion should take seconds,
// not minutes; a load the listener waits for should stay under a second; a
// search must keep up with the Dial loop, which reads the receiver about
// every 30 ms at 1200 baud; the table should fit in a few tens of megabytes.
// --table prints bench/run's rows instead: the conversion held against a
// plain read of every field of the same table, the load against a plain
// read of the same file's lines.
#include "bench_table.h"
#include "common/text_file.h"
#include "tracking/dbf_table.h"
#include "tracking/ilg_convert.h"
#include "tracking/tracking_file.h"
#include "tracking/tracking_search.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <shapefil.h>

#include <algorithm>
#include <cstdio>
#include <random>

namespace {

constexpr int kRecords = 30000;
constexpr int kSearches = 1000;

bool tableMode = false;

void row(const char* what, double figure, const char* unit, double reference) {
    if (tableMode) return;
    std::printf("%-44s %10.1f %-3s %10.1f %7.3f\n", what, figure, unit, reference, figure / reference);
}

// A short-wave table in frequency order, with the fields the converter reads.
bool writeTable(const QString& path) {
    DBFHandle h = DBFCreate(QFile::encodeName(path).constData());
    if (!h) return false;
    const int freq = DBFAddField(h, "FREQ", FTDouble, 10, 2);
    const char* names[] = {"UTC", "STATION", "TARGET", "LANGUAGE", "POWER", "LATI", "LONGI", "COUNTRY"};
    const int widths[] = {9, 30, 10, 20, 7, 5, 6, 20};
    int field[8];
    for (int i = 0; i < 8; ++i) field[i] = DBFAddField(h, names[i], FTString, widths[i], 0);
    const char* areas[] = {"NA", "CA", "SA", "EU", "AF", "ME", "AS", "AU", "PA"};
    int area[9];
    for (int i = 0; i < 9; ++i) area[i] = DBFAddField(h, areas[i], FTString, 2, 0);
    char buf[64];
    for (int r = 0; r < kRecords; ++r) {
        DBFWriteDoubleAttribute(h, r, freq, 2300 + r * 0.85);
        const int s = (r * 7) % 24;
        std::snprintf(buf, sizeof buf, "%02d00-%02d00", s, (s + 1 + r % 5) % 24);
        DBFWriteStringAttribute(h, r, field[0], buf);
        std::snprintf(buf, sizeof buf, "Radio Station Number %d", r);
        DBFWriteStringAttribute(h, r, field[1], buf);
        DBFWriteStringAttribute(h, r, field[2], r % 3 ? "Eu" : "NAm,EU");
        DBFWriteStringAttribute(h, r, field[3], "English");
        DBFWriteStringAttribute(h, r, field[4], "250");
        std::snprintf(buf, sizeof buf, "%02d%02d%c", (r * 13) % 80, r % 60, r % 2 ? 'N' : 'S');
        DBFWriteStringAttribute(h, r, field[5], buf);
        std::snprintf(buf, sizeof buf, "%03d%02d%c", (r * 17) % 180, r % 60, r % 3 ? 'E' : 'W');
        DBFWriteStringAttribute(h, r, field[6], buf);
        DBFWriteStringAttribute(h, r, field[7], "Netherlands");
        for (int i = 0; i < 9; ++i) DBFWriteStringAttribute(h, r, area[i], (r + i) % 4 ? "" : areas[i]);
    }
    DBFClose(h);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    tableMode = benchtable::wanted(argc, argv);
    QTemporaryDir dir;
    const QString dbf = dir.filePath(QStringLiteral("ilgsdata.dbf"));
    const QString ftl = dir.filePath(QStringLiteral("ILGSDATA.ftl"));
    if (!writeTable(dbf)) {
        std::fprintf(stderr, "tracking_bench: could not write the table\n");
        return 1;
    }
    if (!tableMode) std::printf("%-44s %14s %10s %7s\n", "what", "figure", "reference", "ratio");
    const long baseKb = benchtable::statusKb("VmHWM:");

    // The best of three runs of the conversion and of the load: a busy
    // machine only ever adds to them.
    QElapsedTimer t;
    double convertMs = 1e12;
    for (int run = 0; run < 3; ++run) {
        t.restart();
        DbfTable table;
        if (!table.openFile(dbf)) return 1;
        const ilg::ConversionResult conv = ilg::ConvertIlgDatabase(table, ftl);
        convertMs = std::min(convertMs, double(t.nsecsElapsed()) / 1e6);
        if (!conv.written || conv.count != kRecords) {
            std::fprintf(stderr, "tracking_bench: conversion wrote %d records\n", conv.count);
            return 1;
        }
    }
    row("convert 30,000-record table (ms)", convertMs, "ms", 5000);
    const long convertKb = benchtable::statusKb("VmHWM:");
    row("convert: peak memory above start (MB)", double(convertKb - baseKb) / 1024, "MB", 64);

    TrackingTable tracking;
    double loadMs = 1e12;
    for (int run = 0; run < 3; ++run) {
        t.restart();
        const TrackingReadResult read = readTrackingFile(ftl, kRecords + 1, tracking);
        loadMs = std::min(loadMs, double(t.nsecsElapsed()) / 1e6);
        if (!read.ok || tracking.recordsRead() != kRecords) return 1;
    }
    row("load 30,000-line tracking file (ms)", loadMs, "ms", 1000);
    const long loadKb = benchtable::statusKb("VmHWM:");

    std::mt19937 rng(7);
    std::uniform_real_distribution<double> pick(2300, 2300 + kRecords * 0.85);
    tracking::ViewOptions view;
    view.all = true;
    view.display = tracking::Display::DisDir;
    view.rxLatitude = QStringLiteral("5205N");
    view.rxLongitude = QStringLiteral("0445E");
    view.targetArea = 3;
    view.hhmm = 1200;
    int shown = 0;
    t.restart();
    for (int i = 0; i < kSearches; ++i) {
        const double kHz = pick(rng);
        const int centre = tracking::findCentre(tracking, kHz);
        const tracking::HitList h = tracking::buildHitList(tracking, centre, kHz, 5, view.hhmm, view.all);
        const auto page = tracking::showPage(h, 0, view);
        shown += int(!page[0].text.isEmpty());
    }
    const double searchMs = double(t.nsecsElapsed()) / 1e6;
    row("1,000 searches: each (us)", searchMs * 1000 / kSearches, "us", 30000);
    const long peakKb = benchtable::statusKb("VmHWM:");
    row("load and search: peak memory above start (MB)", double(std::max(loadKb, peakKb) - baseKb) / 1024, "MB", 64);
    if (tableMode) {
        // The references: every field of every record of the table read,
        // and the lines of the tracking file read.
        t.restart();
        DbfTable plain;
        if (!plain.openFile(dbf)) return 1;
        const QStringList fields = plain.fieldNames();
        qsizetype chars = 0;
        for (int r = 0; r < plain.recordCount(); ++r)
            for (int f = 0; f < int(fields.size()); ++f) chars += plain.text(r, f).value_or(QString()).size();
        const double tableReadMs = double(t.nsecsElapsed()) / 1e6;
        double fileReadMs = 1e9;
        for (int i = 0; i < 3; ++i) {
            t.restart();
            const textfile::ReadResult lines = textfile::readLines(ftl);
            fileReadMs = std::min(fileReadMs, double(t.nsecsElapsed()) / 1e6);
            if (!lines.ok || lines.lines.size() != kRecords) return 1;
        }
        using benchtable::Target;
        benchtable::row("ILGRadio table, 30,000 records: conversion to a tracking file (best of 3)", convertMs, "ms",
                        "plain read of every field of the same table", chars > 0 ? tableReadMs : 0, Target::AtMost,
                        benchtable::WaitMs);
        benchtable::row("tracking file, 30,000 lines: load (best of 3)", loadMs, "ms", "plain read of the same file", fileReadMs,
                        Target::AtMost, benchtable::WaitMs);
        benchtable::row("tracking search with page 0 (each, of 1,000)", searchMs * 1000 / kSearches, "us",
                        "one Dial loop pass (30 ms)", 30000, Target::AtMost, 30000);
        benchtable::peakRow("tracking_bench: peak memory");
        return 0;
    }
    std::printf("(%d of %d searches showed a line; peak resident %.1f MB)\n", shown, kSearches, double(peakKb) / 1024);
    return 0;
}
