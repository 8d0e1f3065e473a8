#pragma once
// The record editor loginput: 15 boxes with their labels and lengths, "OK",
// "Cancel" and "Get Current Setting", which takes the date and time from the
// UTC stamp and the frequency and settings from the receiver.

#include "logbook/log_record.h"

#include <QDialog>
#include <array>

class AppContext;
class QLineEdit;
class QPushButton;

namespace logbook {

class LogEditorDialog final : public QDialog {
    Q_OBJECT
public:
    explicit LogEditorDialog(AppContext& ctx, QWidget* parent = nullptr);

    void setRecord(const LogRecord& r);
    // The texts of the 15 boxes, as typed.
    LogRecord record() const;
    QLineEdit* box(int k) const { return boxes_[std::size_t(k)]; }

    void GetCurrentSetting();
    // "OK": a time or frequency the record cannot store is refused with a
    // message naming its box, and the editor stays open on that box.
    void accept() override;

private:
    AppContext& ctx_;
    std::array<QLineEdit*, FieldCount> boxes_{};
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* getCurrent_;
};

}  // namespace logbook
