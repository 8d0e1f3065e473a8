#pragma once
// The byte pipe to a receiver: the serial port in the program, the
// simulator's in-process channel in tests. Only the order of bytes matters.

#include <QByteArray>
#include <QObject>

class ByteChannel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ByteChannel() override = default;

    // Sends the bytes in order. Never blocks for the wire.
    virtual void write(const QByteArray& bytes) = 0;
    // How many answer bytes wait to be taken.
    virtual qint64 bytesWaiting() const = 0;
    // Takes every waiting byte.
    virtual QByteArray takeAll() = 0;
    // How long after an answer a byte that follows it on the wire may still
    // arrive, in milliseconds; 0 when it is there after one pass of the
    // event queue (a channel in the same process).
    virtual int quietMs() const { return 0; }

signals:
    // Emitted (through the event queue) when answer bytes have arrived.
    void bytesArrived();
    // The other end went away (hang-up); reads will time out.
    void lost(const QString& why);
};
