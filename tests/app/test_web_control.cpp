// The web page in the desktop program: SetUp's frame and the settings file
// lines it writes, a page's tune shown in box A, and the listener at the
// receiver taking control back from the page.
#include "app/rxctrl_window.h"
#include "app/setup_dialog.h"
#include "app/web_control.h"
#include "app_window_fixture.h"
#include "context/settings_file.h"
#include "web/web_page_client.h"
#include "web/web_password.h"
#include "web/web_server.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

using webtest::kWaitMs;

// Port 0 lets the system pick an unused port. The probe is destroyed on return, which closes its
// socket, so the server under test can bind the number handed back.
quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The web control holds a reference to the receiver in app, so it is declared after app and
// destroyed before it. The shell gets its pointer in the constructor, ahead of any dialog or
// window that a test builds from that shell.
struct WebControlTest : ::testing::Test {
    ShellApp app;
    WebControl web{app.ctx.rx};
    WebControlTest() { app.shell.web = &web; }
};

// Follows one set-up from the empty dialog to the file: each entry goes into the settings as it is
// made, Save starts the server, and the file is then read into a second record to show that the
// values survive.
TEST_F(WebControlTest, SetupServesThePageAndKeepsOnlyThePasswordsHash) {
    Settings& s = app.ctx.settings;
    // Never used: the settings file has no line of it.
    EXPECT_FALSE(settingsfile::fileBytes(s).contains("Web"));

    SetupDialog d(app.shell);
    auto* on = d.findChild<QCheckBox*>("chk_WebPage");
    auto* address = d.findChild<QLineEdit*>("txt_WebAddress");
    auto* password = d.findChild<QLineEdit*>("txt_WebPassword");
    ASSERT_TRUE(on && address && password && d.findChild<QPushButton*>("cmd_WebPassword"));
    // The casts give the three different widget types one common type, which the braced list
    // needs.
    for (QWidget* w : {static_cast<QWidget*>(on), static_cast<QWidget*>(address), static_cast<QWidget*>(password)})
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
    EXPECT_FALSE(on->isChecked());
    EXPECT_EQ(address->text(), "127.0.0.1:8073");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);

    d.show();
    const quint16 port = freePort();
    QTest::mouseClick(on, Qt::LeftButton, {}, QPoint(8, on->height() / 2));
    address->setText(QStringLiteral("%1").arg(port));  // a port alone is 127.0.0.1
    QTest::keyClick(address, Qt::Key_Return);
    EXPECT_EQ(s.WebAddress, QStringLiteral("127.0.0.1:%1").arg(port));
    QTest::keyClicks(password, "bandscan");
    QTest::mouseClick(d.findChild<QPushButton*>("cmd_WebPassword"), Qt::LeftButton);
    EXPECT_EQ(password->text(), "");
    // The stored text is checked by verifying the password against it, not by comparing it with a
    // fixed hash.
    EXPECT_TRUE(webpass::verifyPassword("bandscan", s.WebPasswordHash));
    EXPECT_EQ(d.findChild<QLabel*>("lbl_WebPassword")->text(), "A password is set.");
    EXPECT_FALSE(web.serving());  // only once the dialog is left
    QTest::mouseClick(d.findChild<QPushButton*>("cmd_Save"), Qt::LeftButton);
    EXPECT_TRUE(web.serving());
    EXPECT_EQ(web.statusText(), QStringLiteral("Web page on http://127.0.0.1:%1/, 0 listeners").arg(port));

    QFile f(app.dataFolder + "KORVANV2.INI");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray file = f.readAll();
    EXPECT_FALSE(file.contains("bandscan"));
    // The two lines must stand next to each other with CR LF ends, so the search text begins with
    // the end of the line before them.
    EXPECT_TRUE(file.contains(QStringLiteral("\r\nWeb=on 127.0.0.1:%1\r\nWebPassword=pbkdf2-sha256$").arg(port).toLatin1()));
    Settings back;
    ASSERT_TRUE(settingsfile::read(app.dataFolder + "KORVANV2.INI", back).ok);
    EXPECT_TRUE(back.WebOn);
    EXPECT_EQ(back.WebAddress, s.WebAddress);
    EXPECT_EQ(back.WebPasswordHash, s.WebPasswordHash);
    // Network control keeps its lines and its defaults beside them.
    EXPECT_FALSE(back.NetControl);
    EXPECT_EQ(back.NetPort, Settings::DefaultNetPort);

    // A wrong address is told and becomes the default again.
    SetupDialog again(app.shell);
    again.show();
    auto* address2 = again.findChild<QLineEdit*>("txt_WebAddress");
    address2->setText("radio:80");
    // The entry is refused because its part before the colon is a host name. The setting does not
    // keep the address that was valid before; it goes back to port 8073 on 127.0.0.1.
    QTest::keyClick(address2, Qt::Key_Return);
    EXPECT_EQ(s.WebAddress, "127.0.0.1:8073");
    ASSERT_EQ(app.prompter.prompts.size(), 2u);  // after Save's own
    EXPECT_TRUE(app.prompter.prompts.back().text.contains("[address:]port"));
}

