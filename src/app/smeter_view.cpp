#include "app/smeter_view.h"

#include "link/signal_meter.h"
#include "widgets/accessibility.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>
#include <cmath>

namespace {
const char* const BarSheet =
    "QProgressBar { background: #0a120e; border: 1px solid #11181a; border-radius: 3px; }"
    "QProgressBar::chunk { background: qlineargradient(x1:0,y1:0,x2:1,y2:0, stop:0 #7fbf5f, stop:0.47 #ffb347,"
    "  stop:1 #ff6a3d); border-radius: 2px; }"
    "QProgressBar[stale=\"true\"]::chunk { background: #4a525b; }";
}  // namespace

SMeterView::SMeterView(SignalMeter& meter, QWidget* parent) : QWidget(parent), meter_(meter) {
    setObjectName(QStringLiteral("fra_smeter"));
    // Switched off, the meter keeps its place: nothing beside it moves.
    QSizePolicy keep = sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    setSizePolicy(keep);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    bar_ = new QProgressBar;
    bar_->setObjectName(QStringLiteral("prg_smeter"));
    bar_->setAccessibleName(QStringLiteral("S-meter"));
    bar_->setRange(0, BarTop);
    bar_->setTextVisible(false);
    bar_->setFixedSize(130, 14);
    bar_->setStyleSheet(QString::fromLatin1(BarSheet));
    text_ = new QLabel;
    text_->setObjectName(QStringLiteral("lbl_smeter"));
    text_->setAccessibleName(QStringLiteral("S-meter reading"));
    text_->setFixedWidth(text_->fontMetrics().horizontalAdvance(QStringLiteral("S9+60")) + 16);
    // For a screen reader the bar says the reading ("S-meter, S7"), told at
    // most a few times a second, not the bar's own units at every reading.
    a11y::makeReading(bar_, QStringLiteral("S-meter"), [this] { return text_->text(); });
    row->addWidget(bar_);
    row->addWidget(text_);
    connect(&meter, &SignalMeter::changed, this, &SMeterView::showReading);
    showReading();
}

void SMeterView::showReading() {
    const bool shown = meter_.on() && meter_.hasReading();
    const int value = shown ? std::clamp(int(std::lround(meter_.level() * 10.0f)), 0, BarTop) : 0;
    bar_->setValue(value);
    const QString text = shown ? meter_.text() : QString();
    text_->setText(text);
    const bool stale = shown && meter_.stale();
    if (bar_->property("stale").toBool() != stale) {
        bar_->setProperty("stale", stale);
        bar_->setStyleSheet(QString::fromLatin1(BarSheet));
    }
    text_->setStyleSheet(stale ? QStringLiteral("color: #5a6168; font-family: monospace; font-weight: bold;")
                               : QStringLiteral("color: #ffb347; font-family: monospace; font-weight: bold;"));
    const QString tip = !meter_.on()     ? QStringLiteral("S-meter switched off in SetUp")
                        : !shown         ? QStringLiteral("S-meter: no reading yet")
                        : stale          ? QStringLiteral("S-meter: %1, an old reading (the receiver does not answer)").arg(text)
                                         : QStringLiteral("S-meter: %1").arg(text);
    bar_->setToolTip(tip);
    text_->setToolTip(tip);
    bar_->setAccessibleDescription(tip);
    // Hidden only when switched off (showing a widget that has no parent
    // yet would make it a window of its own).
    if (!meter_.on()) hide();
    else if (isHidden() && parentWidget()) show();
}
