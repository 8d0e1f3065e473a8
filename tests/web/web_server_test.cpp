// The web server over real loopback sockets with the simulated receiver in
// process: the page's commands as whole receiver actions through the gate,
// one controller at a time, passwords, the door's refusals, and the audio.
#include "link/receiver.h"
#include "link/receiver_gate.h"
#include "sim/inprocess_channel.h"
#include "support/hex.h"
#include "web/front_door.h"
#include "web/web_password.h"
#include "web/web_server.h"
#include "web_page_client.h"

#include <QBuffer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <cmath>

using webtest::kWaitMs;
using webtest::PageClient;

namespace {

struct WebServerTest : ::testing::Test {
    InProcessChannel channel;
    ReceiverLink link{&channel};
    FrontPanel panel;
    Receiver rx{link, panel};
    web::WebServer server{rx};

    void serve(const QString& password = QString(), const QHostAddress& at = QHostAddress(QHostAddress::LocalHost)) {
        web::WebSetup setup;
        setup.at.address = at;
        setup.at.port = 0;
        if (!password.isEmpty()) setup.passwordHash = webpass::hashPassword(password);
        QString error;
        ASSERT_TRUE(server.listen(setup, &error)) << error.toStdString();
    }
    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.port()); }
    std::unique_ptr<PageClient> page() {
        auto p = std::make_unique<PageClient>(origin());
        EXPECT_TRUE(p->open(server.port()));
        EXPECT_FALSE(p->next("hello").isEmpty());
        return p;
    }
    // The bytes the desktop sends for a tune of box A to kHz, from a
    // receiver of its own.
    static QByteArray tuneBytes(double kHz) {
        InProcessChannel ch;
        ReceiverLink l{&ch};
        FrontPanel p;
        Receiver r{l, p};
        r.TuneTo(kHz);
        r.ReadFrequency();
        return ch.sent();
    }
};

TEST_F(WebServerTest, ATuneRunsOnlyForTheControllerAsTheDesktopsWholeTune) {
    link.setTimeoutMs(300);
    serve();
    auto a = page();
    auto b = page();
    EXPECT_EQ(a->next("state").value("control").toString(), "nobody");

    // Nobody may tune before taking control.
    a->command("tune", {"7250"});
    EXPECT_TRUE(a->next("refused").value("why").toString().contains("Take control"));

    a->send(QJsonObject{{"type", "take"}});
    EXPECT_FALSE(a->next("state", [](const QJsonObject& m) { return m.value("control") == "you"; }).isEmpty());
    EXPECT_FALSE(b->next("state", [](const QJsonObject& m) { return m.value("control") == "other"; }).isEmpty());
    EXPECT_TRUE(server.pageHoldsControl());

    // The second listener can neither take it nor tune.
    b->send(QJsonObject{{"type", "take"}});
    EXPECT_EQ(b->next("denied").value("what").toString(), "control");
    b->command("tune", {"6000"});
    EXPECT_FALSE(b->next("refused").isEmpty());

    channel.clearSent();
    a->command("tune", {"7250"});
    EXPECT_FALSE(a->next("done").isEmpty());
    const QByteArray want = tuneBytes(7250);
    EXPECT_TRUE(channel.sent().contains(want)) << testhex::text(channel.sent()).toStdString() << "\nwanted "
                                               << testhex::text(want).toStdString();
    EXPECT_FALSE(channel.sent().contains(tuneBytes(6000)));
    EXPECT_EQ(panel.text(PanelControl::FreqA).trimmed(), "7250.00");
    // Both pages follow.
    auto tuned = [](const QJsonObject& m) { return m.value("panel").toObject().value("freq_a").toDouble() == 7250.0; };
    EXPECT_FALSE(b->next("state", tuned).isEmpty());

    // A word the table refuses never reaches the receiver.
    channel.clearSent();
    a->command("tune", {"40000"});
    EXPECT_TRUE(a->next("refused").value("why").toString().contains("32016"));
    a->command("power-off", {});
    EXPECT_FALSE(a->next("refused").isEmpty());
    EXPECT_FALSE(channel.sent().contains(char(0x50)));  // no tune bytes went out: only S-meter reads

    // Given back, the other can take it.
    a->send(QJsonObject{{"type", "release"}});
    EXPECT_FALSE(b->next("state", [](const QJsonObject& m) { return m.value("control") == "nobody"; }).isEmpty());
    b->send(QJsonObject{{"type", "take"}});
    EXPECT_FALSE(b->next("state", [](const QJsonObject& m) { return m.value("control") == "you"; }).isEmpty());

    // The desktop takes it back at once; the page's tune is then refused.
    server.takeControlBack();
    const QJsonObject back = b->next("state", [](const QJsonObject& m) { return m.value("control") == "nobody"; });
    EXPECT_TRUE(back.value("note").toString().contains("took control back"));
    b->command("tune", {"6000"});
    EXPECT_FALSE(b->next("refused").isEmpty());
}

