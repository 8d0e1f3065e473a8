// bdxc_load_bench: a BDXC list of 30,000 lines (a third of them
// continuation lines, three to nine frequencies each) loaded with "all"
// into the bdxc window's grid model, then the grid scrolled from top to
// bottom. Prints time and peak memory against a reference: a load the
// listener waits for should stay under a second, and the list with its
// rows should fit in a few tens of megabytes. --table prints bench/run's
// rows, the load held against a plain read of the same file.
#include "bench_table.h"
#include "common/prompter.h"
#include "common/text_file.h"
#include "stations/station_grid_model.h"
#include "stations/station_list.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kLines = 30000;
constexpr int kRepeats = 5;

QStringList makeList() {
    QStringList lines;
    lines.reserve(kLines);
    for (int i = 0; i < kLines; ++i) {
        const bool continued = i % 3 != 0;
        const QString first = continued ? QStringLiteral(".") : QStringLiteral("Radio %1").arg(i);
        const QString second = (i % 6 == 2) ? QStringLiteral(".") : QStringLiteral("English to Eu %1").arg(i % 97);
        const int start = (i * 7) % 24;
        QStringList freqs;
        for (int k = 0; k < 3 + i % 7; ++k) freqs << QString::number(3000 + (i * 13 + k * 977) % 27000);
        lines << textfile::padTo(first, 17) + textfile::padTo(second, 18) +
                     QStringLiteral("%1-%2").arg(start * 100, 4, 10, QChar('0')).arg(start * 100 + 100, 4, 10, QChar('0')) +
                     QStringLiteral(" EAf") + freqs.join(',');
    }
    return lines;
}

void row(const char* what, double figure, const char* unit, double reference) {
    std::printf("%-44s %10.1f %-3s %10.1f %7.3f\n", what, figure, unit, reference, figure / reference);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    if (!textfile::writeLines(folder + "BDX1TOE.TXT", makeList())) return 1;

    StationGridModel model;
    stations::StationTable table;
    const long baseKb = benchtable::statusKb("VmRSS:");
    std::vector<double> loadMs;
    for (int r = 0; r < kRepeats; ++r) {
        QueuedPrompter prompter;
        prompter.answerInput(QStringLiteral("all"));
        QElapsedTimer t;
        t.start();
        const auto rows = stations::LoadBdxcList({folder, QStringLiteral("BDX1TOE.TXT"), 30000, QString()}, table,
                                                 prompter);
        if (!rows || rows->size() != kLines) {
            std::fprintf(stderr, "bdxc_load_bench: the list did not load whole\n");
            return 1;
        }
        model.setRows(*rows);
        loadMs.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const long peakKb = benchtable::statusKb("VmHWM:");
    std::sort(loadMs.begin(), loadMs.end());

    // The grid as the window shows it: scrolled page by page to the end.
    QTableView view;
    view.setModel(&model);
    view.horizontalHeader()->hide();
    view.verticalHeader()->hide();
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.resize(780, 420);
    view.show();
    QApplication::processEvents();
    QElapsedTimer t;
    t.start();
    int pages = 0;
    QScrollBar* bar = view.verticalScrollBar();
    while (bar->value() < bar->maximum()) {
        bar->setValue(bar->value() + bar->pageStep());
        view.viewport()->repaint();
        ++pages;
    }
    const double scrollMs = double(t.nsecsElapsed()) / 1e6;

    if (benchtable::wanted(argc, argv)) {
        // The reference: the lines of the same file read, nothing more.
        std::vector<double> readMs;
        for (int r = 0; r < kRepeats; ++r) {
            QElapsedTimer rt;
            rt.start();
            const textfile::ReadResult read = textfile::readLines(folder + "BDX1TOE.TXT");
            readMs.push_back(double(rt.nsecsElapsed()) / 1e6);
            if (!read.ok || read.lines.size() != kLines) return 1;
        }
        std::sort(readMs.begin(), readMs.end());
        using benchtable::Target;
        benchtable::row("BDXC list, 30,000 lines: load with \"all\" into the grid (best of 5)", loadMs.front(), "ms",
                        "plain read of the same file", readMs.front(), Target::AtMost, benchtable::WaitMs);
        benchtable::row("BDXC list: one page of the grid scrolled and painted (mean)", pages ? scrollMs / pages : 0,
                        "ms", "-", 0, Target::AtMost, 16.7);
        benchtable::peakRow("bdxc_load_bench: peak memory");
        return 0;
    }

    std::printf("%d lines, %d loads; reference: the budget each figure is held against\n", kLines, kRepeats);
    std::printf("%-44s %14s %10s %7s\n", "what", "figure", "reference", "ratio");
    row("load with \"all\" into the model (best)", loadMs.front(), "ms", 1000);
    row("load with \"all\" into the model (median)", loadMs[loadMs.size() / 2], "ms", 1000);
    row("peak memory above start (table + rows)", double(peakKb - baseKb) / 1024.0, "MB", 64);
    row("one page of scrolling, painted (mean)", pages ? scrollMs / pages : 0, "ms", 16.7);
    return 0;
}