TEST_F(WebControlTest, APagesTuneShowsInBoxAAndTheDesktopTakesControlBack) {
    // Both settings must be in place before load(), after which the server is expected to be
    // running.
    app.ctx.settings.WebOn = true;
    app.ctx.settings.WebAddress = QStringLiteral("127.0.0.1:%1").arg(freePort());
    RxCtrlWindow w(app.shell);
    w.show();
    w.load();
    ASSERT_TRUE(web.serving()) << web.statusText().toStdString();
    const quint16 port = web.server()->port();
    webtest::PageClient page(QStringLiteral("http://127.0.0.1:%1").arg(port));
    ASSERT_TRUE(page.open(port));
    // Page and server both need the event loop, so the wait keeps it turning until the count
    // reaches the window's text or kWaitMs has passed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.webText().contains(", 1 listener"); }, kWaitMs)) << w.webText().toStdString();
    auto* takeBack = w.findChild<QPushButton*>("cmd_WebTakeBack");
    ASSERT_NE(takeBack, nullptr);
    EXPECT_FALSE(takeBack->accessibleName().isEmpty());
    EXPECT_FALSE(takeBack->isVisible());

    page.send(QJsonObject{{"type", "take"}});
    // The predicate passes over state messages sent before control changed hands. An empty object
    // would mean that no matching one came.
    EXPECT_FALSE(page.next("state", [](const QJsonObject& m) { return m.value("control") == "you"; }).isEmpty());
    EXPECT_TRUE(w.webText().endsWith(", one in control")) << w.webText().toStdString();
    EXPECT_TRUE(takeBack->isVisible());

    page.command("tune", {"7250"});
    EXPECT_FALSE(page.next("done").isEmpty());
    // The tune was sent as 7250 and the box shows it with two decimals. The text is trimmed first,
    // so padding in the box does not matter.
    EXPECT_EQ(w.findChild<QLineEdit*>("txt_freqa")->text().trimmed(), "7250.00");

    QTest::mouseClick(takeBack, Qt::LeftButton);
    // Taking back leaves control with nobody. The page is told by a state message, and its next
    // tune is answered with "refused" while box A stays at 7250.00.
    EXPECT_FALSE(page.next("state", [](const QJsonObject& m) { return m.value("control") == "nobody"; }).isEmpty());
    EXPECT_FALSE(takeBack->isVisible());
    page.command("tune", {"6000"});
    EXPECT_FALSE(page.next("refused").isEmpty());
    EXPECT_EQ(w.findChild<QLineEdit*>("txt_freqa")->text().trimmed(), "7250.00");
}

TEST_F(WebControlTest, BeyondThisComputerWithoutAPasswordItIsRefusedAndTold) {
    app.ctx.settings.WebOn = true;
    app.ctx.settings.WebAddress = QStringLiteral("0.0.0.0:%1").arg(freePort());
    web.apply(app.ctx.settings);
    EXPECT_FALSE(web.serving());
    EXPECT_TRUE(web.statusText().startsWith("Web page: the web page listens beyond this computer")) << web.statusText().toStdString();
    app.ctx.settings.WebPasswordHash = webpass::hashPassword("bandscan");
    web.apply(app.ctx.settings);
    EXPECT_TRUE(web.serving());
    EXPECT_TRUE(web.statusText().contains("Warning: the web page listens beyond this computer")) << web.statusText().toStdString();
}

}  // namespace
