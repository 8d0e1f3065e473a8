// The whole path for the log window: ar7030-sim on a pseudo-terminal, the
// program's serial port, a log file on disk, a pick that tunes and applies
// the record's settings, and the frequency read back.
#include "link/serial_channel.h"
#include "logbook/log_file.h"
#include "logbook/log_grid_model.h"
#include "logbook/log_window.h"
#include "support/app_fixture.h"
#include "support/sim_process.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace logbook;

TEST(LogOnSerial, APickTunesTheSimulatorWithTheRecordSettings) {
    if (!QFileInfo(e2e::binProgram("ar7030-sim")).isExecutable()) GTEST_SKIP() << "ar7030-sim not built";
    e2e::Simulator sim;
    const QString device = sim.device();
    ASSERT_FALSE(device.isEmpty());

    TestApp app;
    SerialChannel serial;
    QString error;
    ASSERT_TRUE(serial.open(device, &error)) << error.toStdString();
    app.ctx.link.setChannel(&serial);
    app.ctx.link.setTimeoutMs(3000);
    LogRecord r;
    r[FDate] = "20261221";
    r[FFrequency] = "09410";
    r[FSettings] = "1230";  // RF gain 1, filter 2, NFM, AGC fast
    ASSERT_TRUE(writeLogFile(app.path("LOG", "LOG_E2E.TXT"), {r}));
    {
        LogWindow w(app.ctx);
        w.open();
        const QString before = w.findChild<QLabel*>("lbl_arf")->text();
        EXPECT_FALSE(before.isEmpty());
        app.chooser.chooseOpen(QString("LOG_E2E.TXT"));
        QTest::mouseClick(w.findChild<QPushButton*>("cmd_Load"), Qt::LeftButton);
        ASSERT_EQ(w.gridModel()->recordRows(), 1);
        emit w.grid()->clicked(w.gridModel()->index(1, 3));
        EXPECT_EQ(w.findChild<QLabel*>("lbl_arf")->text(), "9410.00");
        EXPECT_EQ(app.ctx.panel.text(PanelControl::FreqA), "9410.00");
        EXPECT_EQ(app.ctx.panel.ModeNumber, 3);
        EXPECT_EQ(app.ctx.panel.FilterNumber, 2);
        EXPECT_EQ(app.ctx.panel.RfGainStep, 1);
        EXPECT_TRUE(w.grid()->isEnabled());
    }
    app.ctx.link.setChannel(nullptr);
    EXPECT_TRUE(sim.stop());
}
