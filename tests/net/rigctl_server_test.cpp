// The server over real loopback sockets, with the simulated receiver in
// process: each request one receiver action, whole, one after another, and
// a client that misbehaves loses only its own connection.
#include "link/receiver.h"
#include "link/receiver_gate.h"
#include "net/listen_address.h"
#include "net/rigctl_server.h"
#include "net/rigctl_wire.h"
#include "sim/inprocess_channel.h"
#include "support/hex.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int kWaitMs = 5000;  // an upper bound only; every wait ends on its condition

struct ServerTest : ::testing::Test {
    InProcessChannel channel;
    ReceiverLink link{&channel};
    FrontPanel panel;
    Receiver rx{link, panel};
    rigctl::RigServer server{rx};
    qint64 nowMs = 0;  // the shared reads' clock

    ServerTest() {
        server.sharedReads().setNow([this] { return nowMs; });
        link.setTimeoutMs(300);
        rigctl::ListenAddress at;
        at.port = 0;
        QString error;
        EXPECT_TRUE(server.listen(at, &error)) << error.toStdString();
    }
    // Every request's bytes went out as one action through the gate.
    void TearDown() override {
        EXPECT_EQ(link.bytesOutsideGate(), 0);
        EXPECT_EQ(link.bytesBesideHolder(), 0);
    }

    std::unique_ptr<QTcpSocket> connectClient() {
        auto s = std::make_unique<QTcpSocket>();
        s->connectToHost(QHostAddress::LocalHost, server.port());
        EXPECT_TRUE(s->waitForConnected(kWaitMs));
        return s;
    }

    // Waits until the client has `lines` whole reply lines, or closed.
    static QByteArray readLines(QTcpSocket& s, int lines) {
        QByteArray got;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                got += s.readAll();
                return got.count('\n') >= lines || s.state() != QAbstractSocket::ConnectedState;
            },
            kWaitMs))
            << "fewer than " << lines << " reply lines came";
        return got + s.readAll();
    }

    static QByteArray ask(QTcpSocket& s, const QByteArray& request, int lines) {
        s.write(request);
        return readLines(s, lines);
    }

    static bool closedByServer(QTcpSocket& s) {
        return QTest::qWaitFor([&] { return s.state() == QAbstractSocket::UnconnectedState; }, kWaitMs);
    }
};

TEST(ListenAddress, PortAloneIsLoopbackAndAddressesAreChecked) {
    struct Case {
        const char* text;
        bool ok;
        const char* address;
        int port;
    };
    const Case cases[] = {
        {"4532", true, "127.0.0.1", 4532},     {"0", true, "127.0.0.1", 0},
        {"0.0.0.0:4533", true, "0.0.0.0", 4533}, {"192.168.1.20:4532", true, "192.168.1.20", 4532},
        {"[::1]:4540", true, "::1", 4540},      {" 4532 ", true, "127.0.0.1", 4532},
        {"", false, "", 0},                     {"65536", false, "", 0},
        {"-1", false, "", 0},                   {"port", false, "", 0},
        {"localhost:4532", false, "", 0},       {"1.2.3.4.5:4532", false, "", 0},
        {"[::1]4532", false, "", 0},            {"127.0.0.1:", false, "", 0},
    };
    for (const Case& c : cases) {
        rigctl::ListenAddress at;
        QString error;
        EXPECT_EQ(rigctl::parseListenAddress(c.text, &at, &error), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_FALSE(error.isEmpty()) << c.text;
            continue;
        }
        EXPECT_EQ(at.address, QHostAddress(QString(c.address))) << c.text;
        EXPECT_EQ(at.port, c.port) << c.text;
    }
    EXPECT_EQ(rigctl::ListenAddress().address, QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(rigctl::ListenAddress().port, 4532);
}

TEST(ListenAddress, OnlyLoopbackIsKeptToThisComputer) {
    for (const char* near : {"127.0.0.1", "127.0.0.2", "::1"})
        EXPECT_EQ(rigctl::wideListenWarning(QHostAddress(QString(near)), 4532), "") << near;
    for (const char* wide : {"0.0.0.0", "::", "192.168.1.20", "fe80::1"}) {
        const QString w = rigctl::wideListenWarning(QHostAddress(QString(wide)), 4532);
        EXPECT_TRUE(w.contains("no login")) << wide << " " << w.toStdString();
        EXPECT_TRUE(w.contains(rigctl::listenAddressText(QHostAddress(QString(wide)), 4532))) << wide;
    }
}

TEST_F(ServerTest, ListensOnLoopbackAndAnswersAClientToTheEnd) {
    EXPECT_EQ(server.addressText(), QStringLiteral("127.0.0.1:%1").arg(server.port()));
    auto c = connectClient();
    EXPECT_EQ(ask(*c, "\\chk_vfo\n", 1), "0\n");
    c->write("\\dump_state\n");
    QByteArray state;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (state += c->readAll()).endsWith("done\n"); }, kWaitMs));
    // Several requests in one write are answered in order.
    EXPECT_EQ(ask(*c, "v\nf\r\n\nm\n", 4), "VFOA\n9410000\nAM\n5500\n");
    EXPECT_EQ(ask(*c, "F 7000000.000000\nf\n", 2), "RPRT 0\n7000000\n");
    // Several commands a line, each answered in its own form, in order.
    EXPECT_EQ(ask(*c, "fmv\n", 4), "7000000\nAM\n5500\nVFOA\n");
    EXPECT_EQ(ask(*c, "F 9420000 +f\n", 4), "RPRT 0\nget_freq:\nFrequency: 9420000\nRPRT 0\n");
    EXPECT_EQ(server.clientCount(), 1);
    EXPECT_EQ(ask(*c, "q\n", 1), "RPRT 0\n");
    EXPECT_TRUE(closedByServer(*c));
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.clientCount() == 0; }, kWaitMs));
}

