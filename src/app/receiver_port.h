#pragma once
// The program's one serial port: opened once, on the first need (the
// start-up window's receiver image or the main window's start-up), and
// kept for the whole run.

#include "common/byte_channel.h"
#include "link/receiver_link.h"

#include <QString>
#include <functional>
#include <memory>

class ReceiverPort {
public:
    // Opens the channel for a COM port number (1..4), or gives nothing and
    // names the device and the cause in *error.
    using Opener = std::function<std::unique_ptr<ByteChannel>(int commPort, QString* error)>;

    ReceiverPort(ReceiverLink& link, Opener opener) : link_(link), opener_(std::move(opener)) {}

    // True when the link has a channel, opening it now if needed. A port
    // that failed once is not tried again; error repeats why.
    bool ensureOpen(int commPort, QString* error);
    bool failed() const { return failed_; }
    QString failure() const { return failure_; }

    // The option that chose the device for this run ("--serial"), empty
    // when the COM port of SetUp chose it.
    void setDeviceOption(const QString& option) { deviceOption_ = option; }
    // What the listener can do about a port that cannot be opened: look at
    // what chose the device.
    QString advice() const;

private:
    ReceiverLink& link_;
    Opener opener_;
    std::unique_ptr<ByteChannel> channel_;
    bool failed_ = false;
    QString failure_;
    QString deviceOption_;
};
