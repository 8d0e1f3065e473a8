/*
 * Holds the panel's texts, looks, busy depth and stale flag, and emits a signal when one of them
 * really changes. The setters return early on an equal value, so repeated writes cause no repaint.
 * New values are stored before the signal goes out, so a directly connected slot that reads the
 * panel back sees them.
 */
#include "link/front_panel.h"

QString panelControlName(PanelControl c) {
    // The order must follow PanelControl, whose values index this array.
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
    // Every text is empty until it was read: no frequency is shown before
    // the receiver gave one.
    looks_.fill(LabelLook::Normal);
}

void FrontPanel::setStale(bool stale) {
    if (stale_ == stale) return;
    stale_ = stale;
    emit staleChanged(stale);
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
    // Scopes may nest: only the outermost entry and the matching last exit are announced.
    if (busyDepth_++ == 0) emit busyChanged(true);
}

void FrontPanel::leaveBusy() {
    if (--busyDepth_ == 0) emit busyChanged(false);
}
