// The rigctld protocol core on strings: request lines in, reply bytes out,
// against the simulated receiver in process. What each reply must be is
// what Hamlib's NET rigctl client reads.
#include "link/receiver.h"
#include "net/rigctl_commands.h"
#include "net/rigctl_session.h"
#include "net/rigctl_wire.h"
#include "sim/inprocess_channel.h"
#include "support/hex.h"

#include <gtest/gtest.h>

namespace {

using rigctl::Request;

struct CoreTest : ::testing::Test {
    InProcessChannel channel;
    ReceiverLink link{&channel};
    FrontPanel panel;
    Receiver rx{link, panel};
    rigctl::Session session;
    CoreTest() { link.setTimeoutMs(200); }
    SimulatedReceiver& sim() { return channel.receiver(); }
    QByteArray ask(const QByteArray& line) { return session.answer(line, rx); }
    // The step of a line's only command, as the server begins it.
    rigctl::Step stepOf(const QByteArray& line, Receiver* at = nullptr) {
        session.feed(line + '\n');
        return session.next(at);
    }
    QString sent() {
        QString s = testhex::text(channel.sent());
        channel.clearSent();
        return s;
    }
};

// A request as a short text: its prefix ('+' or the separator), the
// command, its arguments in brackets; "!" for a line refused whole, "?"
// and the name for a name no rigctld knows.
QString describe(const Request& r) {
    if (r.kind == Request::Kind::Garbage) return "!";
    if (r.kind == Request::Kind::Unknown) return "?" + r.command;
    QString t = r.extended ? QString(QChar(r.separator == '\n' ? '+' : r.separator)) : QString();
    t += r.command;
    if (!r.args.isEmpty()) t += "[" + r.args.join(u',') + "]";
    return t;
}

TEST(RigctlWire, ALineSplitsIntoItsCommandsEachWithItsArgumentsAndForm) {
    struct Case {
        QByteArray line;
        QStringList requests;
    };
    const Case cases[] = {
        {"f", {"f"}},
        {"F 7000000.000000\r", {"F[7000000.000000]"}},
        {"  M\tUSB  2400 ", {"M[USB,2400]"}},
        {"\\dump_state", {"dump_state"}},
        {"\\get_vfo_info VFOA", {"get_vfo_info[VFOA]"}},
        {"+f", {"+f"}},
        {";m", {";m"}},
        {"|l AF", {"|l[AF]"}},
        {",\\get_powerstat", {",get_powerstat"}},
        // What loggers send: several commands a line, each in its own form.
        {"fmv", {"f", "m", "v"}},
        {"f m v", {"f", "m", "v"}},
        {"+f +m +v", {"+f", "+m", "+v"}},
        {"+f;m|v", {"+f", ";m", "|v"}},
        {"F 9420000 f", {"F[9420000]", "f"}},
        {"F9420000 f", {"F[9420000]", "f"}},
        {"M USB 2400 m", {"M[USB,2400]", "m"}},
        {"M USB", {"M[USB]"}},  // the end of the line ends its words
        {"\\get_freq \\get_mode", {"get_freq", "get_mode"}},
        {"v\\get_powerstat", {"v", "get_powerstat"}},
        {"l ? L ?", {"l[?]", "L[?]"}},
        // Commands this receiver lacks take their words too.
        {"J 100 f", {"J[100]", "f"}},
        {"X USB 2400 m", {"X[USB,2400]", "m"}},
        {"b CQ CQ de me", {"b[CQ CQ de me]"}},
        {"_ * 1", {"_", "*[1]"}},
        // A bad command answers for itself and the others still run; after
        // an unknown long name nothing can be told apart, so the line ends.
        {"fkm", {"f", "k", "m"}},
        {"f 9 m", {"f", "?9", "m"}},
        {"\\no_such_command 1 2", {"?no_such_command"}},
        {"+ f", {"!", "f"}},
        {"f \\ m", {"f", "!", "m"}},
        {"", {}},
        {" \t\r", {}},
        {"# a comment", {}},
        {"f # then a comment", {"f"}},
        {"+", {"!"}},
        {QByteArray("f\0", 2), {"!"}},
        {"f\x1b[2J", {"!"}},
        {"F 1\x7f", {"!"}},
        {"\xff\xfe", {"!"}},
    };
    for (const Case& c : cases) {
        QStringList got;
        for (const Request& r : rigctl::parseLine(c.line, rigctl::argCountOf)) got << describe(r);
        EXPECT_EQ(got, c.requests) << c.line.toStdString();
    }
}

TEST(RigctlWire, LinesAreTakenWholeAndHeldToTheLimit) {
    rigctl::LineSplitter s;
    s.feed("f\nF 70");
    EXPECT_EQ(s.takeLine().value(), "f");
    EXPECT_FALSE(s.takeLine().has_value());  // unfinished
    s.feed("00000\r\nm\n");
    EXPECT_EQ(s.takeLine().value(), "F 7000000\r");
    EXPECT_EQ(s.takeLine().value(), "m");
    EXPECT_FALSE(s.overflow());

    // A line of the limit is taken; one byte more ends it, finished or not.
    rigctl::LineSplitter atLimit;
    atLimit.feed(QByteArray(rigctl::MaxLineBytes, 'x') + '\n');
    EXPECT_FALSE(atLimit.overflow());
    EXPECT_EQ(atLimit.takeLine()->size(), rigctl::MaxLineBytes);
    for (const QByteArray& tail : {QByteArray("\n"), QByteArray()}) {
        rigctl::LineSplitter over;
        over.feed(QByteArray(rigctl::MaxLineBytes / 2, 'x'));
        over.feed(QByteArray(rigctl::MaxLineBytes / 2 + 1, 'x') + tail);
        EXPECT_TRUE(over.overflow());
        EXPECT_FALSE(over.takeLine().has_value());
    }
    // A long line after a good one: the good one was taken already.
    rigctl::LineSplitter later;
    later.feed("f\n" + QByteArray(rigctl::MaxLineBytes + 1, 'x'));
    EXPECT_TRUE(later.overflow());
}

// Hamlib's client on connect, then at exit, against the simulator's start
// state (9410 kHz AM on filter 3 of 5.5 kHz, VFO B 6070 kHz).
TEST_F(CoreTest, HandshakeAnswersAsTheClientReadsThem) {
    EXPECT_EQ(ask("\\chk_vfo"), "0\n");
    const QByteArray state = ask("\\dump_state");
    EXPECT_TRUE(state.startsWith("1\n2\n0\n10000.000000 32000000.000000 0x1082f -1 -1 0x3 0x1\n0 0 0 0 0 0 0\n"));
    EXPECT_TRUE(state.endsWith("targetable_vfo=0x3\nhas_set_vfo=1\nhas_get_vfo=1\nhas_set_freq=1\nhas_get_freq=1\n"
                               "has_set_conf=0\nhas_get_conf=0\nhas_power2mW=0\nhas_mW2power=0\ntimeout=1000\n"
                               "rig_model=2\nrigctld_version=lumivale\nagc_levels=0=OFF 2=FAST 5=MEDIUM 3=SLOW\ndone\n"))
        << state.toStdString();
    EXPECT_EQ(ask("v"), "VFOA\n");
    EXPECT_EQ(ask("f"), "9410000\n");
    EXPECT_EQ(ask("f"), "9410000\n");
    EXPECT_EQ(ask("s"), "0\nVFOA\n");
    EXPECT_EQ(ask("m"), "AM\n5500\n");
    EXPECT_EQ(ask("\\get_powerstat"), "1\n");
    const rigctl::Step quit = stepOf("q");
    EXPECT_EQ(quit.next, rigctl::Step::Next::ReplyAndClose);
    EXPECT_EQ(quit.reply, "RPRT 0\n");
}

// \dump_state reads the filters the first time; once they are known every
// connect's \dump_state is answered without waiting for the receiver.
TEST_F(CoreTest, DumpStateNeedsTheReceiverOnlyUntilTheFiltersAreKnown) {
    EXPECT_EQ(stepOf("\\dump_state", &rx).next, rigctl::Step::Next::RunThenReply);
    const QByteArray first = ask("\\dump_state");
    EXPECT_TRUE(sent().startsWith("51 38 45 71"));  // the bandwidths of page 1
    const rigctl::Step later = stepOf("\\dump_state", &rx);
    EXPECT_EQ(later.next, rigctl::Step::Next::Reply);
    EXPECT_EQ(later.reply, first);
    EXPECT_EQ(sent(), "");
}

TEST(RigctlDumpState, FiltersFollowTheReceiverAndEveryListEnds) {
    // Filters of 2.3, 3.3, 5.5, 7.0, 9.5 kHz, slot 6 empty: each group's
    // normal filter first (AM 6 kHz, SSB and data 2.4, CW 0.5, FM 12),
    // then every fitted filter for every mode.
    const QList<QByteArray> lines = rigctl::dumpStateText({2300, 3300, 5500, 7000, 9500, 0}).split('\n');
    ASSERT_GE(lines.size(), 40);
    const QList<QByteArray> wanted = {"0x1082f 1", "0 0", "0x10001 5500", "0x80c 2300", "0x2 2300", "0x20 9500",
                                      "0x1082f 2300", "0x1082f 3300", "0x1082f 5500", "0x1082f 7000",
                                      "0x1082f 9500", "0 0", "0", "0", "0", "0", "", "", "0x0", "0x0",
                                      "0x44020038", "0x20038", "0x0", "0x0", "vfo_ops=0x0"};
    EXPECT_EQ(lines.mid(6, wanted.size()), wanted);
    EXPECT_EQ(lines[4], "0 0 0 0 0 0 0");  // receive list ends
    EXPECT_EQ(lines[5], "0 0 0 0 0 0 0");  // empty transmit list
    EXPECT_EQ(lines.last(), "");
    EXPECT_EQ(lines[lines.size() - 2], "done");

    // No filter known: the filter list is its end line alone.
    const QList<QByteArray> none = rigctl::dumpStateText({0, 0, 0, 0, 0, 0}).split('\n');
    EXPECT_EQ(none[8], "0 0");
    EXPECT_EQ(none[9], "0");
}

TEST_F(CoreTest, GetsAnswerTheReceiversValues) {
    // Volume 43 reads (43 - 15) / 48; RF gain step 1 (0 dB) is 0.8 of the
    // range +10..-40 dB; medium AGC is Hamlib's 5.
    struct Case {
        QByteArray line, reply;
    };
    const Case cases[] = {
        {"l AF", "0.583333\n"},
        {"l RF", "0.800000\n"},
        {"l SQL", "0.000000\n"},
        {"l AGC", "5\n"},
        {"t", "0\n"},
        {"\\get_lock_mode", "0\n"},
        {"\\get_vfo_info VFOB", "6070000\nAM\n5500\n0\n0\n"},
        {"\\get_vfo_info", "9410000\nAM\n5500\n0\n0\n"},
        {"\\get_freq", "9410000\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(ask(c.line), c.reply) << c.line.toStdString();
}

TEST_F(CoreTest, SignalLevelsFollowTheMeter) {
    // 9410 kHz carries a strong station in the band model, 9995 kHz none.
    for (double kHz : {9410.0, 9995.0}) {
        rx.TuneTo(kHz);
        rx.panel().RfGainStep = rx.ReadRfGain();
        const int strength = ask("l STRENGTH").trimmed().toInt();
        const float s = rx.ReadSignalLevel();
        EXPECT_NEAR(strength, (s - 9) * 6, 6.0) << kHz;  // the band model fades between reads
        const int raw = ask("l RAWSTR").trimmed().toInt();
        EXPECT_GE(raw, 0);
        EXPECT_LE(raw, 255);
    }
    rx.TuneTo(9995);
    EXPECT_LT(ask("l STRENGTH").trimmed().toInt(), -30);  // noise: S3 or less
}

TEST_F(CoreTest, SetsChangeTheReceiverAndAnswerRprt0) {
    EXPECT_EQ(ask("F 7000000.000000"), "RPRT 0\n");
    // TuneTo(7000), then the read-back the panel's box shows.
    EXPECT_EQ(sent(), "50 31 4A 32 68 33 6A 39 6F 21 2C 50 31 4A 71 71 71");
    EXPECT_EQ(panel.text(PanelControl::FreqA), "7000.00");
    EXPECT_EQ(ask("f"), "7000000\n");
    EXPECT_EQ(ask("F 9650123"), "RPRT 0\n");
    EXPECT_EQ(ask("F 9650123.5"), "RPRT 0\n");
    EXPECT_EQ(ask("f"), "9650120\n");  // as the panel shows it: 9650.12 kHz

    // Passband 0: the mode's usual width, the nearest fitted filter.
    struct ModeCase {
        QByteArray line, reads;
    };
    const ModeCase modes[] = {
        {"M USB 0", "USB\n2300\n"},    {"M CW 0", "CW\n2300\n"},     {"M FM 0", "FM\n9500\n"},
        {"M AM 0", "AM\n5500\n"},      {"M SAM 3000", "SAM\n3300\n"}, {"M AMS -1", "SAM\n3300\n"},
        {"M PKTUSB 8000", "PKTUSB\n7000\n"}, {"M RTTY 2400", "PKTUSB\n2300\n"}, {"M LSB", "LSB\n2300\n"},
    };
    for (const ModeCase& c : modes) {
        EXPECT_EQ(ask(c.line), "RPRT 0\n") << c.line.toStdString();
        EXPECT_EQ(ask("m"), c.reads) << c.line.toStdString();
    }
    // The panel follows, as after a click in the mode grid.
    EXPECT_EQ(panel.text(PanelControl::Md), "LSB");

    // AF goes to the nearest volume row: " 99" is register 62, which reads
    // back as 47/48 (the panel shows 97).
    const QByteArray levels[][2] = {{"L AF 1", "0.979167\n"},  {"L AF 0", "0.000000\n"},
                                    {"L RF 1.0", "1.000000\n"}, {"L RF 0.2", "0.200000\n"},
                                    {"L SQL 1", "1.000000\n"},  {"L SQL 0", "0.000000\n"},
                                    {"L AGC 0", "0\n"},        {"L AGC 3", "3\n"},
                                    {"L AGC 2", "2\n"}};
    for (const auto& c : levels) {
        EXPECT_EQ(ask(c[0]), "RPRT 0\n") << c[0].toStdString();
        const QByteArray name = c[0].split(' ')[1];
        EXPECT_EQ(ask("l " + name), c[1]) << c[0].toStdString();
    }

    EXPECT_EQ(ask("\\set_powerstat 0"), "RPRT 0\n");
    EXPECT_EQ(ask("\\get_powerstat"), "0\n");
    EXPECT_EQ(ask("\\set_powerstat 1"), "RPRT 0\n");
    EXPECT_EQ(ask("\\get_powerstat"), "1\n");
}

TEST_F(CoreTest, VfoBIsTheOnePickedForThisConnection) {
    EXPECT_EQ(ask("V VFOB"), "RPRT 0\n");
    EXPECT_EQ(ask("v"), "VFOB\n");
    EXPECT_EQ(ask("f"), "6070000\n");
    EXPECT_EQ(ask("F 5955000"), "RPRT 0\n");
    EXPECT_EQ(panel.text(PanelControl::FreqB), "5955.00");
    EXPECT_EQ(ask("f"), "5955000\n");
    EXPECT_EQ(ask("V VFOA"), "RPRT 0\n");
    EXPECT_EQ(ask("f"), "9410000\n");
    // Another connection still has VFO A.
    rigctl::Session other;
    EXPECT_EQ(other.answer("v", rx), "VFOA\n");
}

TEST_F(CoreTest, ExtendedRepliesNameTheCommandAndItsValues) {
    struct Case {
        QByteArray line, reply;
    };
    const Case cases[] = {
        {"+f", "get_freq:\nFrequency: 9410000\nRPRT 0\n"},
        {"+m", "get_mode:\nMode: AM\nPassband: 5500\nRPRT 0\n"},
        {"+l AGC", "get_level: AGC\n5\nRPRT 0\n"},
        {"+s", "get_split_vfo:\nSplit: 0\nTX VFO: VFOA\nRPRT 0\n"},
        {"+v", "get_vfo:\nVFO: VFOA\nRPRT 0\n"},
        {"+\\get_powerstat", "get_powerstat:\nPower Status: 1\nRPRT 0\n"},
        {"+\\get_lock_mode", "get_lock_mode:\nLocked: 0\nRPRT 0\n"},
        {"+\\get_vfo_info VFOA", "get_vfo_info: VFOA\nFreq: 9410000\nMode: AM\nWidth: 5500\nSplit: 0\nSatMode: 0\nRPRT 0\n"},
        {"+\\chk_vfo", "ChkVFO: 0\n"},
        {";f", "get_freq:;Frequency: 9410000;RPRT 0\n"},
        {";m", "get_mode:;Mode: AM;Passband: 5500;RPRT 0\n"},
        {"|m", "get_mode:|Mode: AM|Passband: 5500|RPRT 0\n"},
        {",f", "get_freq:,Frequency: 9410000,RPRT 0\n"},
        {"+F 9410000", "set_freq: 9410000\nRPRT 0\n"},
        {"+M AM 6000", "set_mode: AM 6000\nRPRT 0\n"},
        {"+L AF 0.5", "set_level: AF 0.5\nRPRT 0\n"},
        {"+T 1", "set_ptt: 1\nRPRT -11\n"},
        {"+F 99", "set_freq: 99\nRPRT -1\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(ask(c.line), c.reply) << c.line.toStdString();
}

// Loggers poll with several commands a line; each is answered in turn, in
// its own form, as Hamlib's rigctld answers them, and a bad one answers
// its own error without stopping the others. In order, from the start
// state (9410 kHz AM, filter 3 of 5.5 kHz).
TEST_F(CoreTest, SeveralCommandsALineAnswerEachInItsOwnForm) {
    struct Case {
        QByteArray line, reply;
    };
    const Case cases[] = {
        {"fmv", "9410000\nAM\n5500\nVFOA\n"},
        {"f m v", "9410000\nAM\n5500\nVFOA\n"},
        {"+f +m +v", "get_freq:\nFrequency: 9410000\nRPRT 0\nget_mode:\nMode: AM\nPassband: 5500\nRPRT 0\n"
                     "get_vfo:\nVFO: VFOA\nRPRT 0\n"},
        {"+f m", "get_freq:\nFrequency: 9410000\nRPRT 0\nAM\n5500\n"},
        {";f|v", "get_freq:;Frequency: 9410000;RPRT 0\nget_vfo:|VFO: VFOA|RPRT 0\n"},
        {"F 9420000 f", "RPRT 0\n9420000\n"},
        {"F abc f", "RPRT -1\n9420000\n"},
        {"T 1 J 100 f", "RPRT -11\nRPRT -11\n9420000\n"},
        {"M XYZ 0 m", "RPRT -1\nAM\n5500\n"},
        {"fkm", "9420000\nRPRT -11\nAM\n5500\n"},
        {"\\no_such_command f", "RPRT -1\n"},
        {"+F 9410000 +\\get_powerstat", "set_freq: 9410000\nRPRT 0\nget_powerstat:\nPower Status: 1\nRPRT 0\n"},
        // Commands the receiver lacks carry their names in the extended form.
        {"+\\set_xit 0", "set_xit: 0\nRPRT -11\n"},
        {"+j", "get_rit:\nRPRT -11\n"},
        {"+\\set_vfo_opt 0", "set_vfo_opt: 0\nRPRT -11\n"},
        // Level lists, and the short and long names of one command.
        {"l ?", "AF RF SQL AGC RAWSTR STRENGTH \n"},
        {"L ?", "AF RF SQL AGC \nRPRT 0\n"},
        {"+l ?", "get_level: ?\nAF RF SQL AGC RAWSTR STRENGTH \nRPRT 0\n"},
        {"_", "AOR AR7030\n"},
        {"\\get_info", "AOR AR7030\n"},
        {"+_", "get_info:\nInfo: AOR AR7030\nRPRT 0\n"},
        {"* 1 \\reset 1", "RPRT -11\nRPRT -11\n"},
        // Nothing after q runs.
        {"f q m", "9410000\nRPRT 0\n"},
    };
    for (const Case& c : cases) {
        rigctl::Session fresh;
        EXPECT_EQ(fresh.answer(c.line, rx), c.reply) << c.line.toStdString();
    }
    // The lists need no receiver.
    channel.clearSent();
    ask("l ? L ?");
    EXPECT_EQ(sent(), "");
}

// Errors are Hamlib's soft codes only, and nothing reaches the receiver
// for a request that is refused.
TEST_F(CoreTest, RefusedRequestsAnswerSoftCodesAndSendNothing) {
    struct Case {
        QByteArray line, reply;
    };
    const Case cases[] = {
        {"F 9000", "RPRT -1\n"},           // below 10 kHz
        {"F 32016001", "RPRT -1\n"},       // above 32016 kHz
        {"F abc", "RPRT -1\n"},
        {"F nan", "RPRT -1\n"},
        {"F 9.41e6", "RPRT -1\n"},         // tune 9.41e3 is refused too
        {"F 7,000,000", "RPRT -1\n"},
        {"F", "RPRT -1\n"},
        {"M XYZ 0", "RPRT -1\n"},
        {"M USB -2", "RPRT -1\n"},
        {"M USB wide", "RPRT -1\n"},
        {"V VFOZ", "RPRT -1\n"},
        {"l FOO", "RPRT -1\n"},
        {"L FOO 1", "RPRT -1\n"},
        {"L AF 1.5", "RPRT -1\n"},
        {"L AF -0.1", "RPRT -1\n"},
        {"L AF 5e-1", "RPRT -1\n"},         // the table's rule for a number's text
        {"T 1.0", "RPRT -1\n"},
        {"L AGC 1", "RPRT -1\n"},          // SUPERFAST: not in this receiver's list
        {"L AGC x", "RPRT -1\n"},
        {"L STRENGTH 1", "RPRT -11\n"},
        {"L RAWSTR 1", "RPRT -11\n"},
        {"T 1", "RPRT -11\n"},
        {"T -1", "RPRT -1\n"},
        {"\\set_powerstat 3", "RPRT -1\n"},
        {"J 100", "RPRT -11\n"},
        {"Z 100", "RPRT -11\n"},
        {"\\send_morse CQ", "RPRT -11\n"},
        {"S 1 VFOB", "RPRT -11\n"},
        {"k", "RPRT -11\n"},
        {"\\set_vfo_opt 1", "RPRT -11\n"},
        {"* 1", "RPRT -11\n"},
        {"\\reset 1", "RPRT -11\n"},
        {"\\no_such_command 1 2", "RPRT -1\n"},
        {QByteArray("f\0m", 3), "RPRT -1\n"},
        {"\x01\x02\x03", "RPRT -1\n"},
        {"\xff\xfe", "RPRT -1\n"},
        {"", ""},
        {"   ", ""},
        {"# comment", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ask(c.line), c.reply) << c.line.toStdString();
        EXPECT_EQ(sent(), "") << c.line.toStdString();
    }
}

TEST_F(CoreTest, ASilentReceiverAnswersNotPowered) {
    channel.setSilent(true);
    // Anything that reads; a set that only writes has no answer to miss.
    for (const QByteArray line : {"f", "m", "M USB 0", "l STRENGTH", "\\get_powerstat", "\\dump_state"})
        EXPECT_EQ(ask(line), "RPRT -20\n") << line.toStdString();
    EXPECT_EQ(ask("+f"), "get_freq:\nRPRT -20\n");
    // What needs no receiver is still answered.
    EXPECT_EQ(ask("v"), "VFOA\n");
    EXPECT_EQ(ask("\\chk_vfo"), "0\n");
    channel.setSilent(false);
    EXPECT_EQ(ask("f"), "9410000\n");
}

TEST(RigctlModes, NamesAndFiltersBothWays) {
    const std::pair<int, const char*> names[] = {{1, "AM"}, {2, "SAM"}, {3, "FM"}, {4, "PKTUSB"},
                                                 {5, "CW"}, {6, "LSB"}, {7, "USB"}};
    for (auto [m, name] : names) {
        EXPECT_EQ(rigctl::modeName(m), name);
        EXPECT_EQ(rigctl::modeNumber(name), m);
    }
    EXPECT_EQ(rigctl::modeName(0), "");
    EXPECT_EQ(rigctl::modeName(8), "");
    EXPECT_EQ(rigctl::modeNumber("AMS"), 2);
    EXPECT_EQ(rigctl::modeNumber("RTTY"), 4);
    for (const char* none : {"WFM", "PKTLSB", "usb", ""}) EXPECT_EQ(rigctl::modeNumber(none), 0) << none;

    const std::array<int, 6> widths{2300, 0, 5500, 7000, 9500, 0};
    EXPECT_EQ(rigctl::nearestFilter(widths, 500), 1);
    EXPECT_EQ(rigctl::nearestFilter(widths, 3000), 1);
    EXPECT_EQ(rigctl::nearestFilter(widths, 6000), 3);
    EXPECT_EQ(rigctl::nearestFilter(widths, 50000), 5);
    EXPECT_EQ(rigctl::nearestFilter({0, 0, 0, 0, 0, 0}, 2400), 0);

    EXPECT_EQ(rigctl::frequencyHz(9409.99882), 9410000);
    EXPECT_EQ(rigctl::frequencyHz(0), 0);
    EXPECT_EQ(rigctl::frequencyHz(32016.0), 32016000);
}

}  // namespace

// AOS and LOS start and stop the program's recording, as satellite and
// schedule programs send them; a server with no recorder answers that it
// has none.
TEST_F(CoreTest, AosAndLosDriveTheRecording) {
    EXPECT_EQ(ask("AOS"), "RPRT -11\n");
    EXPECT_EQ(ask("\\LOS"), "RPRT -11\n");
    QStringList calls;
    int aosCode = rigctl::Ok;
    rigctl::RecordingControl control{[&] { calls << "aos"; return aosCode; }, [&] { calls << "los"; return int(rigctl::Ok); }};
    session.setRecordingControl(&control);
    EXPECT_EQ(ask("AOS"), "RPRT 0\n");
    EXPECT_EQ(ask("+\\LOS"), "LOS:\nRPRT 0\n");
    EXPECT_EQ(ask("\\AOS f"), "RPRT 0\n9410000\n");
    aosCode = rigctl::InvalidParam;  // the recording could not start
    EXPECT_EQ(ask("AOS"), "RPRT -1\n");
    EXPECT_EQ(calls, (QStringList{"aos", "los", "aos", "aos"}));
    aosCode = rigctl::Ok;
    sent();
    EXPECT_EQ(ask("AOS LOS"), "RPRT 0\nRPRT 0\n");
    EXPECT_EQ(sent(), QString());  // AOS and LOS send nothing to the receiver
}
