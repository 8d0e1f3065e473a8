// Network control in the desktop program: the setup dialog's setting, the
// server it starts, and the main window's status line.
#include "app/net_control.h"
#include "app/rxctrl_window.h"
#include "app/setup_dialog.h"
#include "app_window_fixture.h"
#include "context/settings_file.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace {

constexpr int kWaitMs = 5000;  // an upper bound only

// A loopback port that was free a moment ago.
quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

struct NetControlTest : ::testing::Test {
    ShellApp app;
    NetControl net{app.ctx.rx};
    NetControlTest() { app.shell.net = &net; }
};

TEST_F(NetControlTest, SetupTurnsItOnAndOffOnItsPortAndSavesIt) {
    Settings& s = app.ctx.settings;
    SetupDialog d(app.shell);
    auto* on = d.findChild<QCheckBox*>("chk_NetControl");
    auto* port = d.findChild<QSpinBox*>("txt_NetPort");
    ASSERT_TRUE(on && port);
    EXPECT_FALSE(on->isChecked());  // off by default
    EXPECT_EQ(port->value(), 4532);

    const quint16 p = freePort();
    d.show();
    QTest::mouseClick(on, Qt::LeftButton, {}, QPoint(8, on->height() / 2));
    port->setValue(p);
    EXPECT_TRUE(s.NetControl);
    EXPECT_EQ(s.NetPort, p);
    EXPECT_FALSE(net.serving());  // only once the dialog is left
    QTest::mouseClick(d.findChild<QPushButton*>("cmd_Save"), Qt::LeftButton);
    EXPECT_TRUE(net.serving());
    EXPECT_EQ(net.statusText(), QStringLiteral("Network control on 127.0.0.1:%1, 0 clients").arg(p));
    Settings back;
    ASSERT_TRUE(settingsfile::read(app.dataFolder + "KORVANV2.INI", back).ok);
    EXPECT_TRUE(back.NetControl);
    EXPECT_EQ(back.NetPort, p);

    // Off again: the server stops and the port is free.
    SetupDialog again(app.shell);
    EXPECT_TRUE(again.findChild<QCheckBox*>("chk_NetControl")->isChecked());
    EXPECT_EQ(again.findChild<QSpinBox*>("txt_NetPort")->value(), p);
    again.show();
    auto* on2 = again.findChild<QCheckBox*>("chk_NetControl");
    QTest::mouseClick(on2, Qt::LeftButton, {}, QPoint(8, on2->height() / 2));
    QTest::mouseClick(again.findChild<QPushButton*>("cmd_OK"), Qt::LeftButton);
    EXPECT_FALSE(net.serving());
    EXPECT_EQ(net.statusText(), "");
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, p);
    EXPECT_FALSE(probe.waitForConnected(2000));
}

TEST_F(NetControlTest, MainWindowShowsWhereItServesAndHowManyClients) {
    app.ctx.settings.NetControl = true;
    app.ctx.settings.NetPort = freePort();
    RxCtrlWindow w(app.shell);
    auto* label = w.findChild<QLabel*>("lbl_net");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(w.netText(), "");  // not before the start-up
    w.load();
    const QString where = QStringLiteral("127.0.0.1:%1").arg(app.ctx.settings.NetPort);
    EXPECT_EQ(w.netText(), "Network control on " + where + ", 0 clients");

    QTcpSocket a, b;
    for (QTcpSocket* c : {&a, &b}) c->connectToHost(QHostAddress::LocalHost, app.ctx.settings.NetPort);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.netText().endsWith(", 2 clients"); }, kWaitMs)) << w.netText().toStdString();
    // The receiver answers through the program, and the panel follows a set.
    a.write("F 7100000\nf\n");
    QByteArray got;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (got += a.readAll()).count('\n') >= 2; }, kWaitMs));
    EXPECT_EQ(got, "RPRT 0\n7100000\n");
    b.abort();
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.netText().endsWith(", 1 client"); }, kWaitMs)) << w.netText().toStdString();
}

// The program listens from its start, before the start-up window's GO:
// a logger started beside it connects at once and hears "not ready" (the
// soft RPRT -20) for anything that needs the receiver, which is not asked a
// thing, until the main window's start-up reading has run.
TEST_F(NetControlTest, ListensFromTheStartAndAnswersNotReadyUntilTheStartUp) {
    app.ctx.settings.NetControl = true;
    app.ctx.settings.NetPort = freePort();
    net.apply(app.ctx.settings);  // as the program does at its start
    ASSERT_TRUE(net.serving());
    QTcpSocket c;
    c.connectToHost(QHostAddress::LocalHost, app.ctx.settings.NetPort);
    ASSERT_TRUE(c.waitForConnected(kWaitMs));
    app.takeSent();
    c.write("\\chk_vfo\nf\n+m\nv\n\\dump_state\n");
    QByteArray got;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (got += c.readAll()).endsWith("done\n"); }, kWaitMs));
    EXPECT_TRUE(got.startsWith("0\nRPRT -20\nget_mode:\nRPRT -20\nVFOA\n1\n2\n0\n")) << got.toStdString();
    EXPECT_TRUE(got.contains("\n0x1082f 1\n0 0\n0 0\n0\n")) << got.toStdString();  // no filters yet
    EXPECT_EQ(app.takeSent(), "");

    RxCtrlWindow w(app.shell);
    w.load();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !app.ctx.panel.busy() && app.ctx.link.gate().waitingCount() == 0; }, kWaitMs));
    got.clear();
    c.write("f\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return (got += c.readAll()).endsWith("\n"); }, kWaitMs));
    EXPECT_EQ(got, "9410000\n");
}

TEST_F(NetControlTest, AnAddressOpenToOtherComputersIsWarnedOf) {
    rigctl::ListenAddress at;
    at.address = QHostAddress::AnyIPv4;
    at.port = 0;
    net.setOverride(at);
    net.apply(app.ctx.settings);
    ASSERT_TRUE(net.serving());
    EXPECT_TRUE(net.statusText().endsWith(" (open to other computers: the protocol has no login)"))
        << net.statusText().toStdString();
}

TEST_F(NetControlTest, APortInUseIsShownAndTheProgramGoesOn) {
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    app.ctx.settings.NetControl = true;
    app.ctx.settings.NetPort = holder.serverPort();
    RxCtrlWindow w(app.shell);
    w.load();
    EXPECT_FALSE(net.serving());
    EXPECT_TRUE(w.netText().startsWith(
        QStringLiteral("Network control: cannot listen on 127.0.0.1:%1: ").arg(holder.serverPort())))
        << w.netText().toStdString();
    EXPECT_TRUE(w.centralWidget()->isEnabled());
}

TEST_F(NetControlTest, TheRunsAddressHoldsWhateverTheSetupSays) {
    rigctl::ListenAddress at;
    at.port = 0;  // the system picks one
    net.setOverride(at);
    app.ctx.settings.NetControl = false;
    net.apply(app.ctx.settings);
    EXPECT_TRUE(net.serving());
    EXPECT_TRUE(net.statusText().startsWith("Network control on 127.0.0.1:"));
}

}  // namespace
