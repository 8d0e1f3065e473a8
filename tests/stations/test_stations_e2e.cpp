// A pick in the bdxc window over the real path: ar7030-sim on a
// pseudo-terminal and the serial port.
#include "cli/cli_e2e.h"
#include "common/text_file.h"
#include "link/serial_channel.h"
#include "stations/bdxc_window.h"
#include "stations/station_grid_model.h"
#include "support/app_fixture.h"

#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(StationsE2e, BdxcPickTunesTheReceiverOverTheSerialPort) {
    QTemporaryDir dir;
    const QString log = dir.filePath("bytes.log");
    e2e::Simulator sim({"--log", log});
    ASSERT_FALSE(sim.device().isEmpty());
    TestApp app;
    SerialChannel port;
    QString error;
    ASSERT_TRUE(port.open(sim.device(), &error)) << qPrintable(error);
    app.ctx.link.setChannel(&port);
    app.ctx.link.setTimeoutMs(3000);

    const QString line = textfile::padTo("Radio A", 17) + textfile::padTo("English", 18) + "0000-2400    9400,11750";
    ASSERT_TRUE(textfile::writeLines(app.path("BDXC", "BDX1TOE.TXT"), {line}));
    app.chooser.chooseOpen(QString("BDX1TOE.TXT"));
    app.prompter.answerInput(QString("all"));

    BdxcWindow w(app.ctx);
    w.show();
    w.load();
    ASSERT_EQ(w.model()->rowCount(), 2);
    w.pickCell(1, 4);
    EXPECT_EQ(w.findChild<QLabel*>("lbl_arf")->text(), "11750.00");
    EXPECT_EQ(app.ctx.panel.text(PanelControl::FreqA), "11750.00");
    EXPECT_EQ(app.ctx.panel.ModeNumber, 1);
    // The tuning went out on the wire: the frequency registers of VFO A.
    const QString bytes = e2e::byteLogWith(log, "> 50");
    EXPECT_TRUE(bytes.contains("> 50 > 31 > 4A")) << qPrintable(bytes);
}
