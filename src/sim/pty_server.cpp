#include "sim/pty_server.h"

#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

PtyServer::PtyServer(SimulatedReceiver& receiver, PtyOptions options, QObject* parent)
    : QObject(parent), rx_(receiver), opt_(std::move(options)), noise_(opt_.seed) {}

PtyServer::~PtyServer() { close(); }

double PtyServer::nowMs() const { return double(clock_.nsecsElapsed()) / 1.0e6; }

bool PtyServer::open(QString* error) {
    auto fail = [&](const QString& what) {
        if (error) *error = what;
        close();
        return false;
    };

    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0) return fail(QStringLiteral("cannot open a pseudo-terminal: %1").arg(strerror(errno)));
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
        return fail(QStringLiteral("cannot unlock the pseudo-terminal: %1").arg(strerror(errno)));
    const char* name = ::ptsname(master_);
    if (!name) return fail(QStringLiteral("the pseudo-terminal has no name"));
    slavePath_ = QString::fromLocal8Bit(name);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);

    // Our own hold on the slave side: without it the master reports a
    // hang-up each time the client closes the device.
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (slave_ < 0) return fail(QStringLiteral("cannot open %1: %2").arg(slavePath_, strerror(errno)));
    termios tio{};
    if (::tcgetattr(slave_, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, B1200);
        ::cfsetospeed(&tio, B1200);
        ::tcsetattr(slave_, TCSANOW, &tio);
    }

    if (!opt_.linkPath.isEmpty()) {
        const QByteArray link = QFile::encodeName(opt_.linkPath);
        // An old link (from an earlier run) is replaced; a real file or
        // folder of that name is left alone.
        const QFileInfo existing(opt_.linkPath);
        if (existing.isSymLink())
            ::unlink(link.constData());
        else if (existing.exists())
            return fail(QStringLiteral("%1 exists and is not a link; not replaced").arg(opt_.linkPath));
        if (::symlink(name, link.constData()) != 0)
            return fail(QStringLiteral("cannot make the link %1: %2").arg(opt_.linkPath, strerror(errno)));
        linkMade_ = true;
    }

    if (!opt_.logPath.isEmpty()) {
        log_.setFileName(opt_.logPath);
        if (!log_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
            return fail(QStringLiteral("cannot open the log %1: %2").arg(opt_.logPath, log_.errorString()));
    }

    clock_.start();
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, &PtyServer::onTick);
    retry_ = new QTimer(this);
    retry_->setSingleShot(true);
    retry_->setInterval(50);
    connect(retry_, &QTimer::timeout, this, [this] {
        if (notifier_) notifier_->setEnabled(true);
    });
    notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &PtyServer::onReadable);
    return true;
}

void PtyServer::close() {
    if (notifier_) {
        notifier_->setEnabled(false);
        delete notifier_;
        notifier_ = nullptr;
    }
    if (timer_) timer_->stop();
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
    slave_ = master_ = -1;
    if (linkMade_) {
        // Only our own link: someone may have put another in its place.
        if (QFileInfo(opt_.linkPath).symLinkTarget() == slavePath_)
            ::unlink(QFile::encodeName(opt_.linkPath).constData());
        linkMade_ = false;
    }
    if (log_.isOpen()) log_.close();
    closed_ = true;
}

void PtyServer::onReadable() {
    char buf[256];
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) {
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
        // No slave open at this moment (EIO): wait a little instead of
        // spinning on a notifier that keeps firing.
        notifier_->setEnabled(false);
        retry_->start();
        return;
    }
    const double t = nowMs();
    for (ssize_t i = 0; i < n; ++i) {
        if (opt_.byteTimeMs <= 0.0) {
            if (input_.empty()) {
                take(quint8(buf[i]));
                if (closed_) return;
                continue;
            }
            input_.push_back({quint8(buf[i]), t});
        } else {
            // The bytes come in one at a time at the wire's rate.
            lastInMs_ = std::max(lastInMs_, t) + opt_.byteTimeMs;
            input_.push_back({quint8(buf[i]), lastInMs_});
        }
    }
    schedule();
}

