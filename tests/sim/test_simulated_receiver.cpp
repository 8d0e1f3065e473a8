// The simulated receiver: protocol rules, start contents, clock, band model.
#include "common/clock.h"
#include "sim/simulated_receiver.h"
#include "support/hex.h"

#include <gtest/gtest.h>

#include <cmath>

using testhex::bytes;
using testhex::text;

namespace {

QDateTime utc(int h, int m, int s) { return QDateTime(QDate(2026, 3, 14), QTime(h, m, s), Qt::UTC); }

// A time source that stands still.
SimulatedReceiver::TimeSource at(QDateTime t) {
    return [t] { return t; };
}

// The bytes that tune VFO A, as the program sends them.
QByteArray tuneBytes(double kHz) {
    const quint32 x = SimulatedReceiver::frequencyWord(kHz);
    QByteArray b = bytes("50 31 4A");
    for (int shift : {16, 8, 0}) {
        const quint8 v = quint8(x >> shift);
        b.append(char(0x30 + v / 16));
        b.append(char(0x60 + v % 16));
    }
    b.append(bytes("21 2C"));
    return b;
}

// Reads the two signal bytes as the program does and turns them into
// S-units: whole units plus fifths, expanded above 11.5, corrected for the
// RF gain step.
double readLevel(SimulatedReceiver& rx) {
    const QByteArray a = rx.feed(bytes("50 33 4F 71 71"));
    EXPECT_EQ(a.size(), 2);
    if (a.size() != 2) return -1;
    double raw = quint8(a[0]) + quint8(a[1]) / 5.0;
    if (raw > 11.5) raw += 0.66 * (raw - 11.5);
    const int step = rx.reg(0, 0x30);
    return raw + (step - 1) * 10.0 / 6.0;
}

}  // namespace

TEST(SimProtocol, WriteFormsStoreTheirValue) {
    struct Case {
        const char* send;
        int page, addr;
        int value;
    };
    const Case cases[] = {
        {"50 31 4D 65", 0, 0x1D, 5},                 // single write after set-address
        {"50 33 46 38 6A", 0, 0x36, 0x8A},           // set-high and write pair
        {"50 33 40 30 64", 0, 0x30, 4},              // pair with a zero high nibble
        {"51 31 46 61", 1, 0x16, 1},                 // page 1
        {"52 3F 4C 10 3A 67", 2, 0x0FC, 0xA7},       // address-high 0 (channel 63)
        {"52 30 40 11 31 62", 2, 0x100, 0x12},       // address-high 1 (channel 64)
        {"52 3F 43 11 3F 61", 2, 0x1F3, 0xF1},       // channel 99's passband shift
        {"51 3F 4F 32 6D", 1, 0x0FF, 0x2D},          // channel 99's squelch
        {"5F 3F 4F 1F 3C 6D", 15, 0xFFF, 0xCD},      // the very last byte
    };
    for (const Case& c : cases) {
        SimulatedReceiver rx(at(utc(12, 0, 0)));
        rx.setReg(c.page, c.addr + 1, 0x77);
        EXPECT_TRUE(rx.feed(bytes(c.send)).isEmpty()) << c.send;
        EXPECT_EQ(rx.reg(c.page, c.addr), c.value) << c.send;
        EXPECT_EQ(rx.page(), c.page) << c.send;
        EXPECT_EQ(rx.address(), (c.addr + 1) % 4096) << c.send << ": the write advances";
        EXPECT_EQ(rx.holding(), 0) << c.send << ": the write uses up H";
        if (c.addr + 1 < 4096) {
            EXPECT_EQ(rx.reg(c.page, c.addr + 1), 0x77) << c.send << ": neighbour untouched";
        }
    }
}

TEST(SimProtocol, WritesAdvanceAndSingleWritesFollowWithHZero) {
    SimulatedReceiver rx(at(utc(12, 0, 0)));
    for (int a = 0x28; a <= 0x2A; ++a) rx.setReg(0, a, 0x55);
    // Power off's clearing: one address, three single writes.
    rx.feed(bytes("50 32 48 60 60 60"));
    for (int a = 0x28; a <= 0x2A; ++a) EXPECT_EQ(rx.reg(0, a), 0) << a;
    // A single write after a pair does not take the pair's high nibble.
    rx.feed(bytes("50 31 4D 38 6A 65"));
    EXPECT_EQ(rx.reg(0, 0x1D), 0x8A);
    EXPECT_EQ(rx.reg(0, 0x1E), 0x05);
}

