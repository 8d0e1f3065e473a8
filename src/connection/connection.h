#pragma once
// Opens the byte channel the program talks over: the serial port, or the
// simulated receiver in process (--simulate).

#include "common/byte_channel.h"

#include <QString>
#include <memory>

class Clock;

struct ConnectionOptions {
    bool simulate = false;
    QString device;      // a device path; empty: the mapping of commPort
    int commPort = 1;    // 1..4
    const Clock* clock = nullptr;  // time for the simulated receiver's clock
};

// The channel, or nothing with *error naming the device and the cause.
std::unique_ptr<ByteChannel> openConnection(const ConnectionOptions& options, QString* error);

// The device a connection would use, for messages and the setup dialog.
QString connectionDevice(const ConnectionOptions& options);
