#pragma once
// The setup dialog "Set Up": serial port, program options, target area,
// data folder, time offset, receiver position and table capacities. Every
// change goes into the settings at once; Save writes the settings file.

#include "app/setup_checks.h"

#include <QDialog>
#include <QLineEdit>
#include <array>

struct AppShell;
class QCheckBox;
class QRadioButton;
class QSpinBox;

// A text box that reports when it loses the input focus.
class SetupField_Edit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
signals:
    void left();

protected:
    void focusOutEvent(QFocusEvent* e) override;
};

class SetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit SetupDialog(AppShell& shell, QWidget* parent = nullptr);

    // Shows the settings in the controls (on opening and after Reset).
    void showSettings();

public slots:
    void reject() override;  // Escape and the close box: as OK

private:
    void checkField(SetupField f);
    void reset();
    void save();
    SetupField_Edit* edit(SetupField f) const { return edits_[int(f)]; }

    AppShell& shell_;
    std::array<QRadioButton*, 4> ports_{};
    std::array<QCheckBox*, 4> options_{};
    std::array<QRadioButton*, 9> areas_{};
    std::array<SetupField_Edit*, 8> edits_{};
    QCheckBox* smeter_ = nullptr;
    QCheckBox* netControl_ = nullptr;
    QCheckBox* recSchedule_ = nullptr;
    QCheckBox* recScheduleLog_ = nullptr;
    QSpinBox* netPort_ = nullptr;
    class WebSetupBox* web_ = nullptr;
    class RecordingSetupFrame* recording_ = nullptr;
    bool checking_ = false;
};
