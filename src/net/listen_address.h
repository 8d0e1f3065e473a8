#pragma once
// The server's address as the listener names it: PORT, ADDR:PORT or
// [ADDR]:PORT. Without an address it is 127.0.0.1, so only programs on
// this computer reach the receiver unless the listener says otherwise.

#include <QHostAddress>
#include <QString>

namespace rigctl {

inline constexpr quint16 DefaultPort = 4532;

struct ListenAddress {
    QHostAddress address{QHostAddress::LocalHost};
    quint16 port = DefaultPort;  // 0: any free port
};

// Reads the text; false with *error for a text that is no such address.
bool parseListenAddress(const QString& text, ListenAddress* out, QString* error);
// "127.0.0.1:4532", "[::1]:4532".
QString listenAddressText(const QHostAddress& address, quint16 port);

// Whether an address is open to other computers: anything but loopback
// (0.0.0.0 and [::] are every address the computer has).
bool reachesBeyondThisComputer(const QHostAddress& address);
// The warning for such an address, "" for loopback: the protocol has no
// login, so whoever reaches the address can tune the receiver.
QString wideListenWarning(const QHostAddress& address, quint16 port);

}  // namespace rigctl