TEST(SimProtocol, ReadsAnswerTheCurrentByteAndAdvance) {
    SimulatedReceiver rx(at(utc(12, 0, 0)));
    const quint8 want[] = {0x11, 0x22, 0x33, 0x44};
    for (int i = 0; i < 4; ++i) rx.setReg(0, 0x1A + i, want[i]);
    EXPECT_EQ(text(rx.feed(bytes("50 31 4A 71 71 71"))), "11 22 33");
    // A further read without a new address gives the next register.
    EXPECT_EQ(text(rx.feed(bytes("71"))), "44");
    // The page stays selected across reads and writes.
    rx.setReg(1, 0x85, 0x23);
    rx.setReg(1, 0x89, 0x33);
    EXPECT_EQ(text(rx.feed(bytes("51 38 45 71 38 49 71"))), "23 33");
    // Set-address clears the high part: 0x45 in page 2, not 0x145.
    rx.setReg(2, 0x045, 0xAB);
    rx.setReg(2, 0x145, 0xCD);
    EXPECT_EQ(text(rx.feed(bytes("52 30 40 11 34 45 71"))), "AB");
    EXPECT_EQ(text(rx.feed(bytes("34 45 11 71"))), "CD");
    // Reading past the end of a page wraps to its start.
    rx.setReg(3, 0xFFF, 0x01);
    rx.setReg(3, 0x000, 0x02);
    EXPECT_EQ(text(rx.feed(bytes("53 3F 4F 1F 71 71"))), "01 02");
}

TEST(SimProtocol, LockKeyAndUnknownBytesChangeNothing) {
    SimulatedReceiver rx(at(utc(12, 0, 0)));
    rx.feed(bytes("52 37 4A 13 35"));  // page 2, address 0x37A, H = 5
    const int page = rx.page(), addr = rx.address(), high = rx.holding();
    QByteArray quiet;
    for (int b = 0x80; b <= 0x8F; ++b) quiet.append(char(b));  // lock levels
    for (int b = 0xA0; b <= 0xAF; ++b) quiet.append(char(b));  // key codes
    for (int b : {0x00, 0x0F, 0x70, 0x72, 0x7F, 0x90, 0x9F, 0xB0, 0xC3, 0xD7, 0xEE, 0xFF}) quiet.append(char(b));
    EXPECT_TRUE(rx.feed(quiet).isEmpty());
    EXPECT_EQ(rx.page(), page);
    EXPECT_EQ(rx.address(), addr);
    EXPECT_EQ(rx.holding(), high);
    // The reads around them are unaffected.
    rx.setReg(0, 0x1A, 0x36);
    rx.setReg(0, 0x1B, 0x14);
    EXPECT_EQ(text(rx.feed(bytes("50 31 4A 71 83 A5 71"))), "36 14");
}

TEST(SimProtocol, OnlyTheSignalRoutineAnswers) {
    SimulatedReceiver rx(at(utc(12, 0, 0)));
    for (int n = 0; n < 16; ++n) {
        const QByteArray a = rx.feed(QByteArray(1, char(0x20 + n)));
        if (n == 0xE) {
            ASSERT_EQ(a.size(), 1);
            EXPECT_EQ(quint8(a[0]), rx.reg(0, 0x3F)) << "the answer is the whole S-units byte";
            EXPECT_GT(quint8(a[0]), 0);
        } else {
            EXPECT_TRUE(a.isEmpty()) << n;
        }
    }
}

TEST(SimProtocol, LogsEveryByteBothWays) {
    SimulatedReceiver rx(at(utc(12, 0, 0)));
    QList<SimulatedReceiver::LoggedByte> seen;
    rx.setByteLogger([&](bool received, quint8 v) { seen.append({received, v}); });
    rx.feed(bytes("50 31 4A 71 83"));
    const QList<SimulatedReceiver::LoggedByte> want = {
        {true, 0x50}, {true, 0x31}, {true, 0x4A}, {true, 0x71}, {false, 0x36}, {true, 0x83}};
    EXPECT_EQ(rx.log(), want);
    EXPECT_EQ(seen, want);
    rx.clearLog();
    rx.setKeepLog(false);
    rx.feed(bytes("71"));
    EXPECT_TRUE(rx.log().isEmpty());
    EXPECT_EQ(seen.size(), 8);
}

