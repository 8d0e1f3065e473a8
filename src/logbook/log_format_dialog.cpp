/*
 * Lays the fields out as check boxes over the book's screen format and keeps a length label in
 * step. Each click sends the format through withField, stores it back in the book and recomputes
 * the label from it, so the dialog has no state of its own to apply on OK. Its caller redraws the
 * grid when the dialog is accepted.
 */
#include "logbook/log_format_dialog.h"

#include "logbook/log_book.h"
#include "logbook/log_screen.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace logbook {

namespace {
const char* const kCaptions[FieldCount] = {
    "Date", "Begin Time", "End time", "Frequency", "SINPO", "Language", "BC Org.", "Tx Location",
    "// Freq 1", "// Freq 2", "// Freq 3", "// Freq 4", "Remarks", "abmg", "pqrs",
};
}

LogFormatDialog::LogFormatDialog(LogBook& book, QWidget* parent) : QDialog(parent), book_(book) {
    setObjectName(QStringLiteral("logfmt"));
    setWindowTitle(QStringLiteral("Log Screen Format"));
    setModal(true);
    auto* grid = new QGridLayout;
    for (int k = 0; k < FieldCount; ++k) {
        auto* b = new QCheckBox(QString::fromLatin1(kCaptions[k]), this);
        b->setObjectName(QStringLiteral("chk_fmt%1").arg(k));
        b->setChecked(isShown(book_.ScreenFormat, k));
        // Connected to clicked, which setChecked does not emit, so only the user's clicks write to
        // the book.
        connect(b, &QCheckBox::clicked, this, [this, k](bool checked) {
            book_.ScreenFormat = withField(book_.ScreenFormat, k, checked);
            showLength();
        });
        // Eight boxes to a column: field 9 lands in row 1 of the second column.
        grid->addWidget(b, k % 8, k / 8);
        boxes_[std::size_t(k)] = b;
    }
    auto* caption = new QLabel(QStringLiteral("Format Length"), this);
    caption->setObjectName(QStringLiteral("lbl_fl"));
    length_ = new QLabel(this);
    length_->setObjectName(QStringLiteral("lbl_tl"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmd_OK"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(caption);
    bottom->addWidget(length_);
    bottom->addStretch();
    bottom->addWidget(ok);
    auto* top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addLayout(bottom);
    // Must come after length_ is created above.
    showLength();
}

void LogFormatDialog::showLength() { length_->setText(formatLength(book_.ScreenFormat)); }

}  // namespace logbook
