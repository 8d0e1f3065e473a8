#pragma once
// The windows over the real serial path against ar7030-sim with one of its
// faults. Each case states what a listener must see whatever the fault:
// the program goes on, what the operation disabled comes back, a silent
// receiver is reported once, and the files stay whole.

#include "support/serial_app.h"
#include "support/qstring_print.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QFile>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace faults {

// The link time-out of these tests. The late receiver (--hold) answers
// only when the test says so, after the operation has given up: no
// outcome depends on how fast the machine is.
constexpr int TimeoutMs = 300;

struct Fault {
    const char* name;
    QStringList args;
    // The receiver stops answering within any operation of a few reads, so
    // the operation is cut short and reported.
    bool silences;
    // Its answers cannot be trusted (a stray byte behind each): the first
    // read notices, and the operation is cut short and reported as well.
    bool garbles = false;
};

inline const Fault kFaults[] = {
    {"Silent", {"--silent"}, true},
    {"Late", {"--hold"}, true},
    {"DropEvery", {"--drop-every", "3"}, true},
    {"ExtraBytes", {"--extra-bytes"}, false, true},
    // The count of received bytes is the test's own (see hangupAfter): the
    // line goes dead in the middle of its operation.
    {"HangupAfter", {"--hangup-after"}, true},
};

inline void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }
inline std::string faultName(const ::testing::TestParamInfo<Fault>& info) { return info.param.name; }

// The whole file's bytes; empty when it does not exist.
inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every line of a data file ends in CR LF: nothing was left half written.
inline bool wholeLines(const QByteArray& bytes) {
    if (bytes.isEmpty()) return true;
    if (!bytes.endsWith("\r\n")) return false;
    return bytes.count('\n') == bytes.count("\r\n");
}

// Deletes what was deleted later, as the main event loop would.
inline void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class WindowsUnderFault : public ::testing::TestWithParam<Fault> {
protected:
    QWidget mainWindow;

    // Starts the simulator with the fault; --hangup-after takes its count.
    void connect(int hangupAfter = 40) {
        QStringList args = GetParam().args;
        if (args.endsWith(QStringLiteral("--hangup-after"))) args << QString::number(hangupAfter);
        app_ = std::make_unique<SerialApp>(args, TimeoutMs);
        ASSERT_TRUE(app_->connected()) << qPrintable(app_->openError);
        app_->ctx.mainWindow = &mainWindow;
        app_->ctx.UtcText = QStringLiteral("21 Dec 2026  12:00");
        mainWindow.show();
    }
    std::unique_ptr<SerialApp> app_;

    // Whatever happened, the front panel is free again and the hourglass
    // is gone.
    void TearDown() override {
        flushDeletes();
        if (app_) {
            EXPECT_FALSE(app_->ctx.panel.busy());
        }
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    SerialApp& app() const { return *app_; }

    // The prompts shown since `from`, as "title: text" lines.
    QStringList promptsSince(qsizetype from) const {
        QStringList r;
        for (qsizetype i = from; i < app().prompter.prompts.size(); ++i)
            r << app().prompter.prompts[i].title + QStringLiteral(": ") + app().prompter.prompts[i].text;
        return r;
    }
    // A faulty receiver is reported once per operation, a working one not.
    // The late receiver's answers then arrive, after the operation: the
    // next one must not take them for its own.
    void expectToldOnce(int before = 0) const {
        const int reports = int(app().silentReports.size()) - before;
        if (GetParam().silences || GetParam().garbles)
            EXPECT_EQ(reports, 1) << qPrintable(app().silentReports.join('\n'));
        else EXPECT_LE(reports, 1) << qPrintable(app().silentReports.join('\n'));
        deliverLateAnswers();
    }
    // Releases what the late receiver held and waits until it is in the
    // port, so it waits there when the next operation starts.
    void deliverLateAnswers() const {
        if (QByteArray(GetParam().name) != "Late") return;
        const int n = app().simulator.release();
        ASSERT_GE(n, 0) << "the simulator did not release its answers";
        QDeadlineTimer deadline(10000);
        while (app().port.bytesWaiting() < n && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(1);
        }
        EXPECT_GE(app().port.bytesWaiting(), n);
    }
};

}  // namespace faults
