#pragma once
// The limits dialog "limits": band limits, step and scan delay for a new
// sweep. OK hands the four fields to the spectrum window, which applies
// them and says whether they are valid; invalid input is reported here and
// the dialog stays open with the limit fields emptied.

#include "spectrum/sweep_state.h"

#include <QDialog>
#include <array>
#include <functional>

class Prompter;
class QLineEdit;

class LimitsDialog : public QDialog {
    Q_OBJECT
public:
    using OkHandler = std::function<bool(const spectrum::LimitsEntry&)>;
    LimitsDialog(Prompter& prompter, OkHandler onOk, QWidget* parent = nullptr);

    QLineEdit* field(int i) const { return fields_[size_t(i)]; }
    void ok();

protected:
    void showEvent(QShowEvent* e) override;

private:
    Prompter& prompter_;
    OkHandler onOk_;
    std::array<QLineEdit*, 4> fields_{};
};
