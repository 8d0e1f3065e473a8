#pragma once
// Starting and ending a recording. StartPropagationRecording is the saver
// of kind 52: it does not write existing data, it creates the file, writes
// the header and leaves it open for the monitor's minute records. A
// recording ends by Stop or Exit of the monitor window or of the spectrum
// window, each with its own message.

#include "propagation/propagation_state.h"

#include <QString>
#include <functional>
#include <optional>

class Prompter;
class Receiver;
namespace scan {
struct ScanShared;
}

namespace propagation {

struct RecordingLabels {
    std::function<void(const QString&)> savez;  // lbl_savez
    std::function<void(const QString&)> freq;   // lbl_freq
    std::function<void(const QString&)> date;   // lbl_date
    std::function<QString()> utcText;           // UtcText now
    std::function<QString()> station;           // txt_station now
    // True once the recording is no longer wanted (its window has closed
    // while the receiver was read).
    std::function<bool()> abandoned;
};

// Asks before replacing an existing file (names compared without regard to
// case), shows the file's id, reads the frequency for the labels and again
// for the header, and starts the recording. Returns whether it started. A
// file that cannot be created is told; an existing file is deleted only
// when the new one is about to be written. Leaves by ReceiverSilent when the
// receiver does not answer (no file is then created).
bool StartPropagationRecording(PropagationState& st, const QString& folder, const QString& name, Prompter& prompter,
                               Receiver& rx, const RecordingLabels& labels);
// Its two halves, for a window that asks the question before it waits for
// the receiver (the question must not hold the receiver while the listener
// thinks): the question, true to go on ("File save action aborted" told
// when not); and the rest, for a name the listener has agreed to.
bool ConfirmRecordingFile(const QString& folder, const QString& name, Prompter& prompter);
bool BeginPropagationRecording(PropagationState& st, const QString& folder, const QString& name, Prompter& prompter,
                               Receiver& rx, const RecordingLabels& labels);

// Ends a recording that is on: the file is closed and the text that follows
// "saved to the file " in the closing messages is returned: the file name,
// and a second line when levels had to be written as 000 or 999. Nothing
// when no recording was on.
std::optional<QString> EndPropagationRecording(PropagationState& st);

// The monitor window's Stop and Exit: ends a recording with the message
// "The Propagation data is now" / "saved to the file " and the name.
// Returns whether a recording was on.
bool EndRecordingWithMessage(PropagationState& st, Prompter& prompter);

// Lets the spectrum window's Stop and Exit end a recording (they show
// their own message).
void connectSpectrum(PropagationState& st, scan::ScanShared& sweep);

}  // namespace propagation
