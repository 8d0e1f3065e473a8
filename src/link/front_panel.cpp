#include "link/front_panel.h"

QString panelControlName(PanelControl c) {
    static const char* names[PanelControlCount] = {"lbl_HF",  "txt_freqa", "txt_freqb", "lbl_mf0", "lbl_mf1",
                                                   "lbl_mf2", "lbl_mf3",   "lbl_mf4",   "lbl_mf5", "lbl_md",
                                                   "lbl_ABC", "lbl_LF0",   "lbl_LF1",   "lbl_LF2"};
    int i = int(c);
    return (i >= 0 && i < PanelControlCount) ? QString(names[i]) : QString();
}

QString labelLookName(LabelLook l) {
    switch (l) {
    case LabelLook::Normal: return QStringLiteral("normal");
    case LabelLook::Greyed: return QStringLiteral("greyed");
    case LabelLook::Inverted: return QStringLiteral("inverted");
    }
    return QString();
}

FrontPanel::FrontPanel(QObject* parent) : QObject(parent) {
    looks_.fill(LabelLook::Normal);
    // The boxes' texts before the first refresh.
    texts_[int(PanelControl::FreqA)] = QStringLiteral(" 12345.67");
    texts_[int(PanelControl::FreqB)] = QStringLiteral(" 23456.78");
}

void FrontPanel::setText(PanelControl c, const QString& t) {
    if (texts_[int(c)] == t) return;
    texts_[int(c)] = t;
    emit changed(c);
}

void FrontPanel::setLook(PanelControl c, LabelLook l) {
    if (looks_[int(c)] == l) return;
    looks_[int(c)] = l;
    emit changed(c);
}

void FrontPanel::enterBusy() {
    if (busyDepth_++ == 0) emit busyChanged(true);
}

void FrontPanel::leaveBusy() {
    if (--busyDepth_ == 0) emit busyChanged(false);
}
