#pragma once
// The screen-format dialog logfmt ("Log Screen Format"): one check box per
// field, the format length, "OK". A click changes the screen format at once.

#include <QDialog>
#include <array>

class QCheckBox;
class QLabel;

namespace logbook {

class LogBook;

class LogFormatDialog final : public QDialog {
    Q_OBJECT
public:
    explicit LogFormatDialog(LogBook& book, QWidget* parent = nullptr);
    QCheckBox* box(int k) const { return boxes_[std::size_t(k)]; }

private:
    void showLength();
    LogBook& book_;
    std::array<QCheckBox*, 15> boxes_{};
    QLabel* length_;
};

}  // namespace logbook
