#pragma once
// Serves a SimulatedReceiver on a pseudo-terminal, so the program can talk
// to it through a real serial port object. Emulates the wire time of the
// bytes on request and misbehaves on request (silence, late, dropped or
// extra answers, a hang-up).

#include "sim/simulated_receiver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QString>

#include <deque>
#include <random>

class QSocketNotifier;
class QTimer;

struct PtyOptions {
    QString linkPath;          // symlink to the slave device; empty: none
    QString logPath;           // byte log ("> 50", "< 36"); empty: none
    double byteTimeMs = 0.0;   // wire time per byte; 8.33 is 1200 baud
    bool silent = false;       // never answer
    double lateMs = 0.0;       // answer this much later
    bool hold = false;         // keep every answer until releaseHeld()
    int dropEvery = 0;         // lose every n-th answer (0: none)
    bool extraBytes = false;   // a stray byte after each answer
    // Answers that are not the register's: every one 0xFF (a line stuck
    // high), or random bytes from `seed` (line noise), in place of the
    // right byte.
    enum class Garble { None, AllFF, Random } garble = Garble::None;
    quint32 seed = 1;
    qint64 hangupAfter = 0;    // close the pty after this many bytes (0: never)
};

class PtyServer : public QObject {
    Q_OBJECT
public:
    static constexpr quint8 kStrayByte = 0xE5;

    PtyServer(SimulatedReceiver& receiver, PtyOptions options, QObject* parent = nullptr);
    ~PtyServer() override;

    // Creates the pseudo-terminal (raw mode) and the symlink. On failure
    // returns false with a message in *error.
    bool open(QString* error);
    // Closes the pseudo-terminal and removes the symlink. Safe to repeat.
    void close();

    QString slavePath() const { return slavePath_; }
    qint64 bytesReceived() const { return received_; }
    // Sends the answers held back (hold): later than any time-out, at the
    // moment the caller decides. Returns how many bytes went out.
    int releaseHeld();

signals:
    // The hang-up fault has closed the pty: the server is done.
    void hungUp();

private:
    struct Pending {
        quint8 byte;
        double dueMs;
    };

    void onReadable();
    void onTick();
    void take(quint8 b);
    void answer(quint8 a);
    void send(quint8 b);
    void logLine(char dir, quint8 b);
    void schedule();
    double nowMs() const;

    SimulatedReceiver& rx_;
    PtyOptions opt_;
    int master_ = -1;
    int slave_ = -1;  // held open so a client may close and reopen the device
    QString slavePath_;
    bool linkMade_ = false;
    QSocketNotifier* notifier_ = nullptr;
    QTimer* timer_ = nullptr;
    QTimer* retry_ = nullptr;
    QFile log_;
    QElapsedTimer clock_;
    std::deque<Pending> input_;
    std::deque<Pending> output_;
    QByteArray held_;
    double lastInMs_ = 0.0;
    double lastOutMs_ = 0.0;
    double takingDueMs_ = -1.0;  // due time of the input byte being taken, -1 outside
    qint64 received_ = 0;
    qint64 answers_ = 0;
    std::mt19937 noise_;
    bool closed_ = false;
};
