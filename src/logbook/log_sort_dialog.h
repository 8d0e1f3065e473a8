#pragma once
// The sort dialog SelSort ("Select sort order"): five options, "OK" and
// "Cancel". A click on an option sets the sort order at once.

#include <QDialog>
#include <array>

class QRadioButton;

namespace logbook {

class LogBook;

class LogSortDialog final : public QDialog {
    Q_OBJECT
public:
    explicit LogSortDialog(LogBook& book, QWidget* parent = nullptr);
    QRadioButton* option(int i) const { return options_[std::size_t(i)]; }

private:
    std::array<QRadioButton*, 5> options_{};
};

}  // namespace logbook
