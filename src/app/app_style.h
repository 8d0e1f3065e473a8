#pragma once
// One look for every window of the program: the dark panel colours of the
// main window, also for the list windows, dialogs and message boxes.

class QApplication;

void applyAppStyle(QApplication& app);