TEST_F(ServerTest, HostileClientsCostOnlyTheirOwnConnection) {
    QSignalSpy counts(&server, &rigctl::RigServer::clientsChanged);
    auto good = connectClient();
    auto silent = connectClient();  // connects and never says a thing
    auto control = connectClient();
    auto longLine = connectClient();
    auto leaver = connectClient();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.clientCount() == 5; }, kWaitMs));

    // Control bytes: refused, and the connection goes on.
    EXPECT_EQ(ask(*control, QByteArray("f\0\x1b[2J\n", 7) + "\x04\x03\n", 2), "RPRT -1\nRPRT -1\n");
    EXPECT_EQ(ask(*control, "f\n", 1), "9410000\n");

    // A line over 1 KiB: refused, and that connection ends, even with no
    // newline ever coming.
    EXPECT_EQ(ask(*longLine, QByteArray(rigctl::MaxLineBytes + 1, 'f'), 1), "RPRT -1\n");
    EXPECT_TRUE(closedByServer(*longLine));

    // Gone in the middle of a request: the action still runs whole.
    channel.clearSent();
    leaver->write("m\n");
    leaver->flush();
    leaver->abort();
    EXPECT_EQ(ask(*good, "f\n", 1), "9410000\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.clientCount() == 3; }, kWaitMs));

    // The others are served as before.
    EXPECT_EQ(ask(*good, "m\n", 2), "AM\n5500\n");
    EXPECT_EQ(ask(*control, "v\n", 1), "VFOA\n");
    EXPECT_EQ(silent->state(), QAbstractSocket::ConnectedState);
    EXPECT_GE(counts.size(), 7);
}

TEST_F(ServerTest, SixteenClientsAtOnceEachGetTheirOwnAnswersAndWholeActions) {
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    for (int i = 0; i < 16; ++i) clients.push_back(connectClient());
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.clientCount() == 16; }, kWaitMs));
    // Half of them on VFO B: each connection keeps its own VFO.
    for (int i = 0; i < 16; i += 2) EXPECT_EQ(ask(*clients[i], "V VFOB\n", 1), "RPRT 0\n");
    guardReceiver(link, [this] { rx.ReadFilterBandwidths(); });  // so every m below is the same reads
    channel.clearSent();
    for (auto& c : clients) c->write("f\nm\n");
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(readLines(*clients[i], 3), i % 2 ? "9410000\nAM\n5500\n" : "6070000\nAM\n5500\n") << i;

    // The receiver saw whole actions, one after another, never one inside
    // another: each is a frequency read of VFO A or B, or a mode and
    // filter read; and the reads asked at the same time were shared, one
    // for each kind.
    QString bytes = testhex::text(channel.sent()) + ' ';
    int freqA = 0, freqB = 0, modes = 0;
    const QString readA = "50 31 4A 71 71 71 ", readB = "50 3A 41 71 71 71 ", readMode = "50 31 4D 71 50 33 44 71 ";
    while (!bytes.isEmpty()) {
        if (bytes.startsWith(readA)) ++freqA, bytes.remove(0, readA.size());
        else if (bytes.startsWith(readB)) ++freqB, bytes.remove(0, readB.size());
        else if (bytes.startsWith(readMode)) ++modes, bytes.remove(0, readMode.size());
        else break;
    }
    EXPECT_EQ(bytes, "");
    EXPECT_EQ(freqA, 1);
    EXPECT_EQ(freqB, 1);
    EXPECT_EQ(modes, 2);  // one for each VFO's clients
}