TEST(SimStart, HoldsAPlausibleReceiverState) {
    SimulatedReceiver rx(at(utc(12, 0, 0)));
    // VFO A 9410 kHz, VFO B in the 49 m band, read as the program reads them.
    auto readKhz = [&](const char* send) {
        const QByteArray a = rx.feed(bytes(send));
        const quint32 w = (quint32(quint8(a[0])) << 16) | (quint32(quint8(a[1])) << 8) | quint8(a[2]);
        return w / 376.635223;
    };
    EXPECT_NEAR(readKhz("50 31 4A 71 71 71"), 9410.0, 0.005);
    EXPECT_NEAR(readKhz("50 3A 41 71 71 71"), 6070.0, 0.005);
    // Every register the status refresh reads is within its range.
    EXPECT_LE(rx.reg(0, 0x30), 5);
    EXPECT_GE(rx.reg(0, 0x34), 1);
    EXPECT_LE(rx.reg(0, 0x34), 6);
    EXPECT_LE(rx.reg(0, 0x32), 3);
    EXPECT_LE(rx.reg(0, 0x18), 130);
    EXPECT_LE(rx.reg(0, 0x33), 150);
    EXPECT_EQ(rx.reg(0, 0x1D), 1);
    EXPECT_GE(rx.reg(0, 0x1E), 15);
    EXPECT_LE(rx.reg(0, 0x1E), 63);
    EXPECT_GE(rx.reg(0, 0x21), 6);
    EXPECT_LE(rx.reg(0, 0x21), 25);
    EXPECT_GE(rx.reg(0, 0x22), 2);
    EXPECT_LE(rx.reg(0, 0x22), 10);
    EXPECT_EQ(rx.reg(1, 0x16), 1) << "powered on";
    // Filter bandwidths: BCD kHz and tenths, or 0xFF for no filter; the
    // filter in use is fitted.
    for (int i = 0; i < 6; ++i) {
        const quint8 b = rx.reg(1, 0x85 + 4 * i);
        EXPECT_TRUE(b == 0xFF || ((b >> 4) <= 9 && (b & 15) <= 9 && b != 0)) << i;
    }
    EXPECT_NE(rx.reg(1, 0x85 + 4 * (rx.reg(0, 0x34) - 1)), 0xFF);
}

TEST(SimStart, SomeMemoryChannelsHoldStationsOthersAreEmpty) {
    SimulatedReceiver rx(at(utc(12, 0, 0)));
    int filled = 0, empty = 0;
    for (int n = 0; n < 100; ++n) {
        // The bytes a channel read sends, with address-high for page 2.
        const int a = 4 * n;
        QByteArray send = bytes("52");
        send.append(char(0x30 + (a & 0xFF) / 16));
        send.append(char(0x40 + (a & 0x0F)));
        send.append(char(0x10 + a / 256));
        send.append(bytes("71 71 71 71"));
        const QByteArray r = rx.feed(send);
        ASSERT_EQ(r.size(), 4);
        const quint32 w = (quint32(quint8(r[0])) << 16) | (quint32(quint8(r[1])) << 8) | quint8(r[2]);
        const double kHz = w / 376.635223;
        const int c = quint8(r[3]);
        if (kHz >= 9.9 && kHz <= 32016.1) {
            ++filled;
            EXPECT_GE(c % 16, 1) << n;
            EXPECT_LE(c % 16, 7) << n;
            EXPECT_GE((c / 16) % 8, 1) << n;
            EXPECT_LE((c / 16) % 8, 6) << n;
        } else {
            ++empty;
        }
    }
    EXPECT_GE(filled, 8);
    EXPECT_GE(empty, 50);
    // Channels past 63 lie in the second 256 bytes: channel 64 is filled.
    EXPECT_EQ(text(rx.feed(bytes("52 30 40 11 71"))), text(QByteArray(1, char(rx.reg(2, 0x100)))));
    EXPECT_NE(rx.reg(2, 0x100), 0);
}

