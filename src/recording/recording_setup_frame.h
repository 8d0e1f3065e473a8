#pragma once
// SetUp's "Recording" frame: the sound input (by name; "no input found"
// when the system has none), the folder (the data folder's REC sub-folder
// when left empty), WAV or FLAC, the split minutes and the sidecar. Each
// change goes into the settings record at once, like the dialog's other
// fields; Save writes them.

#include <QGroupBox>

struct Settings;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

class RecordingSetupFrame : public QGroupBox {
    Q_OBJECT
public:
    RecordingSetupFrame(Settings& settings, QWidget* parent = nullptr);
    // Shows what the record holds (and the inputs there are now).
    void showSettings();

private:
    Settings& s_;
    QComboBox* input_ = nullptr;
    QLabel* noInput_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QRadioButton* wav_ = nullptr;
    QRadioButton* flac_ = nullptr;
    QSpinBox* split_ = nullptr;
    QCheckBox* sidecar_ = nullptr;
};