// A read serves whoever asks while it waits or runs and for a short while
// after it began; a write by anyone, or the end of that while, makes the
// next read read the receiver again, and its answer is the new value.
TEST_F(ServerTest, ReadsShareUntilAWriteOrTheirTimeIsUp) {
    auto a = connectClient();
    auto b = connectClient();
    const QString readA = "50 31 4A 71 71 71";
    auto reads = [&] {
        const int n = int(testhex::text(channel.sent()).count(readA));
        channel.clearSent();
        return n;
    };
    a->write("f\n");
    b->write("f\n");
    EXPECT_EQ(readLines(*a, 1), "9410000\n");
    EXPECT_EQ(readLines(*b, 1), "9410000\n");
    EXPECT_EQ(reads(), 1);  // asked together: one read
    nowMs += rigctl::SharedReads::ShareMs;
    EXPECT_EQ(ask(*a, "f\n", 1), "9410000\n");
    EXPECT_EQ(reads(), 0);  // within the while: the same read

    // A client's write, and a read asked while it runs: the set's own
    // read-back (it began after the tune) answers the read.
    channel.clearSent();
    b->write("F 7000000\n");
    b->flush();
    a->write("f\n");
    EXPECT_EQ(readLines(*b, 1), "RPRT 0\n");
    EXPECT_EQ(readLines(*a, 1), "7000000\n");
    EXPECT_TRUE(testhex::text(channel.sent()).startsWith("50 31 4A 32 68 33 6A 39 6F 21 2C")) << testhex::text(channel.sent()).toStdString();
    EXPECT_EQ(reads(), 1);  // the read-back only
    EXPECT_EQ(ask(*a, "f\n", 1), "7000000\n");
    EXPECT_EQ(reads(), 0);
    // The end of the while after it.
    nowMs += rigctl::SharedReads::ShareMs + 1;
    EXPECT_EQ(ask(*a, "f\n", 1), "7000000\n");
    EXPECT_EQ(reads(), 1);

    // The listener's own tune, through the gate as every window's is.
    guardReceiver(link, [&] { rx.TuneTo(6070); });
    channel.clearSent();
    EXPECT_EQ(ask(*a, "f\n", 1), "6070000\n");
    EXPECT_EQ(ask(*b, "f\n", 1), "6070000\n");
    EXPECT_EQ(reads(), 1);

    // The end of the while.
    nowMs += rigctl::SharedReads::ShareMs + 1;
    EXPECT_EQ(ask(*b, "f\n", 1), "6070000\n");
    EXPECT_EQ(reads(), 1);
}

TEST_F(ServerTest, ASilentReceiverAnswersNotPoweredAndTheClientStays) {
    auto c = connectClient();
    channel.setSilent(true);
    EXPECT_EQ(ask(*c, "f\n", 1), "RPRT -20\n");
    channel.setSilent(false);
    EXPECT_EQ(ask(*c, "f\n", 1), "9410000\n");
}

// A request that arrives while another guarded action (the listener's
// click, a refresh) is under way waits for its end: its bytes never go out
// in the middle of the other's.
TEST_F(ServerTest, ARequestWaitsForTheActionUnderWay) {
    auto c = connectClient();
    QByteArray early;
    guardReceiver(link, [&] {
        c->write("f\n");
        c->flush();
        // The event queue runs inside the action, as ReadByte's wait does:
        // the request comes in meanwhile.
        QTest::qWait(100);
        rx.RefreshStatus();
        early = c->readAll();
    });
    EXPECT_EQ(early, "");
    EXPECT_TRUE(testhex::text(channel.sent()).startsWith("50 33 40 71 50 31 4A 71 71 71 50 3A 41 71 71 71 50 33 44"));
    channel.clearSent();
    EXPECT_EQ(readLines(*c, 1), "9410000\n");
    EXPECT_EQ(testhex::text(channel.sent()), "50 31 4A 71 71 71");
}

