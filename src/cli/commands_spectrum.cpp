// The spectrum scan from the command line: sweeps as the spectrum window
// does and writes the result as a spectrum file.
#include "cli/cli_command.h"
#include "common/clock.h"
#include "common/numtext.h"
#include "common/prompter.h"
#include "link/receiver.h"
#include "spectrum/spectrum_file.h"
#include "spectrum/sweep.h"

#include <QFileInfo>
#include <cmath>

namespace {

const char* const kScanUsage = "scan LOW HIGH STEP [DELAY] FILE";

void runScan(CliContext& ctx, const QStringList& a) {
    cliExpectArgs(a, 4, 5, kScanUsage);
    const spectrum::LimitsEntry entry{a[0], a[1], a[2], a.size() == 5 ? a[3] : QStringLiteral("1")};
    const QString file = a.last();

    spectrum::SweepState s;
    if (!spectrum::takeLimits(s, entry)) throw CliError{QStringLiteral("Input ERROR")};

    // The date label of a new sweep: the UTC minute of its start.
    const QDateTime utc = ctx.clock.now().addSecs(qint64(std::llround(-ctx.ltUtc * 3600.0)));
    const QString dateLabel = numtext::dateText(utc, u"d mmm yyyy  hh:mm") + QStringLiteral(" UTC");

    Receiver& rx = ctx.receiver();
    // The levels are corrected for the RF gain step; the desktop knows it
    // from its status refresh, here it is read first.
    if (const int step = rx.ReadRfGain(); step >= 0 && step <= 5) rx.panel().RfGainStep = step;
    s.SpectrumClosed = false;
    spectrum::SweepHooks hooks{{}, [&](double kHz, float level) {
                                   ctx.out << numtext::frequencyText(kHz) << ' '
                                           << numtext::format(spectrum::keptLevel(level), u"0.0") << '\n';
                                   ctx.out.flush();
                               }};
    spectrum::runSweep(s, rx, hooks);

    const QFileInfo info(file);
    if (!spectrum::SaveSpectrumFile(info.absolutePath() + QLatin1Char('/'), info.fileName(), dateLabel, s,
                                    ctx.prompter))
        throw CliError{QStringLiteral("the spectrum file ") + file + QStringLiteral(" was not written")};
}

}  // namespace

void addSpectrumCommands(CliCommands& c) {
    c.push_back({"scan", kScanUsage,
                 "sweep LOW to HIGH kHz in STEP kHz steps (DELAY s per step, 0.5 to 5, default 1), "
                 "print each point and write a spectrum file",
                 runScan});
}
