/*
 * Builds the byte channel that the options ask for, simulated receiver or serial device, and gives
 * the device's name.
 */
#include "link/connection.h"

#include "link/serial_channel.h"
#include "sim/inprocess_channel.h"

QString connectionDevice(const ConnectionOptions& o) {
    if (o.simulate) return QStringLiteral("simulated receiver");
    // An explicit device name wins; the port number is used only when none is given.
    return o.device.isEmpty() ? SerialChannel::deviceForPort(o.commPort) : o.device;
}

std::unique_ptr<ByteChannel> openConnection(const ConnectionOptions& o, QString* error) {
    if (o.simulate) {
        if (o.clock) return std::make_unique<InProcessChannel>(SimulatedReceiver::timeFrom(*o.clock));
        return std::make_unique<InProcessChannel>();
    }
    auto serial = std::make_unique<SerialChannel>();
    if (!serial->open(connectionDevice(o), error)) return nullptr;
    return serial;
}