// During a long operation (a sweep, Fetch All) a request runs between two
// of its steps, whole, and its client has the answer before the
// operation ends.
TEST_F(ServerTest, ARequestRunsBetweenTheStepsOfALongOperation) {
    auto c = connectClient();
    QByteArray duringOperation;
    channel.clearSent();
    link.gate().run(gate::longOperation(QStringLiteral("Sweep")), [&] {
        for (int i = 0; i < 3; ++i) {
            link.gate().step([&] { rx.ReadVfoBFrequency(); });
            if (i == 0) {
                c->write("f\n");
                c->flush();
            }
            // The operation waits between its steps, serving the event
            // queue, as a sweep's settling delay does.
            EXPECT_TRUE(QTest::qWaitFor([&] { return (duringOperation += c->readAll()).endsWith("\n"); }, 1000));
        }
    });
    EXPECT_EQ(duringOperation, "9410000\n");
    // Step, the request, step, step: never one inside another.
    EXPECT_EQ(testhex::text(channel.sent()),
              "50 3A 41 71 71 71 50 31 4A 71 71 71 50 3A 41 71 71 71 50 3A 41 71 71 71");
}

TEST_F(ServerTest, CloseEndsEveryConnectionAndTheListening) {
    auto a = connectClient();
    auto b = connectClient();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.clientCount() == 2; }, kWaitMs));
    server.close();
    EXPECT_FALSE(server.isListening());
    EXPECT_EQ(server.clientCount(), 0);
    EXPECT_TRUE(closedByServer(*a));
    EXPECT_TRUE(closedByServer(*b));
}

}  // namespace

namespace {

// A client connected while the server runs its event loop, as it does for
// a crowd coming one after the other.
std::unique_ptr<QTcpSocket> connectServed(quint16 port) {
    auto s = std::make_unique<QTcpSocket>();
    s->connectToHost(QHostAddress::LocalHost, port);
    EXPECT_TRUE(QTest::qWaitFor([&] { return s->state() == QAbstractSocket::ConnectedState; }, kWaitMs));
    QCoreApplication::processEvents();
    return s;
}

// A crowd of clients that connect and never say a word: a client that
// polls, connected before them or after, is served throughout; the silent
// ones make room for it, oldest first.
TEST_F(ServerTest, ACrowdOfIdleClientsLocksNoOneOut) {
    auto early = connectClient();
    EXPECT_EQ(ask(*early, "f\n", 1), "9410000\n");
    std::vector<std::unique_ptr<QTcpSocket>> crowd;
    for (int i = 0; i < 100; ++i) crowd.push_back(connectServed(server.port()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.clientCount() == rigctl::RigServer::MaxClients; }, kWaitMs));
    EXPECT_EQ(server.clientCount(), rigctl::RigServer::MaxClients);
    auto late = connectServed(server.port());
    int answered = 0;
    for (int poll = 0; poll < 50; ++poll) {
        answered += ask(*early, "f\n", 1) == "9410000\n";
        answered += ask(*late, "f\n", 1) == "9410000\n";
    }
    EXPECT_EQ(answered, 100);
    // The first of the crowd made room first; the last of them are still in.
    EXPECT_TRUE(closedByServer(*crowd.front()));
    EXPECT_EQ(crowd.back()->state(), QAbstractSocket::ConnectedState);
}

// When every place is held by a client that speaks, a newcomer is told why
// and closed; once one has been quiet for the room time, it gives way; and
// one quiet for the idle limit is closed by itself.
TEST_F(ServerTest, AFullServerTellsWhyAndIdleClientsGo) {
    server.setClock([this] { return nowMs; });
    server.setIdleLimits(2000, 30 * 1000);
    std::vector<std::unique_ptr<QTcpSocket>> busy;
    for (int i = 0; i < rigctl::RigServer::MaxClients; ++i) {
        busy.push_back(connectServed(server.port()));
        busy.back()->write("\\chk_vfo\n");
    }
    for (auto& c : busy) readLines(*c, 1);
    auto refused = connectServed(server.port());
    EXPECT_EQ(readLines(*refused, 1), rigctl::RigServer::fullText());
    EXPECT_TRUE(closedByServer(*refused));

    nowMs += 30 * 1000;  // all of them quiet for the room time; the first heard first
    auto newcomer = connectServed(server.port());
    EXPECT_EQ(ask(*newcomer, "f\n", 1), "9410000\n");
    EXPECT_TRUE(closedByServer(*busy.front()));

    // The idle limit (here 2 s on the real clock) closes a silent client.
    auto silent = connectServed(server.port());
    EXPECT_TRUE(closedByServer(*silent));
}

}  // namespace
