// The spectrum scan from the command line: sweeps as the spectrum window
// does and writes the result as a spectrum file.
#include "cli/cli_command.h"
#include "common/clock.h"
#include "common/numtext.h"
#include "common/prompter.h"
#include "common/text_file.h"
#include "link/receiver.h"
#include "spectrum/spectrum_export.h"
#include "spectrum/spectrum_file.h"
#include "spectrum/spectrum_picture.h"
#include "spectrum/sweep.h"

#include <QBuffer>
#include <QFileInfo>
#include <cmath>

using namespace commands;

namespace {

spectrum::LimitsEntry limitsOf(const Args& a) {
    return {a.text("LOW"), a.text("HIGH"), a.text("STEP"), a.has("DELAY") ? a.text("DELAY") : QStringLiteral("1")};
}

// The limits as the limits dialog takes them: LOW below HIGH, at most
// MaxSpan steps between them.
void checkLimits(const Args& a) {
    spectrum::SweepState s;
    if (!spectrum::takeLimits(s, limitsOf(a)))
        throw UsageError{
            QStringLiteral("scan takes LOW below HIGH, a STEP above 0 and at most %1 steps from LOW to HIGH")
                .arg(spectrum::MaxSpan)};
}

void runScan(CommandContext& ctx, const Args& a, Reply& reply) {
    const QString file = a.text("FILE");
    refuseToReplace(file, a.has("--replace"), ctx.prompter, QStringLiteral("the spectrum file"));
    spectrum::SweepState s;
    spectrum::takeLimits(s, limitsOf(a));

    // The date label of a new sweep: the UTC minute of its start.
    const QDateTime utc = ctx.clock.now().addSecs(qint64(std::llround(-ctx.ltUtc * 3600.0)));
    const QString dateLabel = numtext::dateText(utc, u"d mmm yyyy  hh:mm") + QStringLiteral(" UTC");

    Receiver& rx = ctx.receiver();
    // The levels are corrected for the RF gain step; the desktop knows it
    // from its status refresh, here it is read first.
    if (const int step = rx.ReadRfGain(); Receiver::ValidRfGain(step)) rx.panel().RfGainStep = step;
    s.SpectrumClosed = false;
    spectrum::SweepHooks hooks{{}, [&](double kHz, float level) {
                                   const QString f = numtext::frequencyText(kHz);
                                   const QString l = numtext::format(spectrum::keptLevel(level), u"0.0");
                                   reply.add(Record{f + u' ' + l, QJsonObject{{"freq", f.toDouble()},
                                                                              {"signal", l.toDouble()}}});
                               }};
    // A sweep cut short writes no file.
    if (spectrum::runSweep(s, rx, hooks).silent) throw ReceiverSilent();

    const QFileInfo info(file);
    if (a.has("--replace") && textfile::findInFolder(info.absolutePath() + QLatin1Char('/'), info.fileName())) {
        // --replace is the answer to the saver's replace question.
        if (auto* queued = dynamic_cast<QueuedPrompter*>(&ctx.prompter)) queued->answer(Answer::Yes);
    }
    if (!spectrum::SaveSpectrumFile(info.absolutePath() + QLatin1Char('/'), info.fileName(), dateLabel, s,
                                    ctx.prompter))
        throw CommandFailed{QStringLiteral("the spectrum file ") + file + QStringLiteral(" was not written")};
}

// A spectrum file as the spectrum window's Export writes it: the picture
// of the plot, the measured points, or both.
void runSpectrumExport(CommandContext& ctx, const Args& a, Reply& reply) {
    const QString in = a.text("FILE");
    for (const char* flag : {"--png", "--csv"})
        if (a.has(flag)) refuseOutputIsInput(in, a.text(flag));
    for (const char* flag : {"--png", "--csv"})
        if (a.has(flag)) refuseToReplace(a.text(flag), a.has("--replace"), ctx.prompter, QStringLiteral("the export"));
    const spectrum::SpectrumFileRead read = spectrum::readSpectrumFile(in);
    if (!read.ok) throw CommandFailed{read.error};
    // What the spectrum window would refuse to draw is not exported either.
    if (const QString no = spectrum::unusableFileText(read.data); !no.isEmpty())
        throw CommandFailed{QStringLiteral("%1: %2 Nothing was written.").arg(in, no)};
    if (!read.data.problem.isEmpty())
        ctx.prompter.tell(in, spectrum::incompleteFileMessage(QFileInfo(in).fileName(), read.data.problem),
                          PromptIcon::Warning);
    for (const char* flag : {"--png", "--csv"}) {
        if (!a.has(flag)) continue;
        QByteArray bytes;
        if (QLatin1String(flag) == QLatin1String("--png")) {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            spectrum::spectrumFilePicture(read.data, QFileInfo(in).fileName()).save(&buffer, "PNG");
        } else {
            bytes = spectrum::pointsCsv(read.data);
        }
        const QString out = a.text(flag);
        QString error;
        if (!textfile::writeBytes(out, bytes, &error)) throw CommandFailed{error};
        reply.add(Record{QStringLiteral("%1 written").arg(out), QJsonObject{{"file", out}}});
    }
}

}  // namespace

void addSpectrumCommands(CommandTable& t) {
    {
        Command c{"spectrum-export", "write a spectrum file's plot as a PNG picture (--png OUT), "
                                     "its points as CSV (--csv OUT), or both"};
        c.args = {textArg("FILE"), flagWithValue(QStringLiteral("--png"), textArg("OUT")),
                  flagWithValue(QStringLiteral("--csv"), textArg("OUT")), flagArg(QStringLiteral("--replace"))};
        c.validate = [](const Args& a) {
            if (!a.has("--png") && !a.has("--csv"))
                throw UsageError{QStringLiteral("spectrum-export needs --png OUT or --csv OUT")};
        };
        c.usesReceiver = false;
        c.run = runSpectrumExport;
        t.add(std::move(c));
    }
    Command c{"scan",
              "sweep LOW to HIGH kHz in STEP kHz steps (DELAY s per step, 0.5 to 5, default 1), "
              "print each point and write a spectrum file"};
    c.args = {frequencyArg("LOW"),
              frequencyArg("HIGH"),
              decimalArg("STEP", 0, Receiver::MaxKHz, QStringLiteral("a step in kHz above 0")),
              optionalArg(decimalArg("DELAY", 0.5, 5, QStringLiteral("seconds per step, 0.5 to 5"))),
              textArg("FILE"),
              flagArg("--replace")};
    c.validate = checkLimits;
    c.reads = true;
    c.run = runScan;
    t.add(std::move(c));
}

