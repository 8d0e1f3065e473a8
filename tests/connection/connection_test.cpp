// The program's own simulated receiver (--simulate) keeps no byte log,
// however long it runs; the tests' simulators keep theirs.
#include "connection/connection.h"
#include "sim/inprocess_channel.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

TEST(Connection, TheBuiltInSimulatorKeepsNoByteLog) {
    QString error;
    ConnectionOptions options;
    options.simulate = true;
    std::unique_ptr<ByteChannel> channel = openConnection(options, &error);
    ASSERT_NE(channel, nullptr) << error.toStdString();
    auto* sim = dynamic_cast<InProcessChannel*>(channel.get());
    ASSERT_NE(sim, nullptr);
    // A memory transfer's worth of reads: page, address and read bytes.
    for (int i = 0; i < 2000; ++i) channel->write(QByteArray("\x51\x31\x40\x71", 4));
    QCoreApplication::processEvents();
    EXPECT_TRUE(sim->receiver().log().isEmpty());

    InProcessChannel test;
    test.write(QByteArray("\x71", 1));
    QCoreApplication::processEvents();
    EXPECT_FALSE(test.receiver().log().isEmpty());
}