void PtyServer::take(quint8 b) {
    logLine('>', b);
    ++received_;
    quint8 a = 0;
    const bool answered = rx_.feedByte(b, &a);
    if (opt_.hangupAfter > 0 && received_ >= opt_.hangupAfter) {
        close();
        emit hungUp();
        return;
    }
    if (answered) answer(a);
}

void PtyServer::answer(quint8 a) {
    if (opt_.silent) return;
    if (opt_.garble == PtyOptions::Garble::AllFF) a = 0xFF;
    else if (opt_.garble == PtyOptions::Garble::Random) a = quint8(noise_() & 0xFF);
    ++answers_;
    if (opt_.dropEvery > 0 && answers_ % opt_.dropEvery == 0) return;
    if (opt_.hold) {
        held_.append(char(a));
        if (opt_.extraBytes) held_.append(char(kStrayByte));
        return;
    }
    const bool immediate = opt_.byteTimeMs <= 0.0 && opt_.lateMs <= 0.0 && output_.empty();
    if (immediate) {
        send(a);
        if (opt_.extraBytes) send(kStrayByte);
        return;
    }
    // The answer starts when its read command has fully arrived on the
    // emulated wire, not when the timer got round to it: timer lateness
    // must not add to the wire time.
    const double arrived = takingDueMs_ >= 0.0 ? std::min(takingDueMs_, nowMs()) : nowMs();
    const double start = std::max(arrived + opt_.lateMs, lastOutMs_);
    lastOutMs_ = start + opt_.byteTimeMs;
    output_.push_back({a, lastOutMs_});
    if (opt_.extraBytes) {
        lastOutMs_ += opt_.byteTimeMs;
        output_.push_back({kStrayByte, lastOutMs_});
    }
}

int PtyServer::releaseHeld() {
    const QByteArray bytes = held_;
    held_.clear();
    for (char c : bytes) send(quint8(c));
    return int(bytes.size());
}

void PtyServer::send(quint8 b) {
    if (master_ < 0) return;
    const char c = char(b);
    // With no client reading, a full buffer loses the byte, as a wire would.
    if (::write(master_, &c, 1) == 1) logLine('<', b);
}

void PtyServer::onTick() {
    const double t = nowMs();
    while (!closed_ && (!input_.empty() || !output_.empty())) {
        const bool inDue = !input_.empty() && input_.front().dueMs <= t;
        const bool outDue = !output_.empty() && output_.front().dueMs <= t;
        if (!inDue && !outDue) break;
        // Earlier first; an answer due at the same moment as the next command
        // byte goes out first.
        if (outDue && (!inDue || output_.front().dueMs <= input_.front().dueMs)) {
            const quint8 b = output_.front().byte;
            output_.pop_front();
            send(b);
        } else {
            const quint8 b = input_.front().byte;
            takingDueMs_ = input_.front().dueMs;
            input_.pop_front();
            take(b);
            takingDueMs_ = -1.0;
        }
    }
    if (!closed_) schedule();
}

void PtyServer::schedule() {
    if (closed_ || !timer_) return;
    double next = -1.0;
    if (!input_.empty()) next = input_.front().dueMs;
    if (!output_.empty()) next = next < 0 ? output_.front().dueMs : std::min(next, output_.front().dueMs);
    if (next < 0) {
        timer_->stop();
        return;
    }
    const double wait = next - nowMs();
    timer_->start(wait <= 0 ? 0 : int(std::ceil(wait)));
}

void PtyServer::logLine(char dir, quint8 b) {
    if (!log_.isOpen()) return;
    char line[8];
    std::snprintf(line, sizeof line, "%c %02x\n", dir, unsigned(b));
    log_.write(line);
    log_.flush();
}
