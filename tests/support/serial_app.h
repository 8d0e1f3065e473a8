#pragma once
// The application context of TestApp over the real path: ar7030-sim on a
// pseudo-terminal (with the options given, e.g. a fault) and SerialChannel
// over QSerialPort. Delay stays one pass of the event queue; ReadByte waits
// for real answers up to the (short) time-out. The reports of a silent
// receiver are collected, as the main window's status line would show them.

#include "link/serial_channel.h"
#include "support/app_fixture.h"
#include "support/sim_process.h"

#include <QFileInfo>
#include <QStringList>
#include <QThread>
#include <QTemporaryDir>

struct SerialApp : TestApp {
    QTemporaryDir linkDir;
    e2e::Simulator simulator;
    SerialChannel port;
    QString openError;
    QStringList silentReports;

    explicit SerialApp(const QStringList& simArgs = {}, int timeoutMs = 250)
        : simulator(withLink(simArgs, linkDir)) {
        // The port opens the simulator's link in a folder of this test's own:
        // the serial port's lock file is named after the path opened, and a
        // /dev/pts name is shared with every process that has had a
        // pseudo-terminal of that number (another test's port still closing
        // may hold its lock).
        const QString link = linkPath(simArgs, linkDir);
        // On a machine under a heavy load the port's lock or the simulator's
        // end is now and then not ready at the first try: a few more tries,
        // a second at most, before the test is told it failed.
        for (int attempt = 0; attempt < 20 && !simulator.device().isEmpty(); ++attempt) {
            if (port.open(QFileInfo(link).isSymLink() ? link : simulator.device(), &openError)) break;
            QThread::msleep(50);
        }
        ctx.link.setChannel(&port);
        ctx.link.setTimeoutMs(timeoutMs);
        QObject::connect(&ctx.link, &ReceiverLink::receiverSilent, &ctx.link,
                         [this](const QString& message) { silentReports << message; });
    }
    bool connected() const { return port.isOpen(); }

private:
    // The link the simulator makes: the test's own --link, else one in linkDir.
    static QString linkPath(const QStringList& args, const QTemporaryDir& dir) {
        const qsizetype i = args.indexOf(QStringLiteral("--link"));
        if (i >= 0 && i + 1 < args.size()) return args[i + 1];
        return dir.filePath(QStringLiteral("rx"));
    }
    static QStringList withLink(const QStringList& args, const QTemporaryDir& dir) {
        if (args.contains(QStringLiteral("--link"))) return args;
        return args + QStringList{QStringLiteral("--link"), dir.filePath(QStringLiteral("rx"))};
    }
};
