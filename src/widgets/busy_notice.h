#pragma once
// The short notice a window shows when the receiver is busy and the
// listener's action was refused: a strip along the window's bottom edge
// (objectName "lbl_busy") that goes away after a few seconds. Given as
// the tell of a receiver gate action, so the notice shows in the window
// the listener acted in.

#include <QString>
#include <QWidget>
#include <functional>

class QLabel;

std::function<void(const QString&)> busyNoticeIn(QWidget* window);
// Shows the notice at once (what busyNoticeIn's callback does).
void showBusyNotice(QWidget* window, const QString& text);
// For a window with a note line of its own: the notice in that label
// (nothing once the label is gone).
std::function<void(const QString&)> noticeInLabel(QLabel* label);

// What a window that hid the main window for its run (a sweep, the
// propagation monitor) says meanwhile: "The front panel is hidden while
// the sweep runs; Rx Ctrl brings it back."
QString frontPanelHiddenText(const QString& run);
