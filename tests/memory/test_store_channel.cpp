// "Store in memory channel" from a row of a list: what a row offers, the
// store's bytes and read-back, and the dialog that asks which channel while
// showing what it holds.
#include "memory/memman_window.h"
#include "memory/memory_offer.h"
#include "memory/memory_transfer.h"
#include "memory/store_channel_dialog.h"
#include "support/app_fixture.h"
#include "support/qstring_print.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

TEST(ChannelOffers, ARowGivesItsFrequencyAndTheModeAndFilterOfItsCode) {
    const struct {
        const char* kHz;
        const char* code;
        MemoryChannel channel;
    } cases[] = {
        {"9410", "0132", {9410.0, 3, 1, 0, 0, 0}},   // filter 1, NFM
        {" 6070.00 ", "0240", {6070.0, 4, 2, 0, 0, 0}},
        {"15580", "", {15580.0, 1, 3, 0, 0, 0}},     // no code: AM on its usual filter
        {"7300", "0 7 ", {7300.0, 7, 1, 0, 0, 0}},   // filter blank: USB's usual filter
        {"5975", "9990", {5975.0, 1, 3, 0, 0, 0}},   // digits out of range are left alone
    };
    for (const auto& c : cases) EXPECT_EQ(ChannelOf(OfferFromRow(c.kHz, c.code, "X")), c.channel) << c.kHz << " " << c.code;
    EXPECT_EQ(OfferText(OfferFromRow("9410", "0171", " BBC ")), "9410.00 kHz USB, BBC");
    for (const char* bad : {"", "5", "40000", "abc"}) EXPECT_FALSE(OfferRefusal(OfferFromRow(bad, "", "")).isEmpty()) << bad;
    EXPECT_TRUE(OfferRefusal(OfferFromRow("10", "", "")).isEmpty());
}

TEST(ChannelOffers, StoringWritesTheChannelAndReadsItBack) {
    CoreTestApp app;
    StoreInMemoryChannel(app.ctx.rx, app.ctx.memoryTable, 12, {9410.0, 7, 1, 0, 0, 0});
    const QString sent = app.takeSent();
    // The write (page 2 at 4 x 12 = 0x30: the word and control byte, then the
    // shift, then the squelch) and the read of the same channel.
    EXPECT_TRUE(sent.startsWith("52 33 40 10")) << qPrintable(sent);
    EXPECT_TRUE(sent.endsWith("71")) << qPrintable(sent);
    EXPECT_TRUE(app.ctx.memoryTable.known(12));
    EXPECT_EQ(app.ctx.memoryTable[12].Mode, 7);
    EXPECT_NEAR(app.ctx.memoryTable[12].FrequencyKhz, 9410.0, 0.005);

    app.channel.setSilent(true);
    EXPECT_THROW(StoreInMemoryChannel(app.ctx.rx, app.ctx.memoryTable, 13, {6070.0, 1, 3, 0, 0, 0}), ReceiverSilent);
    EXPECT_FALSE(app.ctx.memoryTable.known(13)) << "what the receiver holds is not known";
}

namespace {
StoreChannelDialog* openDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<StoreChannelDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}
}  // namespace

TEST(ChannelOffers, TheDialogShowsWhatTheChannelHoldsAndStoresOnlyOnStore) {
    TestApp app;
    app.testDrivesReceiver = true;  // the test reads or sets the receiver itself
    installStoreInMemory(app.ctx);
    QStringList told;
    auto tell = [&](const QString& t) { told << t; };

    // A row without a frequency: told, no dialog.
    app.ctx.storeInMemory(OfferFromRow("", "", ""), nullptr, tell);
    EXPECT_EQ(openDialog(), nullptr);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith("This row holds no frequency")) << qPrintable(told[0]);

    // The sample receiver's channel 0 holds a station.
    ReadMemoryChannel(app.ctx.rx, app.ctx.memoryTable, 0);
    const MemoryChannel zero = app.ctx.memoryTable[0];
    app.takeSent();
    for (const bool store : {false, true}) {
        app.ctx.storeInMemory(OfferFromRow("9410", "0171", "BBC"), nullptr, tell);
        StoreChannelDialog* d = openDialog();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->findChild<QLabel*>("lbl_Offer")->text(), "Store 9410.00 kHz USB, BBC in memory channel:");
        auto* spin = d->findChild<QSpinBox*>("spn_Channel");
        spin->setValue(40);
        spin->setValue(3);  // stepping on joins the reading that waits
        QCoreApplication::processEvents();
        EXPECT_TRUE(d->findChild<QLabel*>("lbl_Holds")->text().startsWith("Channel 003")) << qPrintable(d->findChild<QLabel*>("lbl_Holds")->text());
        app.takeSent();
        if (!store) {
            QTest::keyClick(d, Qt::Key_Escape);
            QCoreApplication::processEvents();
            EXPECT_EQ(openDialog(), nullptr);
            EXPECT_EQ(app.takeSent(), "") << "Escape stores nothing";
            continue;
        }
        QTest::mouseClick(d->findChild<QPushButton*>("cmd_Store"), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(openDialog(), nullptr);
    EXPECT_EQ(app.ctx.memoryTable[3].Mode, 7);
    EXPECT_NEAR(app.ctx.memoryTable[3].FrequencyKhz, 9410.0, 0.005);
    EXPECT_EQ(app.ctx.memoryTable[0], zero) << "only the chosen channel changes";
    EXPECT_EQ(told.last(), "Stored in memory channel 003: 9410.00 kHz USB, BBC");
}
