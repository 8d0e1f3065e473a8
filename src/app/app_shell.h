#pragma once
// What the program's own windows (start-up, main window, setup) share
// beyond the application context: the serial port, how the port was
// chosen for this run, the settings file read at start, and how the
// program ends.

#include "context/context.h"
#include "app/receiver_port.h"

#include <QCoreApplication>
#include <QString>
#include <functional>

class NetControl;
class WebControl;
class ScheduleControl;

struct AppShell {
    AppShell(AppContext& ctx, ReceiverPort& port) : ctx(ctx), port(port) {}

    AppContext& ctx;
    ReceiverPort& port;
    // Set by --serial or --simulate: the device this run uses whatever the
    // COM port setting says (shown in the setup dialog).
    QString deviceOverride;
    // The settings file read at start; Save writes it too, so the next
    // start finds the same settings.
    QString startupSettingsFile;
    // Network control, when the program has it (the setup dialog applies
    // its setting when it closes; the main window shows its state).
    NetControl* net = nullptr;
    // Whether the S-meter's half-second timer runs: the program sets it;
    // tests tick the meter themselves, never in real time.
    bool meterTimer = false;
    // The web page, likewise.
    WebControl* web = nullptr;
    // The recording schedule, run as the setup says.
    ScheduleControl* schedule = nullptr;
    // Ends the program at once (tests replace it).
    std::function<void()> quit = [] { QCoreApplication::exit(0); };
};
