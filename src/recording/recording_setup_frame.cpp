/*
 * Shows the recording settings in a group box and edits them in place. Each control writes its
 * value into the shared Settings object as soon as it changes, so there is no apply step here and
 * nothing in this code saves them. showSettings() goes the other way, filling the controls from
 * Settings, and blocks their signals so that the filling does not write back. It can be called
 * again whenever the settings or the list of inputs may have changed.
 */
#include "recording/recording_setup_frame.h"

#include "audio/audio_input.h"
#include "context/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {
// Only a label for the first entry of the list; the setting for it is an empty string.
const QString kDefaultInput = QStringLiteral("(the system's default input)");
}

RecordingSetupFrame::RecordingSetupFrame(Settings& settings, QWidget* parent)
    : QGroupBox(QStringLiteral("Recording"), parent), s_(settings) {
    setObjectName(QStringLiteral("fra_Recording"));
    input_ = new QComboBox;
    input_->setObjectName(QStringLiteral("cbo_RecInput"));
    input_->setAccessibleName(QStringLiteral("Sound input for recordings"));
    input_->setMinimumWidth(220);
    noInput_ = new QLabel(QStringLiteral("no input found"));
    noInput_->setObjectName(QStringLiteral("lbl_RecNoInput"));
    noInput_->setAccessibleName(QStringLiteral("No sound input found"));
    folder_ = new QLineEdit;
    folder_->setObjectName(QStringLiteral("txt_RecFolder"));
    folder_->setAccessibleName(QStringLiteral("Folder for recordings"));
    wav_ = new QRadioButton(QStringLiteral("WAV"));
    wav_->setObjectName(QStringLiteral("opt_RecWav"));
    wav_->setAccessibleName(QStringLiteral("Record as WAV"));
    flac_ = new QRadioButton(QStringLiteral("FLAC"));
    flac_->setObjectName(QStringLiteral("opt_RecFlac"));
    flac_->setAccessibleName(QStringLiteral("Record as FLAC"));
    split_ = new QSpinBox;
    split_->setObjectName(QStringLiteral("txt_RecSplit"));
    split_->setAccessibleName(QStringLiteral("Start a new file every so many minutes"));
    split_->setRange(0, Settings::MaxRecSplitMinutes);
    // Qt shows this text at the range's minimum, so 0 reads "never", the value that turns
    // splitting off.
    split_->setSpecialValueText(QStringLiteral("never"));
    split_->setSuffix(QStringLiteral(" min"));
    sidecar_ = new QCheckBox(QStringLiteral("Sidecar (UTC, kHz, S-units a second)"));
    sidecar_->setObjectName(QStringLiteral("chk_RecSidecar"));
    sidecar_->setAccessibleName(QStringLiteral("Write a sidecar with the signal level beside each recording"));

    auto* inputLabel = new QLabel(QStringLiteral("Input"));
    inputLabel->setBuddy(input_);
    auto* folderLabel = new QLabel(QStringLiteral("Folder"));
    folderLabel->setBuddy(folder_);
    auto* splitLabel = new QLabel(QStringLiteral("Split every"));
    splitLabel->setBuddy(split_);
    auto* inputRow = new QHBoxLayout;
    inputRow->addWidget(input_, 1);
    inputRow->addWidget(noInput_);
    auto* optionRow = new QHBoxLayout;
    optionRow->addWidget(wav_);
    optionRow->addWidget(flac_);
    optionRow->addSpacing(12);
    optionRow->addWidget(splitLabel);
    optionRow->addWidget(split_);
    optionRow->addSpacing(12);
    optionRow->addWidget(sidecar_);
    optionRow->addStretch(1);
    auto* grid = new QGridLayout(this);
    grid->addWidget(inputLabel, 0, 0);
    grid->addLayout(inputRow, 0, 1);
    grid->addWidget(folderLabel, 1, 0);
    grid->addWidget(folder_, 1, 1);
    grid->addLayout(optionRow, 2, 0, 1, 2);

    connect(input_, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Entry 0 is the default input, and -1 is what an emptied list reports; both are stored as
        // an empty name. Other entries are stored by their text, so the text must stay the input's
        // exact name.
        s_.RecInput = i <= 0 ? QString() : input_->itemText(i);
    });
    // textEdited comes only from typing, not from setText(). The setting is trimmed while the
    // field keeps what was typed.
    connect(folder_, &QLineEdit::textEdited, this, [this](const QString& t) { s_.RecFolder = t.trimmed(); });
    // One connection serves both buttons: radio buttons with the same parent exclude each other,
    // so choosing WAV switches this one off and stores false.
    connect(flac_, &QRadioButton::toggled, this, [this](bool on) { s_.RecFlac = on; });
    connect(split_, &QSpinBox::valueChanged, this, [this](int m) { s_.RecSplitMinutes = m; });
    connect(sidecar_, &QCheckBox::toggled, this, [this](bool on) { s_.RecSidecar = on; });
    // Comes last, when the layouts have given every widget its parent: setVisible(true) on a label
    // without one would open it as a window of its own.
    showSettings();
}

void RecordingSetupFrame::showSettings() {
    // Without the blockers, clear() would report index -1 and the handler would empty s_.RecInput
    // before it is read below.
    const QSignalBlocker q1(input_), q2(folder_), q3(flac_), q4(split_), q5(sidecar_), q6(wav_);
    const QStringList names = audioinputs::names();
    input_->clear();
    input_->addItem(kDefaultInput);
    input_->addItems(names);
    int at = 0;
    if (!s_.RecInput.isEmpty()) {
        // The 1 makes room for the default entry. With inputs "Line" and "Mic", "Mic" is found at
        // 1 and selects entry 2; a name not found gives -1 + 1 = 0.
        at = int(names.indexOf(s_.RecInput)) + 1;
        if (at == 0) {
            // An input that is not there now stays chosen, marked.
            input_->addItem(s_.RecInput);
            input_->setItemData(input_->count() - 1, QStringLiteral("not found now"), Qt::ToolTipRole);
            at = input_->count() - 1;
        }
    }
    input_->setCurrentIndex(at);
    // Depends on the inputs present now, so the notice can stand beside a remembered input that is
    // missing.
    noInput_->setVisible(names.isEmpty());
    folder_->setText(s_.RecFolder);
    // Shown only while the folder field is empty; it is a hint and is not written to the setting.
    folder_->setPlaceholderText(QDir::toNativeSeparators(s_.DirPath + QStringLiteral("REC")));
    wav_->setChecked(!s_.RecFlac);
    flac_->setChecked(s_.RecFlac);
    split_->setValue(s_.RecSplitMinutes);
    sidecar_->setChecked(s_.RecSidecar);
}
