#include "connection/connection.h"

#include "link/serial_channel.h"
#include "sim/inprocess_channel.h"

QString connectionDevice(const ConnectionOptions& o) {
    if (o.simulate) return QStringLiteral("simulated receiver");
    return o.device.isEmpty() ? SerialChannel::deviceForPort(o.commPort) : o.device;
}

std::unique_ptr<ByteChannel> openConnection(const ConnectionOptions& o, QString* error) {
    if (o.simulate) {
        auto sim = o.clock ? std::make_unique<InProcessChannel>(SimulatedReceiver::timeFrom(*o.clock))
                           : std::make_unique<InProcessChannel>();
        // The program's own simulated receiver keeps no byte log: it would
        // grow for as long as the program runs.
        sim->receiver().setKeepLog(false);
        return sim;
    }
    auto serial = std::make_unique<SerialChannel>();
    if (!serial->open(connectionDevice(o), error)) return nullptr;
    return serial;
}
