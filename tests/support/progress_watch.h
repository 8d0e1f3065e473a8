#pragma once
// Follows a window's progress bar (prg_progress) through a piece of work:
// every value it took, whether it was shown at that moment, and its range.

#include <QObject>
#include <QProgressBar>
#include <QWidget>
#include <QList>

struct ProgressWatch {
    QProgressBar* bar = nullptr;
    QList<int> values;
    QList<bool> shown;
    QMetaObject::Connection connection;

    explicit ProgressWatch(QWidget* window) : bar(window->findChild<QProgressBar*>("prg_progress")) {
        if (!bar) return;
        connection = QObject::connect(bar, &QProgressBar::valueChanged, [this](int v) {
            values << v;
            shown << bar->isVisible();
        });
    }
    ~ProgressWatch() { QObject::disconnect(connection); }

    // The values never went back.
    bool rising() const {
        for (int i = 1; i < values.size(); ++i)
            if (values[i] < values[i - 1]) return false;
        return true;
    }
    bool shownThroughout() const { return !shown.isEmpty() && !shown.contains(false); }
};
