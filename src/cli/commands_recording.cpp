// record and audio-inputs: a recording from the sound input, tuned first
// when asked, until its length is recorded or Ctrl+C / SIGTERM; and the
// list of the system's sound inputs.
#include "cli/cli_command.h"
#include "common/stop_signals.h"
#include "audio/audio_input.h"
#include "link/receiver.h"
#include "common/numtext.h"
#include "link/tables.h"
#include "recording/duration_text.h"
#include "recording/recording_session.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <cstdio>

using namespace commands;

namespace {

// Adds two commands: one records the sound input to a file or folder, the other lists the inputs.
// A recording goes through its steps in order: the arguments become a request, the receiver is
// tuned and read if it can be had, and a session then records inside a local event loop until its
// stop signal ends the loop. The mode names run from mode 1 to 7, and the record command relies on
// that order: it adds 1 to the chosen word's index to get the mode number.
QStringList modeNames() {
    QStringList names;
    for (int m = 1; m <= 7; ++m) names << tables::ModeName(m);
    return names;
}

// The number kept is the parsed length in milliseconds, so 90s is held as 90000, which the record
// command casts back to qint64 for durationMs. A word that does not parse gives nullopt and is not
// accepted.
Argument durationArg() {
    Argument a;
    a.name = QStringLiteral("DURATION");
    a.accepts = QStringLiteral("a length such as 90s, 30m or 1h30m");
    a.take = [](const QString& w) -> std::optional<ArgValue> {
        const auto ms = durationtext::parse(w);
        if (!ms) return std::nullopt;
        return ArgValue{w, double(*ms), -1};
    };
    return a;
}

// Progress and warnings go to stderr, apart from the reply's records, and are flushed at once
// because the event loop may then run for a long time.
void note(const QString& text) {
    std::fprintf(stderr, "lumivale-ctl: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

void audioInputs(CommandContext&, const Args&, Reply& reply) {
    const QStringList names = audioinputs::names();
    if (names.isEmpty()) {
        reply.add(Record{QStringLiteral("No sound input found."), QJsonObject{{"inputs", 0}}});
        return;
    }
    // The default may be missing; then the names are still listed, with none marked. The mark
    // compares descriptions, so it depends on names() and description() giving the same text.
    const auto def = audioinputs::find(QString());
    for (const QString& n : names) {
        const bool isDefault = def && def->description() == n;
        reply.add(Record{n + (isDefault ? QStringLiteral("  (default)") : QString()),
                         QJsonObject{{"input", n}, {"default", isDefault}}});
    }
}

void record(CommandContext& ctx, const Args& a, Reply& reply) {
    RecordingRequest r;
    r.input = a.text("--input");
    r.sidecar = !a.has("--no-sidecar");
    r.splitMinutes = 0;  // one file, as named
    r.durationMs = a.has("--for") ? qint64(a.number("--for")) : 0;
    QString out = a.text("OUT");
    std::optional<SoundFormat> format;
    if (a.has("--format")) format = soundFormatNamed(a.text("--format"));
    // Just one of folder and path is set. For an existing folder the format comes from --format or
    // falls back to WAV, as there is no file suffix to go by.
    if (QFileInfo(out).isDir()) {
        r.folder = QFileInfo(out).absoluteFilePath();
    } else {
        const QString suffix = QFileInfo(out).suffix();
        // --format wins, then the suffix of OUT, then WAV. A suffix that names no sound format is
        // kept and the right one is added after it: "talk.v2" with --format flac keeps its "v2"
        // and gets the FLAC suffix behind it.
        if (!format) format = soundFormatNamed(suffix);
        if (!soundFormatNamed(suffix)) out += soundFormatSuffix(format.value_or(SoundFormat::Wav));
        r.path = QFileInfo(out).absoluteFilePath();
    }
    r.format = format.value_or(SoundFormat::Wav);

    // The receiver: tuned when asked; read for the names, the tags and the
    // sidecar when it is there. Without --khz or --mode a recording also
    // goes on without one.
    const bool tune = a.has("--khz") || a.has("--mode");
    Receiver* rx = nullptr;
    try {
        rx = &ctx.receiver();
    } catch (const CommandFailed& e) {
        // A recording asked to tune must not run on the wrong frequency, so the failure ends the
        // command; otherwise rx stays null and the recording goes on.
        if (tune) throw;
        note(e.message + QStringLiteral("; recording without the receiver"));
    }
    if (rx) {
        // Tuning and reading back form one guarded action. The reads come last, so the request
        // carries what the receiver reports, not what was asked for.
        const GateOutcome o = guardReceiver(rx->link(), [&] {
            if (a.has("--khz")) rx->TuneTo(a.number("--khz"));
            if (a.has("--mode")) rx->SetMode(a.index("--mode") + 1);
            r.kHz = numtext::shownKHz(rx->ReadFrequency());
            r.mode = tables::ModeName(rx->ReadMode());
        });
        if (o.status == GateOutcome::Silent) {
            if (tune) throw CommandFailed{receiverSilentMessage()};
            note(receiverSilentMessage() + QStringLiteral("; recording without the receiver"));
            // The receiver may have fallen silent between the two reads, with kHz already filled
            // in. Both values are cleared and the pointer dropped, so the session gets no half
            // reading.
            rx = nullptr;
            r.kHz = 0;
            r.mode.clear();
        }
    }

    RecordingSession session;
    session.setReceiver(rx);
    QEventLoop loop;
    QObject::connect(&session, &RecordingSession::stopped, &loop, &QEventLoop::quit);
    // A stop signal ends the session, not the loop; the loop quits when the session reports that
    // it has stopped. The handler and the connection are in place before start().
    StopSignals stop([&session](int) { session.stop(StopReason::Asked); });
    QString error;
    if (!session.start(r, &error)) throw CommandFailed{error};
    note(QStringLiteral("recording %1 from \"%2\"%3")
             .arg(QDir::toNativeSeparators(session.currentFile()),
                  r.input.isEmpty() ? QStringLiteral("the default input") : r.input,
                  r.durationMs > 0 ? QStringLiteral(" for ") + durationtext::clock(r.durationMs)
                                   : QStringLiteral(" until Ctrl+C")));
    // The session may already be over here. Its quit would then have reached a loop not yet
    // running, which has no effect, and exec() would wait for a signal that never comes again.
    if (session.recording()) loop.exec();

    for (const QString& f : session.files()) {
        const auto info = readSoundFileInfo(f);
        // A file whose header cannot be read is still listed, with length 0 and its size on disk.
        const qint64 ms = info ? info->lengthMs() : 0;
        reply.add(Record{QStringLiteral("%1  %2  %3 bytes")
                             .arg(QDir::toNativeSeparators(f), durationtext::clock(ms))
                             .arg(QFileInfo(f).size()),
                         QJsonObject{{"file", f}, {"length_ms", ms}, {"bytes", QFileInfo(f).size()}}});
    }
    // Thrown after the files are listed, so a recording broken off by a fault still reports what
    // it wrote.
    if (isFault(session.lastReason())) throw CommandFailed{session.lastMessage()};
}

}  // namespace

void addRecordingCommands(CommandTable& t) {
    Command rec;
    rec.name = QStringLiteral("record");
    rec.help = QStringLiteral("records the sound input into OUT (a .wav or .flac file, or a folder) until --for "
                          "ends or Ctrl+C, tuned to --khz and --mode first; prints the file and its length");
    rec.args = {textArg(QStringLiteral("OUT")),
                flagWithValue(QStringLiteral("--khz"), frequencyArg(QStringLiteral("KHZ"))),
                flagWithValue(QStringLiteral("--mode"), wordArg(QStringLiteral("NAME"), modeNames())),
                flagWithValue(QStringLiteral("--for"), durationArg()),
                flagWithValue(QStringLiteral("--input"), textArg(QStringLiteral("NAME"))),
                flagWithValue(QStringLiteral("--format"), wordArg(QStringLiteral("FORMAT"), {QStringLiteral("wav"), QStringLiteral("flac")})),
                flagArg(QStringLiteral("--no-sidecar"))};
    // Not one action: tuning is one, and each sidecar reading is one more
    // while it records.
    rec.usesReceiver = false;
    rec.run = record;
    t.add(std::move(rec));

    Command inputs;
    inputs.name = QStringLiteral("audio-inputs");
    inputs.help = QStringLiteral("lists the sound inputs the record command can use");
    // The list comes from the system's inputs alone; audioInputs does not use its context.
    inputs.usesReceiver = false;
    inputs.run = audioInputs;
    t.add(std::move(inputs));
}
