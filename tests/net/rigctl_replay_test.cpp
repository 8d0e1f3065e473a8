// Conversations that real clients hold with a rigctld, kept as data files
// under tests/net/replay/ and replayed against the server over a loopback
// socket, the simulated receiver in process. A file is what one client
// sends and what it must read back:
//
//   # a comment
//   > F    9410000        a request line, as sent (blanks kept)
//   < RPRT 0              a reply line, exactly
//   <~ -?[0-9]+           a reply line matching the pattern
//   <... done             reply lines up to and with this one (\dump_state)
//
// A request followed by no reply line must get none: the next request's
// reply then comes first.
#include "link/receiver.h"
#include "net/rigctl_server.h"
#include "sim/inprocess_channel.h"
#include "support/qstring_print.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kWaitMs = 5000;  // an upper bound only

struct Exchange {
    int lineNumber = 0;
    QByteArray request;
    struct Expect {
        enum Kind { Exact, Pattern, UpTo } kind;
        QByteArray text;
    };
    std::vector<Expect> replies;
};

std::vector<Exchange> readConversation(const QString& path) {
    std::vector<Exchange> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return out;
    int n = 0;
    for (QByteArray line : f.readAll().split('\n')) {
        ++n;
        if (line.endsWith('\r')) line.chop(1);
        if (line.startsWith("> ")) {
            out.push_back(Exchange{n, line.mid(2), {}});
        } else if (line.startsWith("<~ ") && !out.empty()) {
            out.back().replies.push_back({Exchange::Expect::Pattern, line.mid(3)});
        } else if (line.startsWith("<... ") && !out.empty()) {
            out.back().replies.push_back({Exchange::Expect::UpTo, line.mid(5)});
        } else if ((line.startsWith("< ") || line == "<") && !out.empty()) {
            out.back().replies.push_back({Exchange::Expect::Exact, line.mid(2)});
        }
    }
    return out;
}

QStringList conversations() {
    const QDir dir(QStringLiteral(LUMIVALE_REPLAY_DIR));
    return dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
}

struct Replay : ::testing::TestWithParam<QString> {
    InProcessChannel channel;
    ReceiverLink link{&channel};
    FrontPanel panel;
    Receiver rx{link, panel};
    rigctl::RigServer server{rx};
    QByteArray unread;  // what arrived beyond the replies taken so far

    Replay() {
        link.setTimeoutMs(300);
        // Satellite programs start and stop a recording with AOS and LOS.
        server.setRecordingControl({[] { return int(rigctl::Ok); }, [] { return int(rigctl::Ok); }});
        rigctl::ListenAddress at;
        at.port = 0;
        QString error;
        EXPECT_TRUE(server.listen(at, &error)) << error.toStdString();
    }

    // The next reply line, or nothing once the wait is over.
    std::optional<QByteArray> nextLine(QTcpSocket& s) {
        // A wait that ends without a line leaves nothing to return.
        [[maybe_unused]] const bool ended = QTest::qWaitFor(
            [&] {
                unread += s.readAll();
                return unread.contains('\n') || s.state() != QAbstractSocket::ConnectedState;
            },
            kWaitMs);
        unread += s.readAll();
        const qsizetype nl = unread.indexOf('\n');
        if (nl < 0) return std::nullopt;
        QByteArray line = unread.left(nl);
        unread.remove(0, nl + 1);
        return line;
    }
};

TEST_P(Replay, TheServerAnswersAsTheClientExpects) {
    const std::vector<Exchange> talk = readConversation(QStringLiteral(LUMIVALE_REPLAY_DIR "/") + GetParam());
    ASSERT_FALSE(talk.empty()) << "no request in " << GetParam().toStdString();
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(s.waitForConnected(kWaitMs));
    for (const Exchange& e : talk) {
        SCOPED_TRACE(GetParam().toStdString() + ":" + std::to_string(e.lineNumber) + ": " + e.request.toStdString());
        s.write(e.request + '\n');
        for (const Exchange::Expect& want : e.replies) {
            for (;;) {
                const std::optional<QByteArray> got = nextLine(s);
                ASSERT_TRUE(got.has_value()) << "no reply line; expected " << want.text.toStdString();
                if (want.kind == Exchange::Expect::UpTo) {
                    if (*got == want.text) break;
                    continue;
                }
                if (want.kind == Exchange::Expect::Exact) {
                    EXPECT_EQ(*got, want.text);
                } else {
                    const QRegularExpression p(QStringLiteral("^(?:%1)$").arg(QString::fromLatin1(want.text)));
                    EXPECT_TRUE(p.match(QString::fromLatin1(*got)).hasMatch())
                        << got->toStdString() << " does not match " << want.text.toStdString();
                }
                break;
            }
        }
    }
    // Nothing more than was expected.
    s.write("\\chk_vfo\n");
    EXPECT_EQ(nextLine(s).value_or("(closed)"), talk.back().request == "q" ? "(closed)" : "0");
}

INSTANTIATE_TEST_SUITE_P(Clients, Replay, ::testing::ValuesIn(conversations()),
                         [](const ::testing::TestParamInfo<QString>& info) {
                             return info.param.section(u'.', 0, 0).replace(u'-', u'_').toStdString();
                         });

}  // namespace
