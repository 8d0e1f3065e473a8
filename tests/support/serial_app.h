#pragma once
// The application context of TestApp over the real path: ar7030-sim on a
// pseudo-terminal (with the options given, e.g. a fault) and SerialChannel
// over QSerialPort. Delay stays one pass of the event queue; ReadByte waits
// for real answers up to the (short) time-out. The reports of a silent
// receiver are collected, as the main window's status line would show them.

#include "link/serial_channel.h"
#include "support/app_fixture.h"
#include "support/sim_process.h"

#include <QStringList>

struct SerialApp : TestApp {
    e2e::Simulator simulator;
    SerialChannel port;
    QString openError;
    QStringList silentReports;

    explicit SerialApp(const QStringList& simArgs = {}, int timeoutMs = 250) : simulator(simArgs) {
        if (!simulator.device().isEmpty()) port.open(simulator.device(), &openError);
        ctx.link.setChannel(&port);
        ctx.link.setTimeoutMs(timeoutMs);
        QObject::connect(&ctx.link, &ReceiverLink::receiverSilent, &ctx.link,
                         [this](const QString& message) { silentReports << message; });
    }
    bool connected() const { return port.isOpen(); }
};
