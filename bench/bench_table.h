#pragma once
// The rows a benchmark gives bench/run with --table: one line per figure,
// TAB-separated: what, figure, unit, reference, reference figure, ratio
// (figure / reference figure), target, and "pass", "FAIL" or "-" (a figure
// shown for comparison, held to no target). Without --table the benchmarks
// print their own tables for reading.
#include <QFile>

#include <cstdio>
#include <cstring>
#include <sys/resource.h>

namespace benchtable {

// A memory figure of the process in kB from /proc/self/status ("VmRSS:",
// "VmHWM:"), or -1 where there is none.
inline long statusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(int(std::strlen(field))).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The process's peak resident memory in kB (VmHWM; ru_maxrss where
// /proc is not there).
inline long peakKb() {
    const long hwm = statusKb("VmHWM:");
    if (hwm >= 0) return hwm;
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

inline bool wanted(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--table") == 0) return true;
    return false;
}

enum class Target { None, AtMost, RatioAtMost };

// One row. A reference figure of 0 or less means there is no reference.
inline void row(const char* what, double figure, const char* unit, const char* reference, double refFigure,
                Target target = Target::None, double limit = 0) {
    const bool hasRatio = refFigure > 0;
    const double ratio = hasRatio ? figure / refFigure : 0;
    char ratioText[32] = "-";
    if (hasRatio) std::snprintf(ratioText, sizeof ratioText, "%.3f", ratio);
    char refText[32] = "-";
    if (hasRatio) std::snprintf(refText, sizeof refText, "%.1f", refFigure);
    char targetText[48] = "-";
    const char* verdict = "-";
    if (target == Target::AtMost) {
        std::snprintf(targetText, sizeof targetText, "<= %g %s", limit, unit);
        verdict = figure <= limit ? "pass" : "FAIL";
    } else if (target == Target::RatioAtMost) {
        std::snprintf(targetText, sizeof targetText, "ratio <= %g", limit);
        verdict = hasRatio && ratio <= limit ? "pass" : "FAIL";
    }
    std::printf("%s\t%.1f\t%s\t%s\t%s\t%s\t%s\t%s\n", what, figure, unit, reference, refText, ratioText, targetText,
                verdict);
    std::fflush(stdout);
}

// The limits the benchmarks hold their figures to.
inline constexpr double LinkRatio = 1.05;     // time over wire time
inline constexpr double WaitMs = 400;          // a 30,000-record load, sort or conversion
inline constexpr double PeakMb = 100;          // peak memory of a benchmark's process

// The peak memory row of a benchmark's process.
inline void peakRow(const char* what) {
    row(what, double(peakKb()) / 1024.0, "MB", "-", 0, Target::AtMost, PeakMb);
}

}  // namespace benchtable
