/*
 * Shows the program's recording as a row of widgets and lets the listener start or stop it.
 * Commands go from toggle() to the session, and what the row shows while recording comes back
 * through the session's signals, so a press of the button changes nothing by itself until started
 * or stopped arrives. The row keeps no recording flag of its own and asks ctx_.recording each
 * time.
 */
#include "recording/record_strip.h"

#include "context/context.h"
#include "context/recording_start.h"
#include "recording/duration_text.h"
#include "recording/recording_name.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <cmath>

namespace {
constexpr int MeterFloorDb = -60;  // the meter's left end
}

RecordStrip::RecordStrip(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("fra_Record"));
    button_ = new QPushButton(QStringLiteral("Record"));
    button_->setObjectName(QStringLiteral("cmd_Record"));
    button_->setAccessibleName(QStringLiteral("Record"));
    button_->setToolTip(QStringLiteral("Record the receiver's sound (Ctrl+R)"));
    button_->setAutoDefault(false);
    meter_ = new QProgressBar;
    meter_->setObjectName(QStringLiteral("bar_RecLevel"));
    meter_->setAccessibleName(QStringLiteral("Recording level, peak in dB below full scale"));
    // The bar takes whole numbers only, so it counts tenths of a dB: -600 at the left end, 0 at
    // full scale.
    meter_->setRange(MeterFloorDb * 10, 0);
    meter_->setValue(MeterFloorDb * 10);
    meter_->setTextVisible(false);
    meter_->setFixedWidth(120);
    meter_->setMaximumHeight(14);
    elapsed_ = new QLabel;
    elapsed_->setObjectName(QStringLiteral("lbl_RecElapsed"));
    elapsed_->setAccessibleName(QStringLiteral("Recording time"));
    size_ = new QLabel;
    size_->setObjectName(QStringLiteral("lbl_RecSize"));
    size_->setAccessibleName(QStringLiteral("Recording file size"));
    note_ = new QLabel;
    note_->setObjectName(QStringLiteral("lbl_RecNote"));
    note_->setAccessibleName(QStringLiteral("Recording notice"));
    note_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(button_);
    row->addWidget(meter_);
    row->addWidget(elapsed_);
    row->addWidget(size_);
    row->addWidget(note_, 1);
    meter_->setVisible(false);

    connect(button_, &QPushButton::clicked, this, &RecordStrip::toggle);
    RecordingSession& s = ctx_.recording;
    connect(&s, &RecordingSession::started, this, &RecordStrip::started);
    connect(&s, &RecordingSession::progress, this, &RecordStrip::showProgress);
    connect(&s, &RecordingSession::levelChanged, this, &RecordStrip::showLevel);
    connect(&s, &RecordingSession::stopped, this, &RecordStrip::stopped);
    // A recording may already run when the row is built, and its started signal has then passed.
    // Nobody can be connected to recordingChanged yet, so the one emitted from here reaches no
    // slot.
    if (s.recording()) started();
}

void RecordStrip::toggle() {
    if (ctx_.recording.recording()) {
        ctx_.recording.stop();
        return;
    }
    // Success needs no code here, since the session's started signal updates the row.
    QString error;
    if (!startRecording(ctx_, &error)) {
        note_->setText(error);
        ctx_.prompter.tell(QStringLiteral("Record"), error, PromptIcon::Warning);
    }
}

void RecordStrip::started() {
    button_->setText(QStringLiteral("Stop"));
    button_->setAccessibleName(QStringLiteral("Stop recording"));
    meter_->setVisible(true);
    // Takes away the red that a stop on a fault leaves on the label.
    note_->setStyleSheet(QString());
    note_->setText(QFileInfo(ctx_.recording.currentFile()).fileName());
    note_->setToolTip(ctx_.recording.currentFile());
    // Clears the time and size of the previous recording, which stay readable after its stop.
    showProgress(0, 0);
    emit recordingChanged(true);
}

void RecordStrip::showProgress(qint64 elapsedMs, qint64 bytes) {
    elapsed_->setText(durationtext::clock(elapsedMs));
    size_->setText(recname::sizeText(bytes));
    // The name is read again at each progress because a split moves the recording to a new file.
    // The last progress of a stop arrives with recording() already false and leaves the note
    // alone.
    if (ctx_.recording.recording()) note_->setText(QFileInfo(ctx_.recording.currentFile()).fileName());
}

void RecordStrip::showLevel(const AudioLevel& level) {
    // A peak of -12.34 dB becomes -123 on the bar; -75 dB, or minus infinity for silence, is held
    // at -600. The tooltip keeps the unclamped figures.
    const double db = std::max(double(MeterFloorDb), level.peakDb);
    meter_->setValue(int(std::lround(db * 10)));
    meter_->setToolTip(QStringLiteral("Peak %1 dBFS, RMS %2 dBFS")
                           .arg(QString::number(level.peakDb, 'f', 1), QString::number(level.rmsDb, 'f', 1)));
}

void RecordStrip::stopped(StopReason reason, const QString& message) {
    button_->setText(QStringLiteral("Record"));
    button_->setAccessibleName(QStringLiteral("Record"));
    meter_->setVisible(false);
    meter_->setValue(MeterFloorDb * 10);
    const QStringList files = ctx_.recording.files();
    QString text = message;
    // The session still lists its files after the stop, and the last one is the part written last.
    if (!files.isEmpty()) text += u' ' + QFileInfo(files.back()).fileName();
    note_->setText(text);
    note_->setStyleSheet(isFault(reason) ? QStringLiteral("color: #ff6b6b;") : QString());
    emit recordingChanged(false);
}