TEST_F(WebServerTest, ThePageFollowsTheDesktopAndReadsTheSMeterThroughTheGate) {
    serve();
    auto p = page();
    panel.setText(PanelControl::FreqA, QStringLiteral(" 5975.00"));
    panel.setText(PanelControl::Md, QStringLiteral("USB"));
    const QJsonObject s = p->next("state", [](const QJsonObject& m) {
        return m.value("panel").toObject().value("freq_a").toDouble() == 5975.0;
    });
    ASSERT_FALSE(s.isEmpty());
    EXPECT_EQ(s.value("texts").toObject().value("lbl_md").toString(), "USB");

    const QJsonObject meter = p->next("smeter");
    ASSERT_FALSE(meter.isEmpty());
    EXPECT_TRUE(meter.value("s").isDouble());

    // While another action holds the receiver, the readings asked wait as
    // one: each tick joins the one already waiting.
    {
        ReceiverGate::Hold hold(link.gate(), QStringLiteral("Fetch"));
        QTest::qWait(3 * web::WebServer::SMeterMs);
        EXPECT_EQ(link.gate().waitingCount(), 1);
    }
    const size_t before = p->messages.size();
    EXPECT_FALSE(p->next("smeter").isEmpty());
    EXPECT_GT(p->messages.size(), before);
}

TEST_F(WebServerTest, APasswordIsAskedForControlAndThreeWrongOnesEndTheConnection) {
    serve(QStringLiteral("bandscan"));
    auto p = page();
    EXPECT_TRUE(p->messages.front().value("controlPassword").toBool());
    EXPECT_FALSE(p->messages.front().value("login").toBool());  // on 127.0.0.1 it listens freely
    p->send(QJsonObject{{"type", "take"}, {"password", "bandscam"}});
    EXPECT_EQ(p->next("denied").value("why").toString(), "Wrong password.");
    EXPECT_FALSE(server.pageHoldsControl());
    p->send(QJsonObject{{"type", "take"}, {"password", "bandscan"}});
    EXPECT_FALSE(p->next("state", [](const QJsonObject& m) { return m.value("control") == "you"; }).isEmpty());

    auto q = page();
    for (int i = 0; i < 3; ++i) q->send(QJsonObject{{"type", "take"}, {"password", "guess"}});
    EXPECT_TRUE(q->closed());
}

TEST_F(WebServerTest, BeyondLoopbackItNeedsAPasswordAndAsksItBeforeAnything) {
    web::WebSetup open;
    open.at.address = QHostAddress::AnyIPv4;
    open.at.port = 0;
    QString error;
    EXPECT_FALSE(server.listen(open, &error));
    EXPECT_TRUE(error.contains("password")) << error.toStdString();
    EXPECT_FALSE(server.isListening());

    serve(QStringLiteral("bandscan"), QHostAddress::AnyIPv4);
    EXPECT_TRUE(server.warningText().contains("beyond this computer"));
    // The page is reached from a name that is not this computer's, so the
    // Host is not checked; the Origin still is.
    auto p = std::make_unique<PageClient>(origin());
    ASSERT_TRUE(p->open(server.port()));
    EXPECT_TRUE(p->next("hello").value("login").toBool());
    p->send(QJsonObject{{"type", "take"}, {"password", "bandscan"}});
    EXPECT_EQ(p->next("denied").value("what").toString(), "login");
    p->send(QJsonObject{{"type", "login"}, {"password", "nope"}});
    EXPECT_EQ(p->next("denied").value("why").toString(), "Wrong password.");
    for (const QJsonObject& m : p->messages) EXPECT_NE(m.value("type").toString(), "state");
    p->send(QJsonObject{{"type", "login"}, {"password", "bandscan"}});
    EXPECT_FALSE(p->next("state").isEmpty());
}