TEST(SimStart, RecalledSetupTakesEffectWithTheModeRoutine) {
    SimulatedReceiver rx(at(utc(12, 0, 0)));
    // Set-up C as the program recalls it: read 26 bytes, write them to the
    // current block as pairs, then 22 2B.
    QByteArray block;
    for (int i = 0; i < 26; ++i) {
        QByteArray send = bytes("51");
        const int a = 0x6A + i;
        send.append(char(0x30 + a / 16));
        send.append(char(0x40 + a % 16));
        send.append(bytes("71"));
        block.append(rx.feed(send));
    }
    ASSERT_EQ(block.size(), 26);
    QByteArray write = bytes("51");
    for (int i = 0; i < 26; ++i) {
        const int a = 0x1C + i;
        const quint8 v = quint8(block[i]);
        write.append(char(0x30 + a / 16));
        write.append(char(0x40 + a % 16));
        write.append(char(0x30 + v / 16));
        write.append(char(0x60 + v % 16));
    }
    rx.feed(write + bytes("22 2B"));
    const double kHz = rx.tunedKhz();
    EXPECT_NE(std::lround(kHz), 9410) << "set-up C tunes elsewhere";
    EXPECT_GE(rx.reg(0, 0x1D), 1);
    EXPECT_LE(rx.reg(0, 0x1D), 7);
    // A later mode change is not undone by the set-up block.
    rx.feed(bytes("50 31 4D 65 22 2B"));
    EXPECT_EQ(rx.reg(0, 0x1D), 5);
    EXPECT_NEAR(rx.tunedKhz(), kHz, 1e-9);
}

TEST(SimClock, RunsInBcdOnTheInjectedTime) {
    SettableClock clock(utc(23, 59, 58));
    SimulatedReceiver rx(SimulatedReceiver::timeFrom(clock));
    const char* read = "51 30 42 71 71 71";
    EXPECT_EQ(text(rx.feed(bytes(read))), "58 59 23");
    clock.advanceMs(999);
    EXPECT_EQ(text(rx.feed(bytes(read))), "58 59 23");
    clock.advanceMs(1);
    EXPECT_EQ(text(rx.feed(bytes(read))), "59 59 23");
    clock.advanceSeconds(1);
    EXPECT_EQ(text(rx.feed(bytes(read))), "00 00 00") << "wraps at midnight";
    clock.advanceSeconds(3600 + 9 * 60 + 7);
    EXPECT_EQ(text(rx.feed(bytes(read))), "07 09 01");
}

TEST(SimClock, SettingTheClockKeepsItRunning) {
    SettableClock clock(utc(8, 0, 0));
    SimulatedReceiver rx(SimulatedReceiver::timeFrom(clock));
    // 14:05:09 written as the clock window writes it.
    EXPECT_TRUE(rx.feed(bytes("51 30 42 30 69 30 65 31 64 24")).isEmpty());
    EXPECT_EQ(text(rx.feed(bytes("51 30 42 71 71 71"))), "09 05 14");
    clock.advanceSeconds(61);
    EXPECT_EQ(text(rx.feed(bytes("51 30 42 71 71 71"))), "10 06 14");
    // A byte that is not BCD is taken by the same digit rule: 1F is 25.
    rx.feed(bytes("51 30 42 31 6F"));
    EXPECT_EQ(text(rx.feed(bytes("51 30 42 71"))), "25");
    // The registers beside the clock are plain memory.
    rx.feed(bytes("51 30 45 34 62"));
    clock.advanceSeconds(5);
    EXPECT_EQ(rx.reg(1, 0x05), 0x42);
    EXPECT_EQ(text(rx.feed(bytes("51 30 42 71"))), "30");
}

TEST(SimBand, IsDeterministic) {
    SettableClock clock(utc(18, 30, 0));
    SimulatedReceiver a(SimulatedReceiver::timeFrom(clock));
    SimulatedReceiver b(SimulatedReceiver::timeFrom(clock));
    for (double kHz = 9390; kHz <= 9520; kHz += 2.5) {
        a.feed(tuneBytes(kHz));
        b.feed(tuneBytes(kHz));
        EXPECT_EQ(text(a.feed(bytes("50 33 4F 71 71"))), text(b.feed(bytes("50 33 4F 71 71")))) << kHz;
        clock.advanceMs(700);
    }
}

