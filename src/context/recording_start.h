#pragma once
// A recording as the listener's settings say (input, folder, WAV or FLAC,
// split, sidecar), of what the panel shows: the one start for the Record
// button, AOS from the network and the recording schedule.

#include "recording/recording_session.h"

class AppContext;

// The request: the settings' recording lines, the frequency and mode the
// front panel shows, and the station when the caller knows it.
RecordingRequest recordingRequestFor(const AppContext& ctx, const QString& station = QString());

// Starts ctx.recording with that request; the sidecar reads the receiver
// unless NO RX is set. False with *error (nothing started) when it cannot.
bool startRecording(AppContext& ctx, QString* error, const QString& station = QString());
