/*
 * Opens the serial port on demand and hands its channel to the link. After a failed attempt each
 * call gives the same stored reason without trying again, so another port or device needs a new
 * start of the program.
 */
#include "app/receiver_port.h"

bool ReceiverPort::ensureOpen(int commPort, QString* error) {
    if (link_.channel()) return true;
    if (!failed_ && opener_) {
        channel_ = opener_(commPort, &failure_);
        if (channel_) {
            link_.setChannel(channel_.get());
            return true;
        }
    }
    failed_ = true;
    if (failure_.isEmpty()) failure_ = QStringLiteral("No serial port is available.");
    if (error) *error = failure_;
    return false;
}

QString ReceiverPort::advice() const {
    if (!deviceOption_.isEmpty())
        return QStringLiteral("The panel works without the receiver; check the device given with ") + deviceOption_ +
               QStringLiteral(" and start the program again.");
    return QStringLiteral("The panel works without the receiver; choose the port in SetUp and start the program again.");
}
