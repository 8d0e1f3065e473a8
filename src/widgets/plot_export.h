#pragma once
// The "Export" button of the plot windows (spectrum, propagation monitor):
// a button with a menu of two entries, the plot as a PNG picture and its
// points as CSV; and the picture itself, taken from the window as it is on
// screen.

#include <QByteArray>
#include <QList>
#include <QRect>
#include <functional>

class QPushButton;
class QWidget;

// The button "Export" (cmd_Export) with the entries "Picture (.png)"
// (mnu_ExportPng) and "Points (.csv)" (mnu_ExportCsv).
QPushButton* makeExportButton(QWidget* parent, std::function<void()> picture, std::function<void()> points);

// The areas of a window, one below the other, as PNG bytes: what the
// window shows there, drawing and labels, with the widgets in hidden left
// out (they are hidden while the picture is taken).
QByteArray windowPicture(QWidget* window, const QList<QRect>& areas, const QList<QWidget*>& hidden);

// Proposed names in the save chooser: the kind's default with ".png" or
// ".csv" in place of its extension ("san_xyxy.txt" -> "san_xyxy.png").
QString exportName(const char* defaultSaveName, bool picture);
