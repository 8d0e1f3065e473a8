/*
 * Offers the sort orders as radio buttons and writes the clicked one straight into the book. The
 * sorting itself is left to the caller, which does it only when the dialog is accepted.
 */
#include "logbook/log_sort_dialog.h"

#include "logbook/log_book.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace logbook {

LogSortDialog::LogSortDialog(LogBook& book, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("SelSort"));
    setWindowTitle(QStringLiteral("Select sort order"));
    setModal(true);
    auto* top = new QVBoxLayout(this);
    // With no click the book's SortOrder keeps its earlier value, and OK then sorts by that.
    auto* group = new QButtonGroup(this);  // exclusive; none checked at first
    for (int i = 0; i < SortOrderCount; ++i) {
        auto* o = new QRadioButton(sortOrderCaption(i), this);
        o->setObjectName(QStringLiteral("chk_so%1").arg(i));
        group->addButton(o, i);
        // Holds the book by reference, so the book must outlive the dialog. Cancel does not put
        // the earlier order back; it only keeps the caller from sorting.
        connect(o, &QRadioButton::clicked, this, [&book, i] { book.SortOrder = i; });
        top->addWidget(o);
        options_[std::size_t(i)] = o;
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmd_OK"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmd_Cancel"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    top->addLayout(buttons);
    // The dialog stays at its layout's size hint and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace logbook