TEST_F(WebServerTest, TheDoorRefusesForeignPagesAndOversizedRequests) {
    serve();
    PageClient foreign(QStringLiteral("http://evil.example"));
    EXPECT_FALSE(foreign.open(server.port()));
    EXPECT_EQ(server.listenerCount(), 0);
    EXPECT_GE(server.refusedAtDoor(), 1);

    QTcpSocket raw;
    raw.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(raw.waitForConnected(kWaitMs));
    QByteArray request = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (int i = 0; i < 100; ++i) request += "X-" + QByteArray::number(i) + ": 1\r\n";
    raw.write(request + "\r\n");
    QByteArray answer;
    EXPECT_TRUE(QTest::qWaitFor([&] { answer += raw.readAll(); return raw.state() == QAbstractSocket::UnconnectedState; }, kWaitMs));
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 431")) << answer.toStdString();

    // The page itself, with its policy.
    QTcpSocket get;
    get.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(get.waitForConnected(kWaitMs));
    get.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray page;
    EXPECT_TRUE(QTest::qWaitFor([&] { page += get.readAll(); return get.state() == QAbstractSocket::UnconnectedState; }, kWaitMs));
    EXPECT_TRUE(page.startsWith("HTTP/1.1 200")) << page.left(200).toStdString();
    EXPECT_TRUE(page.contains("Content-Security-Policy: default-src 'self';"));
    EXPECT_TRUE(page.contains("id=\"freq\""));
}

TEST(FrontDoor, AConnectionThatSaysNothingIsClosed) {
    web::FrontDoor door;
    door.setIdleMs(100);
    ASSERT_TRUE(door.listen(QHostAddress::LocalHost, 0));
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, door.serverPort());
    ASSERT_TRUE(s.waitForConnected(kWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.state() == QAbstractSocket::UnconnectedState; }, kWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return door.openConnections() == 0; }, kWaitMs));
}

TEST_F(WebServerTest, ListenersPastThirtyTwoAreTurnedAway) {
    serve();
    std::vector<std::unique_ptr<PageClient>> pages;
    for (int i = 0; i < web::WebServer::MaxListeners; ++i) pages.push_back(page());
    EXPECT_EQ(server.listenerCount(), web::WebServer::MaxListeners);
    PageClient extra(origin());
    extra.open(server.port());
    EXPECT_FALSE(extra.next("full").isEmpty());
    EXPECT_TRUE(extra.closed());
    EXPECT_EQ(server.listenerCount(), web::WebServer::MaxListeners);
}

QByteArray toneBytes(double seconds) {
    QByteArray pcm;
    for (int i = 0; i < int(48000 * seconds); ++i) {
        const auto v = qint16(10000 * std::sin(2 * M_PI * 1000 * i / 48000.0));
        pcm.append(char(v & 0xff));
        pcm.append(char((v >> 8) & 0xff));
    }
    return pcm;
}

TEST_F(WebServerTest, AudioGoesToThoseWhoAskAndASlowListenerIsDropped) {
    serve();
    QBuffer input;
    input.open(QIODevice::ReadWrite);
    QString error;
    ASSERT_TRUE(server.setAudioSource(&input, 48000, 1, &error)) << error.toStdString();
    auto listening = page();
    auto quiet = page();
    EXPECT_EQ(listening->messages.front().value("audio").toObject().value("codec").toString(), "opus");
    listening->send(QJsonObject{{"type", "audio"}, {"on", true}});
    listening->next("state");
    QTest::qWait(50);  // the audio request is read before the audio comes
    const QByteArray second = toneBytes(1.0);
    input.buffer().append(second);
    emit input.readyRead();
    EXPECT_TRUE(QTest::qWaitFor([&] { return listening->binaries == 50; }, kWaitMs)) << listening->binaries;
    EXPECT_EQ(quiet->binaries, 0);
    // 32 kbit/s: 4 kB a second.
    EXPECT_NEAR(double(listening->binaryBytes), 4000.0, 100.0);

    // A listener that reads nothing: its audio piles up until it is cut off.
    QTcpSocket stuck;
    stuck.setReadBufferSize(1);
    stuck.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(stuck.waitForConnected(kWaitMs));
    stuck.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
    stuck.write("GET /ws HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(server.port()) + "\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
                "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nOrigin: " +
                origin().toLatin1() + "\r\n\r\n");
    const QByteArray frame = R"({"type":"audio","on":true})";
    QByteArray masked;
    masked.append(char(0x81));
    masked.append(char(0x80 | frame.size()));
    masked.append(QByteArray(4, '\0'));  // a zero mask leaves the text as it is
    masked.append(frame);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.listenerCount() == 3; }, kWaitMs));
    stuck.write(masked);
    QTest::qWait(100);
    // Audio faster than real time, a second of it at a time: the listener
    // who reads keeps up, the one who does not fills the socket's buffers
    // and then the server's limit.
    for (int i = 0; i < 600 && server.listenerCount() == 3; ++i) {
        input.buffer().append(second);
        emit input.readyRead();
        QTest::qWait(5);
    }
    EXPECT_EQ(server.listenerCount(), 2);
    EXPECT_EQ(listening->socket().state(), QAbstractSocket::ConnectedState);
}

}  // namespace
