#pragma once
// The program's windows over a TestApp: the shell with a port that is
// already open (the in-process simulator) and a quit that only counts.

#include "app/app_shell.h"
#include "app/receiver_port.h"
#include "support/app_fixture.h"
#include "support/qstring_print.h"

#include <QAbstractItemView>
#include <QTest>
#include <QWidget>
#include <ostream>

struct ShellApp : TestApp {
    ReceiverPort port{ctx.link, nullptr};
    AppShell shell{ctx, port};
    int quits = 0;
    ShellApp() { shell.quit = [this] { ++quits; }; }
};

// A left click in the centre of a grid cell.
template <typename Grid>
void clickCell(Grid* grid, int row, int column) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellCentre(row, column));
}
