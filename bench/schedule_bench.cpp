// The recording schedule's runner over a whole day on a fast simulated
// clock: ten entries (back to back, an overlap, one inside another, one
// past midnight), ticked every half second as the desktop and
// record-schedule tick it, with the recorder behind a stand-in that only
// notes the time. Figures: runs missed (none may be), the latest start
// against its record time, and the CPU time of the ticks between runs as a
// share of one core (the share the runner takes while it only watches the
// clock).
#include "bench_table.h"
#include "recording/schedule_runner.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace recsched;

namespace {

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

ScheduleEntry entry(const char* start, const char* end, const char* kHz, const char* station) {
    EntryTexts t;
    t.start = start;
    t.end = end;
    t.kHz = kHz;
    t.station = station;
    return std::get<ScheduleEntry>(entryFromTexts(t));
}

class StandIn final : public RunActions {
public:
    explicit StandIn(const SettableClock& c) : clock_(c) {}
    double latestStartS = 0;
    int starts = 0;
    Started startRun(const ScheduleEntry&, const PlannedRun& run) override {
        ++starts;
        latestStartS = std::max(latestStartS, double(run.recordFrom.msecsTo(clock_.now().toUTC())) / 1000.0);
        return {true, QStringLiteral("run.wav"), QString()};
    }
    QString fault() override { return QString(); }
    QString stopRun(const ScheduleEntry&, const PlannedRun&, bool) override { return QString(); }

private:
    const SettableClock& clock_;
};

}  // namespace

int main(int argc, char** argv) {
    constexpr int TickMs = 500;
    // Ticks fall between whole seconds, as a timer's do.
    SettableClock clock(QDateTime(QDate(2026, 12, 21), QTime(0, 20, 0, 237), Qt::UTC));
    StandIn actions(clock);
    ScheduleRunner runner(clock, actions);
    int missed = 0, skipped = 0, finished = 0;
    runner.setOnEvent([&](const RunEvent& ev) {
        if (ev.kind == RunEvent::Missed) ++missed;
        if (ev.kind == RunEvent::Skipped) ++skipped;
        if (ev.kind == RunEvent::Finished) ++finished;
    });
    runner.setEntries({entry("0030", "0100", "9410", "E1"), entry("0100", "0130", "6195", "E2"),
                       entry("0400", "0415", "7325", "E3"), entry("0600", "0700", "5975", "E4"),
                       entry("0630", "0730", "9750", "E5"), entry("0640", "0650", "11750", "E6"),
                       entry("1200", "1300", "15400", "E7"), entry("1500", "1510", "6000", "E8"),
                       entry("2200", "2230", "9410", "E9"), entry("2345", "0015", "7445", "E10")});
    runner.begin();
    const QDateTime until = clock.now().addDays(1);
    double idleCpu = 0, idleSimS = 0;
    while (clock.now() < until) {
        clock.advanceMs(TickMs);
        const bool wasRecording = runner.recording();
        const double before = threadCpuSeconds();
        runner.tick();
        const double spent = threadCpuSeconds() - before;
        if (!wasRecording && !runner.recording()) {
            idleCpu += spent;
            idleSimS += TickMs / 1000.0;
        }
    }
    const double cpuPercent = idleSimS > 0 ? 100.0 * idleCpu / idleSimS : 0;

    if (benchtable::wanted(argc, argv)) {
        using benchtable::Target;
        benchtable::row("Recording schedule, 24 h of 10 entries: runs missed", missed, "runs", "-", 0, Target::AtMost, 0);
        benchtable::row("Recording schedule: the latest start after its time", actions.latestStartS, "s", "-", 0,
                        Target::AtMost, 1);
        benchtable::row("Recording schedule: CPU between runs, ticked twice a second", cpuPercent, "% of a core", "-",
                        0, Target::AtMost, 0.5);
        benchtable::peakRow("Recording schedule runner: peak memory");
        return 0;
    }
    std::printf("24 h on a fast clock, a tick every %d ms: %d starts, %d finished, %d skipped, %d missed\n", TickMs,
                actions.starts, finished, skipped, missed);
    std::printf("latest start after its time: %.3f s (target <= 1 s)\n", actions.latestStartS);
    std::printf("CPU between runs: %.4f %% of one core (%.3f ms over %.0f s of watching; target < 0.5 %%)\n",
                cpuPercent, idleCpu * 1000.0, idleSimS);
    return missed == 0 && actions.latestStartS <= 1.0 && cpuPercent < 0.5 ? 0 : 1;
}
