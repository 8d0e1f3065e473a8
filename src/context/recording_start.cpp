/*
 * Copies the settings and the panel's frequency and mode into a request at the moment of starting,
 * so later changes to them leave that request as it was.
 */
#include "context/recording_start.h"

#include "common/numtext.h"
#include "context/context.h"
#include "link/tables.h"

RecordingRequest recordingRequestFor(const AppContext& ctx, const QString& station) {
    const Settings& s = ctx.settings;
    RecordingRequest r;
    r.input = s.RecInput;
    r.folder = s.recordingFolder();
    r.format = s.RecFlac ? SoundFormat::Flac : SoundFormat::Wav;
    r.splitMinutes = s.RecSplitMinutes;
    r.sidecar = s.RecSidecar && !ctx.NoRx();
    r.kHz = numtext::leadingNumber(ctx.panel.text(PanelControl::FreqA));
    r.mode = tables::ModeName(ctx.panel.ModeNumber);
    r.station = station;
    return r;
}

bool startRecording(AppContext& ctx, QString* error, const QString& station) {
    // Set before every start, so a NO RX setting changed since the last recording takes effect.
    ctx.recording.setReceiver(ctx.NoRx() ? nullptr : &ctx.rx);
    return ctx.recording.start(recordingRequestFor(ctx, station), error);
}
