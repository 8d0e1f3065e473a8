// The web page's rules on plain values: the request heads the door lets
// through, passwords, who controls, the page's messages, and the Opus
// audio made from a QBuffer.
#include "link/command_table.h"
#include "web/icecast_feed.h"
#include "web/opus_stream.h"
#include "web/request_head.h"
#include "web/web_password.h"
#include "web/web_protocol.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <opus.h>

#include <cmath>
#include <vector>

using namespace web;

namespace {

QByteArray head(const QByteArray& requestLine, const QList<QByteArray>& headers) {
    QByteArray h = requestLine + "\r\n";
    for (const QByteArray& line : headers) h += line + "\r\n";
    return h + "\r\n";
}

const QByteArray Host = "Host: 127.0.0.1:8073";
const QList<QByteArray> Upgrade{Host, "Connection: Upgrade", "Upgrade: websocket", "Sec-WebSocket-Version: 13",
                                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ=="};

TEST(RequestHead, TheDoorPassesPageRequestsAndRefusesTheRest) {
    QList<QByteArray> manyHeaders{Host};
    for (int i = 0; i < 60; ++i) manyHeaders << "X-Filler-" + QByteArray::number(i) + ": 1";
    struct Case {
        const char* what;
        QByteArray bytes;
        HeadVerdict::Kind kind;
        int status;
    } cases[] = {
        {"a page request", head("GET / HTTP/1.1", {Host, "Accept: */*"}), HeadVerdict::Pass, 0},
        {"HEAD", head("HEAD /app.js HTTP/1.1", {Host}), HeadVerdict::Pass, 0},
        {"half a head", "GET / HTTP/1.1\r\nHost: 127.0.0.1", HeadVerdict::NeedMore, 0},
        {"POST", head("POST / HTTP/1.1", {Host, "Content-Length: 0"}), HeadVerdict::Refuse, 405},
        {"a body", head("GET / HTTP/1.1", {Host, "Content-Length: 12"}), HeadVerdict::Refuse, 413},
        {"a chunked body", head("GET / HTTP/1.1", {Host, "Transfer-Encoding: chunked"}), HeadVerdict::Refuse, 413},
        {"too many headers", head("GET / HTTP/1.1", manyHeaders), HeadVerdict::Refuse, 431},
        {"too many headers, unfinished", head("GET / HTTP/1.1", manyHeaders).chopped(2), HeadVerdict::Refuse, 431},
        {"an endless head", "GET / HTTP/1.1\r\nX: " + QByteArray(9000, 'a'), HeadVerdict::Refuse, 431},
        {"no Host", head("GET / HTTP/1.1", {"Accept: */*"}), HeadVerdict::Refuse, 400},
        {"two Hosts", head("GET / HTTP/1.1", {Host, Host}), HeadVerdict::Refuse, 400},
        {"not HTTP", "HELLO\r\n\r\n", HeadVerdict::Refuse, 400},
        {"a foreign Host on loopback", head("GET / HTTP/1.1", {"Host: rebound.example:8073"}), HeadVerdict::Refuse, 403},
        {"localhost", head("GET / HTTP/1.1", {"Host: localhost:8073"}), HeadVerdict::Pass, 0},
        {"[::1]", head("GET / HTTP/1.1", {"Host: [::1]:8073"}), HeadVerdict::Pass, 0},
        {"the page's WebSocket", head("GET /ws HTTP/1.1", Upgrade + QList<QByteArray>{"Origin: http://127.0.0.1:8073"}),
         HeadVerdict::Upgrade, 0},
        {"a WebSocket from another origin",
         head("GET /ws HTTP/1.1", Upgrade + QList<QByteArray>{"Origin: http://evil.example"}), HeadVerdict::Refuse, 403},
        {"a WebSocket from another port",
         head("GET /ws HTTP/1.1", Upgrade + QList<QByteArray>{"Origin: http://127.0.0.1:9999"}), HeadVerdict::Refuse, 403},
        {"a WebSocket from https on an http server",
         head("GET /ws HTTP/1.1", Upgrade + QList<QByteArray>{"Origin: https://127.0.0.1:8073"}), HeadVerdict::Refuse, 403},
        {"a WebSocket without an Origin", head("GET /ws HTTP/1.1", Upgrade), HeadVerdict::Refuse, 403},
        {"an upgrade to something else",
         head("GET / HTTP/1.1", {Host, "Connection: Upgrade", "Upgrade: h2c"}), HeadVerdict::Refuse, 400},
    };
    for (const Case& c : cases) {
        const HeadVerdict v = checkHead(c.bytes, HeadRules{});
        EXPECT_EQ(v.kind, c.kind) << c.what;
        EXPECT_EQ(v.status, c.status) << c.what;
    }
}

TEST(RequestHead, BeyondLoopbackAnyHostPassesButTheOriginStillCounts) {
    HeadRules rules;
    rules.loopbackOnly = false;
    rules.tls = true;
    const QList<QByteArray> up{"Host: radio.example:8073", "Connection: keep-alive, Upgrade", "Upgrade: websocket"};
    EXPECT_EQ(checkHead(head("GET / HTTP/1.1", {"Host: radio.example:8073"}), rules).kind, HeadVerdict::Pass);
    EXPECT_EQ(checkHead(head("GET /ws HTTP/1.1", up + QList<QByteArray>{"Origin: https://radio.example:8073"}), rules).kind,
              HeadVerdict::Upgrade);
    EXPECT_EQ(checkHead(head("GET /ws HTTP/1.1", up + QList<QByteArray>{"Origin: http://radio.example:8073"}), rules).kind,
              HeadVerdict::Refuse);
    EXPECT_TRUE(sameOrigin("https://radio.example", "radio.example:443", true));
    EXPECT_FALSE(sameOrigin("https://radio.example.evil", "radio.example", true));
    EXPECT_FALSE(sameOrigin("null", "radio.example", false));
}

TEST(WebPassword, OnlyTheHashIsKeptAndOnlyThePasswordMatchesIt) {
    const QString a = webpass::hashPassword(QStringLiteral("Kurzwelle 49m"));
    const QString b = webpass::hashPassword(QStringLiteral("Kurzwelle 49m"));
    EXPECT_TRUE(a.startsWith(QStringLiteral("pbkdf2-sha256$")));
    EXPECT_FALSE(a.contains(QStringLiteral("Kurzwelle")));
    EXPECT_NE(a, b);  // a fresh salt each time
    EXPECT_TRUE(webpass::isPasswordHash(a));
    EXPECT_TRUE(webpass::verifyPassword(QStringLiteral("Kurzwelle 49m"), a));
    EXPECT_TRUE(webpass::verifyPassword(QStringLiteral("Kurzwelle 49m"), b));
    for (const QString& wrong : {QStringLiteral("kurzwelle 49m"), QStringLiteral("Kurzwelle 49m "), QString()})
        EXPECT_FALSE(webpass::verifyPassword(wrong, a)) << wrong.toStdString();
    // Texts that are no hash never match, whatever is given.
    QString tampered = a;
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == u'A' ? u'B' : u'A';
    for (const QString& stored : {QString(), QStringLiteral("Kurzwelle 49m"), QStringLiteral("pbkdf2-sha256$1$AAAA$AAAA"),
                                  QStringLiteral("pbkdf2-sha256$999999999$c2FsdHNhbHQ=$") + a.section(u'$', 3), tampered}) {
        EXPECT_FALSE(webpass::verifyPassword(QStringLiteral("Kurzwelle 49m"), stored)) << stored.toStdString();
    }
}

TEST(WebPassword, APasswordFileGivesItsFirstLine) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pw"));
    QString pw, error;
    EXPECT_FALSE(webpass::readPasswordFile(path, &pw, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("does not exist")));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\r\nsecond\n");
    f.close();
    EXPECT_FALSE(webpass::readPasswordFile(path, &pw, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("no password")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("s3cret w\xc3\xb6rd\r\nsecond\n");
    f.close();
    ASSERT_TRUE(webpass::readPasswordFile(path, &pw, &error));
    EXPECT_EQ(pw, QStringLiteral("s3cret w\u00f6rd"));
    EXPECT_FALSE(webpass::readPasswordFile(dir.path(), &pw, &error));
}

TEST(ControlDesk, OneControllerUntilTheyGiveItBackOrTheDesktopTakesIt) {
    ControlDesk desk;
    EXPECT_EQ(desk.seenBy(1), "nobody");
    EXPECT_TRUE(desk.take(1));
    EXPECT_TRUE(desk.controls(1));
    EXPECT_EQ(desk.seenBy(1), "you");
    EXPECT_EQ(desk.seenBy(2), "other");
    EXPECT_FALSE(desk.take(2));  // held: the other listener cannot grab it
    EXPECT_TRUE(desk.controls(1));
    EXPECT_FALSE(desk.release(2));
    EXPECT_TRUE(desk.release(1));
    EXPECT_TRUE(desk.take(2));
    desk.leave(2);  // the page closed
    EXPECT_EQ(desk.holder(), 0);
    EXPECT_TRUE(desk.take(3));
    EXPECT_TRUE(desk.takeBack());
    EXPECT_FALSE(desk.controls(3));
    EXPECT_FALSE(desk.takeBack());
    EXPECT_FALSE(desk.take(0));
}

TEST(PageMessages, ReadAndCheckedAgainstTheReceiverTable) {
    QString why;
    auto m = parsePageMessage(R"({"type":"command","name":"tune","args":["9410"]})", &why);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->type, PageMessage::Command);
    EXPECT_EQ(m->command, "tune");
    EXPECT_EQ(m->args, QStringList{"9410"});
    m = parsePageMessage(R"({"type":"take","password":"x"})", &why);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->type, PageMessage::Take);
    EXPECT_EQ(m->password, "x");
    for (const char* bad : {"", "[]", "{\"type\":\"shell\"}", "{\"type\":\"command\",\"name\":\"tune\",\"args\":\"9410\"}",
                            "{\"type\":\"command\",\"name\":\"tune\",\"args\":[{}]}", "not json"})
        EXPECT_FALSE(parsePageMessage(bad, &why)) << bad;

    commands::CommandTable table;
    commands::addReceiverCommands(table);
    EXPECT_EQ(checkPageCommand(table, "tune", {"9410"}), "");
    EXPECT_EQ(checkPageCommand(table, "mode", {"7"}), "");
    EXPECT_EQ(checkPageCommand(table, "volume", {"80"}), "");
    EXPECT_NE(checkPageCommand(table, "tune", {"5"}), "");       // below the receiver's range
    EXPECT_NE(checkPageCommand(table, "tune", {"9410", "1"}), "");
    EXPECT_NE(checkPageCommand(table, "mode", {"8"}), "");
    // Power and reset stay with the desktop and the command line.
    EXPECT_NE(checkPageCommand(table, "power-off", {}), "");
    EXPECT_NE(checkPageCommand(table, "reset", {}), "");
}

TEST(IcecastUrl, TheSourcePasswordIsTakenButNeverShown) {
    web::IcecastTarget t;
    QString error;
    ASSERT_TRUE(web::parseIcecastUrl("http://source:s3cr%40t@radio.example:8010/ar7030.opus", &t, &error));
    EXPECT_EQ(t.host, "radio.example");
    EXPECT_EQ(t.port, 8010);
    EXPECT_EQ(t.user, "source");
    EXPECT_EQ(t.password, "s3cr@t");
    EXPECT_EQ(t.mount, "/ar7030.opus");
    EXPECT_EQ(t.shownUrl(), "http://source@radio.example:8010/ar7030.opus");
    ASSERT_TRUE(web::parseIcecastUrl("http://:pw@127.0.0.1/live", &t, &error));
    EXPECT_EQ(t.port, 8000);
    EXPECT_EQ(t.user, "source");
    for (const char* bad : {"https://source:topsecret@host/m", "http://source@host:8000/m", "http://source:topsecret@host:8000/",
                            "http://source:topsecret@host:8000/m?x=1", "source:topsecret@host/m", ""}) {
        EXPECT_FALSE(web::parseIcecastUrl(bad, &t, &error)) << bad;
        EXPECT_FALSE(error.contains("topsecret")) << error.toStdString();
    }
}

// A tone as 16-bit little-endian PCM.
QByteArray tone(double hz, int rate, int channels, double seconds) {
    QByteArray pcm;
    const int n = int(rate * seconds);
    for (int i = 0; i < n; ++i) {
        const auto v = qint16(std::lround(12000 * std::sin(2 * M_PI * hz * i / rate)));
        for (int c = 0; c < channels; ++c) {
            pcm.append(char(v & 0xff));
            pcm.append(char((v >> 8) & 0xff));
        }
    }
    return pcm;
}

// The strongest frequency of decoded audio, by counting zero crossings.
double crossingsHz(const std::vector<opus_int16>& pcm, int rate) {
    int crossings = 0;
    for (size_t i = 1; i < pcm.size(); ++i) crossings += (pcm[i - 1] < 0) != (pcm[i] < 0);
    return crossings / 2.0 / (double(pcm.size()) / rate);
}

TEST(OpusStream, AToneFromABufferComesOutAsTwentyMillisecondPacketsOfTheSameTone) {
    struct Case {
        int rate;
        int channels;
    } cases[] = {{48000, 1}, {48000, 2}, {44100, 2}, {16000, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels");
        OpusStream stream(c.rate, c.channels);
        ASSERT_TRUE(stream.ok()) << stream.error().toStdString();
        std::vector<QByteArray> packets;
        QObject::connect(&stream, &OpusStream::packet, [&](const QByteArray& p) { packets.push_back(p); });
        QByteArray pcm = tone(1000, c.rate, c.channels, 1.0);
        QBuffer buffer(&pcm);
        buffer.open(QIODevice::ReadOnly);
        stream.attach(&buffer);
        // One second is 50 packets (the resampled rate may leave the last
        // few samples short of a frame).
        EXPECT_GE(packets.size(), 49u);
        EXPECT_LE(packets.size(), 50u);
        for (const QByteArray& p : packets) EXPECT_LE(p.size(), 81);  // 32 kbit/s is 80 bytes a packet

        int err = 0;
        OpusDecoder* dec = opus_decoder_create(stream.codedRate(), 1, &err);
        ASSERT_EQ(err, OPUS_OK);
        std::vector<opus_int16> out;
        for (const QByteArray& p : packets) {
            opus_int16 frame[960];
            const int n = opus_decode(dec, reinterpret_cast<const unsigned char*>(p.constData()), int(p.size()), frame,
                                      960, 0);
            ASSERT_EQ(n, stream.frameSamples());
            out.insert(out.end(), frame, frame + n);
        }
        opus_decoder_destroy(dec);
        // Past the codec's start-up, the tone is the tone.
        out.erase(out.begin(), out.begin() + stream.codedRate() / 10);
        EXPECT_NEAR(crossingsHz(out, stream.codedRate()), 1000, 15);
    }
}

TEST(OpusStream, BytesSplitAnywhereMakeTheSamePackets) {
    const QByteArray pcm = tone(440, 48000, 2, 0.2);
    OpusStream whole(48000, 2), split(48000, 2);
    std::vector<QByteArray> a, b;
    QObject::connect(&whole, &OpusStream::packet, [&](const QByteArray& p) { a.push_back(p); });
    QObject::connect(&split, &OpusStream::packet, [&](const QByteArray& p) { b.push_back(p); });
    whole.feed(pcm);
    for (qsizetype at = 0; at < pcm.size(); at += 333) split.feed(pcm.mid(at, 333));  // odd sizes split samples
    EXPECT_EQ(a.size(), 10u);
    EXPECT_EQ(a, b);
    EXPECT_FALSE(OpusStream(5000, 1).ok());
}

}  // namespace
