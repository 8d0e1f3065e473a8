/*
 * Each constructor makes a change that its destructor undoes, so a guard must be a named local
 * living through the operation.
 */
#include "common/ui_guards.h"

#include <QApplication>
#include <QCursor>

DisableWhile::DisableWhile(QWidget* w) : w_(w) {
    if (w_) {
        wasEnabled_ = w_->isEnabled();
        w_->setEnabled(false);
    }
}

DisableWhile::~DisableWhile() {
    // With nested guards on one widget, the inner one saw it disabled and leaves enabling to the
    // outer.
    if (w_ && wasEnabled_) w_->setEnabled(true);
}

BusyCursor::BusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }
