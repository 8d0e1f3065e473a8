// The live S-meter: one deferred reading at a time through the gate, joined
// while the receiver is busy, none during a long operation, a pause and a
// stale mark after a silent reading, and the panel read again once the
// receiver answers again.
#include "link/conversions.h"
#include "link/receiver.h"
#include "link/signal_meter.h"
#include "sim/inprocess_channel.h"
#include "support/event_script.h"
#include "support/hex.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

const QString Reading = "50 33 4F 71 71";

struct MeterTest : ::testing::Test {
    InProcessChannel channel;
    ReceiverLink link{&channel};
    FrontPanel panel;
    Receiver rx{link, panel};
    SignalMeter meter{rx};
    EventScript script{channel.receiver()};

    MeterTest() {
        link.setTimeoutMs(100);
        link.setDelayWaiter([](int) { QCoreApplication::processEvents(); });
    }
    QString sent() {
        QString s = testhex::text(channel.sent());
        channel.clearSent();
        return s;
    }
    void settle() {
        for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
    }
};

TEST(SMeterText, SUnitsThenDecibelsAboveS9) {
    const struct {
        float s;
        const char* text;
    } cases[] = {{-2.0f, "S0"}, {0.0f, "S0"}, {3.4f, "S3"}, {7.6f, "S8"}, {8.7f, "S9"}, {9.0f, "S9"},
                 {10.0f, "S9+6"}, {11.7f, "S9+16"}, {19.0f, "S9+60"}, {40.0f, "S9+99"}};
    for (const auto& c : cases) EXPECT_EQ(conv::sMeterText(c.s), c.text) << c.s;
}

TEST_F(MeterTest, ATickReadsTheLevelOnce) {
    EXPECT_EQ(meter.text(), "");
    meter.tick();
    EXPECT_EQ(sent(), Reading);
    ASSERT_TRUE(meter.hasReading());
    EXPECT_FALSE(meter.stale());
    EXPECT_TRUE(meter.text().startsWith("S")) << meter.text().toStdString();
    EXPECT_EQ(link.bytesOutsideGate(), 0);
}

TEST_F(MeterTest, TicksWhileTheReceiverIsBusyJoinInOneReadingAfterIt) {
    // Three ticks arrive while a refresh waits for its answers: one reading
    // follows the refresh, never among its bytes.
    script.atRead(2, [this] {
        meter.tick();
        meter.tick();
    });
    script.atRead(5, [this] { meter.tick(); });
    guardReceiver(link, gate::deferred("Update", "refresh"), [this] { rx.RefreshStatus(); });
    settle();
    const QString all = sent();
    EXPECT_TRUE(all.endsWith("32 42 71 " + Reading)) << all.toStdString();
    EXPECT_EQ(all.count(Reading), 1) << all.toStdString();
    EXPECT_EQ(link.gate().waitingCount(), 0);
}

TEST_F(MeterTest, NoReadingWhileALongOperationRunsOrWhenSwitchedOff) {
    guardReceiver(link, gate::longOperation("Sweep"), [this] {
        link.gate().step([this] { rx.TuneTo(10); });
        meter.tick();  // between two steps
        link.gate().step([this] { rx.TuneTo(10); });
    });
    settle();
    EXPECT_FALSE(sent().contains(Reading));
    EXPECT_FALSE(meter.hasReading());

    meter.tick();
    EXPECT_EQ(sent(), Reading);
    meter.setOn(false);
    meter.tick();
    settle();
    EXPECT_EQ(sent(), "");
    EXPECT_EQ(meter.text(), "");
}

TEST_F(MeterTest, ASilentReadingIsStalePausesAndTheAnswerBringsThePanelBack) {
    int refreshes = 0;
    // The main window asks for a status refresh; it clears the panel's mark.
    meter.onAnswerAgain = [&] {
        ++refreshes;
        rx.RefreshStatus();
    };
    meter.tick();
    const QString before = meter.text();
    sent();

    channel.setSilent(true);
    meter.tick();
    EXPECT_TRUE(meter.stale());
    EXPECT_TRUE(panel.stale());
    EXPECT_EQ(meter.text(), before);  // the old reading stays, marked
    channel.setSilent(false);
    sent();
    // The pause: no reading holds the gate for a while.
    for (int i = 0; i < SignalMeter::PauseAfterSilence; ++i) meter.tick();
    EXPECT_EQ(sent(), "");
    EXPECT_EQ(refreshes, 0);

    meter.tick();
    EXPECT_TRUE(sent().startsWith(Reading + " 50 33 40 71"));
    EXPECT_FALSE(meter.stale());
    EXPECT_FALSE(panel.stale());
    EXPECT_EQ(refreshes, 1);
    meter.tick();
    EXPECT_EQ(sent(), Reading);
    EXPECT_EQ(refreshes, 1);
}

}  // namespace