TEST(SimBand, StationsStandAboveTheGaps) {
    SettableClock clock(utc(19, 0, 0));
    SimulatedReceiver rx(SimulatedReceiver::timeFrom(clock));
    struct Pair {
        double station, gap;
    };
    // One station and a quiet frequency nearby in each broadcast band.
    const Pair pairs[] = {{5955, 5930}, {7310, 7330}, {9410, 9437}, {11780, 11800}, {15410, 15440}};
    for (int t = 0; t < 600; t += 37) {
        for (const Pair& p : pairs) {
            rx.feed(tuneBytes(p.station));
            const double s = readLevel(rx);
            rx.feed(tuneBytes(p.gap));
            const double g = readLevel(rx);
            EXPECT_GT(s, g + 3.0) << p.station << " at " << t << " s";
            EXPECT_GE(g, 0.0);
            EXPECT_LT(g, 3.0) << "noise floor at " << p.gap;
            EXPECT_GT(s, 5.0);
            EXPECT_LT(s, 30.0);
        }
        clock.advanceSeconds(37);
    }
}

TEST(SimBand, AStationIsAFewKilohertzWide) {
    SettableClock clock(utc(19, 0, 0));
    SimulatedReceiver rx(SimulatedReceiver::timeFrom(clock));
    double prev = -1;
    // From the carrier of 7310 kHz outwards the level falls, into the noise.
    for (double off : {0.0, 1.0, 2.0, 3.0, 4.0, 5.0}) {
        rx.feed(tuneBytes(7310 + off));
        const double l = readLevel(rx);
        if (prev >= 0) {
            EXPECT_LE(l, prev + 0.01) << off;
        }
        prev = l;
    }
    rx.feed(tuneBytes(7310));
    const double peak = readLevel(rx);
    rx.feed(tuneBytes(7312));
    EXPECT_GT(readLevel(rx), peak - 2.0) << "still strong 2 kHz off";
    rx.feed(tuneBytes(7318));
    EXPECT_LT(readLevel(rx), 3.0) << "gone 8 kHz off";
}

TEST(SimBand, FadesSlowlyOverTime) {
    SettableClock clock(utc(20, 0, 0));
    SimulatedReceiver rx(SimulatedReceiver::timeFrom(clock));
    rx.feed(tuneBytes(9410));
    double lo = 1e9, hi = -1e9, prev = readLevel(rx);
    for (int s = 0; s < 180; ++s) {
        clock.advanceSeconds(1);
        const double l = readLevel(rx);
        lo = std::min(lo, l);
        hi = std::max(hi, l);
        EXPECT_LT(std::abs(l - prev), 2.5) << "second " << s;
        prev = l;
    }
    EXPECT_GT(hi - lo, 1.5) << "the level moves";
}

TEST(SimBand, RfGainCorrectionGivesTheSameLevel) {
    SettableClock clock(utc(20, 0, 0));
    SimulatedReceiver rx(SimulatedReceiver::timeFrom(clock));
    rx.feed(tuneBytes(6155));
    rx.feed(bytes("50 33 40 61 24"));
    const double atStep1 = readLevel(rx);
    for (int step = 0; step <= 5; ++step) {
        QByteArray set = bytes("50 33 40");
        set.append(char(0x60 + step));
        set.append(bytes("24"));
        rx.feed(set);
        EXPECT_NEAR(readLevel(rx), atStep1, 0.35) << "step " << step;
    }
    // More attenuation, a lower reading before the correction.
    rx.feed(bytes("50 33 40 60 24"));
    const int b0 = quint8(rx.feed(bytes("50 33 4F 71"))[0]);
    rx.feed(bytes("50 33 40 65 24"));
    const int b5 = quint8(rx.feed(bytes("50 33 4F 71"))[0]);
    EXPECT_GT(b0, b5);
}

TEST(SimBand, SignalBytesStayInTheirRange) {
    SettableClock clock(utc(6, 0, 0));
    SimulatedReceiver rx(SimulatedReceiver::timeFrom(clock));
    for (double kHz = 5900; kHz <= 6200; kHz += 5) {
        rx.feed(tuneBytes(kHz));
        const QByteArray a = rx.feed(bytes("50 33 4F 71 71"));
        EXPECT_LE(quint8(a[0]), 25) << kHz;
        EXPECT_LE(quint8(a[1]), 4) << kHz << ": fifths";
        clock.advanceMs(500);
    }
}
