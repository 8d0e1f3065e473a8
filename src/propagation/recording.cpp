/*
 * Starts and ends the recording held in the shared state. Starting asks about an existing file,
 * fills the labels from the receiver and clock, ends any recording still on and only then replaces
 * the file. Every ending goes through one function, which notifies the state's callback and
 * returns the closing text, so each window can show its own message.
 */
#include "propagation/recording.h"

#include "common/numtext.h"
#include "common/prompter.h"
#include "common/text_file.h"
#include "link/receiver.h"
#include "propagation/propagation_file.h"
#include "common/scan_shared.h"

#include <QDir>
#include <QFile>

namespace propagation {

namespace {
const QString kSaveTitle = QStringLiteral("Save File");
const QString kTitle = QStringLiteral("Propagation");
}  // namespace

// A name not yet in the folder passes without a question.
bool ConfirmRecordingFile(const QString& folder, const QString& name, Prompter& prompter) {
    if (!textfile::findInFolder(folder, name)) return true;
    if (prompter.confirm(kSaveTitle, QStringLiteral("This file already exist\nYou want to replace ?"))) return true;
    prompter.tell(kSaveTitle, QStringLiteral("File save action aborted"), PromptIcon::Information);
    return false;
}

// A refusal stops here, before the receiver is read or a label changes.
bool StartPropagationRecording(PropagationState& st, const QString& folder, const QString& name, Prompter& prompter,
                               Receiver& rx, const RecordingLabels& labels) {
    return ConfirmRecordingFile(folder, name, prompter) &&
           BeginPropagationRecording(st, folder, name, prompter, rx, labels);
}

bool BeginPropagationRecording(PropagationState& st, const QString& folder, const QString& name, Prompter& prompter,
                               Receiver& rx, const RecordingLabels& labels) {
    auto set = [](const std::function<void(const QString&)>& f, const QString& text) {
        if (f) f(text);
    };
    // Keeps the path as found on disk, since its letter case may differ from the name given; the
    // removal below needs that path.
    const std::optional<QString> existing = textfile::findInFolder(folder, name);
    auto abandoned = [&] { return labels.abandoned && labels.abandoned(); };
    set(labels.savez, fileId(name));
    // This reading serves the label only. The header takes the time afresh after the second
    // frequency read, so the two can differ.
    const QString utc = labels.utcText ? labels.utcText() : QString();
    set(labels.freq, numtext::format(rx.ReadFrequency(), u"00000.00"));
    set(labels.date, utc + QStringLiteral(" UTC"));

    // The header's frequency is read from the receiver again.
    const double kHz = rx.ReadFrequency();
    const QString station = labels.station ? labels.station() : QString();
    const QStringList header = recordingHeader(labels.utcText ? labels.utcText() : utc, kHz, station);
    // The window went while the receiver was read: no recording, and the
    // old file stays.
    if (abandoned()) return false;
    // Must come before the removal: the recording still on may be writing to the very file that is
    // to be replaced.
    EndPropagationRecording(st);
    if (existing) {
        // The old file goes only now, when the new one is about to be written.
        QFile old(*existing);
        // On failure the id label is emptied again, but the earlier recording has already ended by
        // now.
        if (!old.remove()) {
            set(labels.savez, QString());
            prompter.tell(kTitle,
                          QStringLiteral("The file ") + name + QStringLiteral(" cannot be replaced:\n") +
                              old.errorString(),
                          PromptIcon::Warning);
            return false;
        }
    }
    QString error;
    if (!st.recording.start(QDir(folder).filePath(name), name, header, &error)) {
        set(labels.savez, QString());
        prompter.tell(kTitle, QStringLiteral("The file ") + name + QStringLiteral(" cannot be created:\n") + error,
                      PromptIcon::Warning);
        return false;
    }
    return true;
}

// The count of clamped levels is taken before the recording is ended, so it belongs to the
// recording being closed. With none on, the callback stays silent and nothing is returned, so a
// second Stop does no harm. With 3 clamped levels the name is followed by a line starting "3
// level(s)".
std::optional<QString> EndPropagationRecording(PropagationState& st) {
    const int clamped = st.recording.clampedValues();
    const std::optional<QString> name = st.recording.end();
    if (!name) return std::nullopt;
    if (st.recordingEnded) st.recordingEnded();
    if (clamped == 0) return name;
    return *name + QStringLiteral("\n%1 level(s) outside the file's range were written as 000 (below S 0) or 999 "
                                  "(100 S-units or more).")
                       .arg(clamped);
}

// The message comes last, when the recording has already ended and the callback has run.
bool EndRecordingWithMessage(PropagationState& st, Prompter& prompter) {
    const std::optional<QString> text = EndPropagationRecording(st);
    if (!text) return false;
    prompter.tell(kTitle, QStringLiteral("The Propagation data is now\nsaved to the file ") + *text,
                  PromptIcon::Warning);
    return true;
}

// The callback keeps a reference to the state, which must therefore outlive its use by the sweep.
void connectSpectrum(PropagationState& st, scan::ScanShared& sweep) {
    sweep.endPropagationRecording = [&st] { return EndPropagationRecording(st); };
}

}  // namespace propagation
