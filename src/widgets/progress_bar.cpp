/*
 * Makes the bar, moves it from a progress hook, and ties the bar's visibility and the busy cursor
 * to scopes. The hook and ShowProgress hold guarded pointers, so the bar may be deleted while
 * either still exists.
 */
#include "widgets/progress_bar.h"

#include <QApplication>
#include <QCursor>

QProgressBar* makeProgressBar(QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QStringLiteral("prg_progress"));
    bar->setRange(0, 1);
    bar->setValue(0);
    bar->setFormat(QStringLiteral("%v / %m"));
    bar->hide();
    return bar;
}

ProgressHook progressInto(QProgressBar* bar) {
    QPointer<QProgressBar> p(bar);
    return [p](int done, int total) {
        if (!p) return;
        // Qt shows a range of 0 to 0 as an endless busy bar, so a total of 0 becomes 1.
        if (p->maximum() != total) p->setRange(0, total > 0 ? total : 1);
        p->setValue(done);
        if (p->isVisible()) p->repaint();
    };
}

ShowProgress::ShowProgress(QProgressBar* bar, bool fromZero) : bar_(bar) {
    if (!bar_) return;
    if (fromZero) bar_->setValue(0);
    bar_->show();
}

ShowProgress::~ShowProgress() {
    if (bar_) bar_->hide();
}

WorkingCursor::WorkingCursor() { QApplication::setOverrideCursor(QCursor(Qt::BusyCursor)); }
WorkingCursor::~WorkingCursor() { QApplication::restoreOverrideCursor(); }
