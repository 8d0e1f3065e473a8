/*
 * Shows refusal texts to the listener, either in a strip laid over a window's bottom edge or in a
 * label the window already has. The strip is made at the first notice and found again by its
 * object name after that, so later notices reuse it and its timer. The callbacks hold guarded
 * pointers, so one that outlives its widget does nothing.
 */
#include "widgets/busy_notice.h"

#include "widgets/accessibility.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace {
constexpr int ShownMs = 5000;
}

void showBusyNotice(QWidget* window, const QString& text) {
    if (!window) return;
    auto* label = window->findChild<QLabel*>(QStringLiteral("lbl_busy"), Qt::FindDirectChildrenOnly);
    if (!label) {
        label = new QLabel(window);
        label->setObjectName(QStringLiteral("lbl_busy"));
        label->setStyleSheet(QStringLiteral("background: #fff4c2; color: #202020; border-top: 1px solid #a08c3c;"
                                            "padding: 3px 8px;"));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setWordWrap(true);
        auto* timer = new QTimer(label);
        timer->setObjectName(QStringLiteral("busyTimer"));
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, label, &QLabel::hide);
        a11y::makeNotice(label, a11y::Notice::Alert);
    }
    label->setText(text);
    // The strip is in no layout, so its place is worked out anew for each notice: the text wraps,
    // and a narrower window needs a taller strip.
    const int h = label->heightForWidth(window->width()) > 0 ? label->heightForWidth(window->width())
                                                             : label->sizeHint().height();
    label->setGeometry(0, window->height() - h, window->width(), h);
    label->show();
    label->raise();
    // Starting a running timer restarts it: a second notice 3 s after the first keeps the strip up
    // until 8 s.
    label->findChild<QTimer*>(QStringLiteral("busyTimer"))->start(ShownMs);
    a11y::announce(label);
}

std::function<void(const QString&)> busyNoticeIn(QWidget* window) {
    QPointer<QWidget> w(window);
    return [w](const QString& text) {
        if (w) showBusyNotice(w, text);
    };
}

std::function<void(const QString&)> noticeInLabel(QLabel* label) {
    if (label) a11y::makeNotice(label, a11y::Notice::Alert);
    QPointer<QLabel> l(label);
    return [l](const QString& text) {
        if (!l) return;
        l->setText(text);
        a11y::announce(l);
    };
}

QString frontPanelHiddenText(const QString& run) {
    return QStringLiteral("The front panel is hidden while the %1 runs; Rx Ctrl brings it back.").arg(run);
}
