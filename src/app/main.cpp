// lumivale: the desktop program. The start-up window, then the receiver's
// control panel and every window opened from its menus.
#include "app/about_window.h"
#include "app/app_shell.h"
#include "app/app_style.h"
#include "context/data_folder.h"
#include "app/receiver_port.h"
#include "app/net_control.h"
#include "app/web_control.h"
#include "app/schedule_control.h"
#include "common/stop_signals.h"
#include "context/recording_start.h"
#include "app/rxctrl_window.h"
#include "app/welcome2_window.h"
#include "app/window_placement.h"
#include "common/clock.h"
#include "common/dialog_prompter.h"
#include "connection/connection.h"
#include "memory/store_channel_dialog.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTimer>
#include <cstdio>
#include <memory>

#ifdef LUMIVALE_DIALOG_CHOOSER
#include "files/dialog_file_chooser.h"
#else
#include "app/no_chooser.h"
#endif

namespace {

// One set of options for both parsers in main(), so the early help lists the same options as the
// real run accepts.
struct Options {
    QCommandLineOption simulate{QStringLiteral("simulate"),
                                QStringLiteral("Use the built-in simulated receiver instead of a serial port.")};
    QCommandLineOption serial{QStringLiteral("serial"),
                              QStringLiteral("Use DEVICE for the receiver, whatever COM port SetUp names, "
                                             "for this run (for example /dev/ttyUSB0)."),
                              QStringLiteral("DEVICE")};
    QCommandLineOption rigctld{QStringLiteral("rigctld"),
                               QStringLiteral("Serve rigctld clients (rigctl -m 2) on [ADDR:]PORT for this run, "
                                              "whatever SetUp says; the address is 127.0.0.1 unless named."),
                               QStringLiteral("[ADDR:]PORT")};
    QCommandLineOption web{QStringLiteral("web"),
                           QStringLiteral("Serve the web page on [ADDR:]PORT for this run, whatever SetUp says; the "
                                          "address is 127.0.0.1 unless named (another one needs the password set in "
                                          "SetUp)."),
                           QStringLiteral("[ADDR:]PORT")};
    void addTo(QCommandLineParser& p) const {
        p.setApplicationDescription(QStringLiteral("Lumivale: the AR7030 receiver's front panel and the "
                                                   "shortwave listener's tools."));
        p.addHelpOption();
        p.addVersionOption();
        p.addOption(simulate);
        p.addOption(serial);
        p.addOption(rigctld);
        p.addOption(web);
    }
};

// Must run before a parser's process(), because the --version output is made from this name and
// version. The About window shows the version as well.
void nameTheProgram() {
    QCoreApplication::setApplicationName(QStringLiteral("Lumivale"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LUMIVALE_VERSION));
}

}  // namespace

int main(int argc, char** argv) {
    const Options options;
    // Help and version need no display.
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--help" || a == "-h" || a == "--help-all" || a == "--version" || a == "-v") {
            // A QCoreApplication loads no display platform, so this also works in a plain terminal
            // session where QApplication could not start.
            QCoreApplication core(argc, argv);
            nameTheProgram();
            QCommandLineParser p;
            options.addTo(p);
            // For help and version process() prints its text and ends the program itself.
            p.process(core);
            return 0;
        }
    }

    QApplication app(argc, argv);
    nameTheProgram();
    QApplication::setDesktopFileName(QStringLiteral("lumivale"));
    applyAppStyle(app);
    // The program ends only through its exit sequences.
    app.setQuitOnLastWindowClosed(false);

    QCommandLineParser args;
    options.addTo(args);
    // An unknown option ends the program here with an error message, before any settings are read
    // or ports opened.
    args.process(app);
    const QCommandLineOption& simulate = options.simulate;
    const QCommandLineOption& serial = options.serial;

    // The order of these locals matters: the context is given the clock, the prompter and the
    // chooser, and as C++ destroys locals in reverse, it goes before them.
    SystemClock clock;
    DialogPrompter prompter;
#ifdef LUMIVALE_DIALOG_CHOOSER
    std::unique_ptr<DialogFileChooser> chooser = makeDialogFileChooser();
#else
    auto chooser = std::make_unique<NoChooser>(prompter);
#endif
    AppContext ctx(prompter, clock, *chooser);
    installStoreInMemory(ctx);
#ifdef LUMIVALE_DIALOG_CHOOSER
    // The chooser is needed to build the context, so it can be given the context only afterwards.
    chooser->attach(ctx);
#endif

    // Kept beyond the loading because its path goes to the shell and its message is shown once the
    // first window is up.
    datafolder::StartupSettings startup;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        startup = datafolder::loadAtStartup(QDir::currentPath(), datafolder::defaultDataFolder(),
                                            datafolder::sampleFolder());
        QApplication::restoreOverrideCursor();
    }
    // Must come before net.apply(), which is handed these settings.
    ctx.settings = startup.settings;

    // Holds what the command line fixes for the whole run; the COM port number is added at each
    // opening.
    ConnectionOptions base;
    base.simulate = args.isSet(simulate);
    base.device = args.value(serial);
    base.clock = &clock;
    // The lambda keeps its own copy of base, so a later change to base would not reach it. Each
    // call starts from that copy and changes only commPort.
    ReceiverPort port(ctx.link, [base](int commPort, QString* error) {
        ConnectionOptions o = base;
        o.commPort = commPort;
        return openConnection(o, error);
    });

    if (!base.simulate && !base.device.isEmpty()) port.setDeviceOption(QStringLiteral("--serial"));
    AppShell shell(ctx, port);
    shell.startupSettingsFile = startup.path;
    shell.meterTimer = true;
    // The controls live here in main() and the shell only points to them, so they must outlive the
    // windows that use the shell.
    NetControl net(ctx.rx);
    shell.net = &net;
    ScheduleControl schedule(ctx);
    shell.schedule = &schedule;
    // AOS and LOS from satellite and schedule programs: the recording as
    // the settings say, shown in the main window like one started there.
    net.setRecordingControl({[&ctx] {
                                 // A start while a recording is already running answers Ok and
                                 // leaves it alone, so a repeated AOS does no harm. When a start
                                 // fails, the client gets only the InvalidParam code and the error
                                 // text is dropped.
                                 if (ctx.recording.recording()) return int(rigctl::Ok);
                                 QString error;
                                 return startRecording(ctx, &error) ? int(rigctl::Ok) : int(rigctl::InvalidParam);
                             },
                             [&ctx] {
                                 // Answers Ok whether or not a recording was running.
                                 ctx.recording.stop();
                                 return int(rigctl::Ok);
                             }});
    if (args.isSet(options.rigctld)) {
        rigctl::ListenAddress at;
        QString error;
        // A malformed address ends the program with status 1 and a line on stderr before any
        // window has opened.
        if (!rigctl::parseListenAddress(args.value(options.rigctld), &at, &error)) {
            std::fprintf(stderr, "lumivale: --rigctld: %s\n", qPrintable(error));
            return 1;
        }
        // Set before net.apply(), so that the address from the command line is already known when
        // the settings are applied.
        net.setOverride(at);
    }
    // Listening from the start: until the main window's start-up reading has
    // run, requests get the soft not-ready error, so a logger started beside
    // the program connects at once.
    net.apply(ctx.settings);
    WebControl web(ctx.rx);
    shell.web = &web;
    if (args.isSet(options.web)) {
        rigctl::ListenAddress at;
        QString error;
        if (!rigctl::parseListenAddress(args.value(options.web), &at, &error)) {
            std::fprintf(stderr, "lumivale: --web: %s\n", qPrintable(error));
            return 1;
        }
        web.setOverride(at);
    }
    // Left empty when neither option was given; a non-empty text tells the setup dialog that this
    // run does not follow the COM port setting.
    if (base.simulate || !base.device.isEmpty()) shell.deviceOverride = connectionDevice(base);

    // Every window opens beside the main window and fits the screen.
    WindowPlacement placement;
    // Installed before the first window is made, so that the start-up window is covered too.
    placement.install();
    Welcome2Window welcome(shell);
    // Stays empty until the start-up window asks to go on, so the program can also end without a
    // main window.
    std::unique_ptr<RxCtrlWindow> main;
    // The captures by reference hold because these locals live until main() returns, after the
    // event loop has ended. The zero timer runs load() from the event loop, after show() has
    // returned, and having the window as its context it is dropped if the window is deleted first.
    QObject::connect(&welcome, &Welcome2Window::goRequested, [&] {
        main = std::make_unique<RxCtrlWindow>(shell);
        placement.setMainWindow(main.get());
        main->show();
        // The start-up sequence runs once the panel is on the screen.
        QTimer::singleShot(0, main.get(), [&] { main->load(); });
    });
    welcome.show();
    // Told after welcome.show(), so the message comes up with the start-up window already there.
    if (!startup.message.isEmpty())
        prompter.tell(QStringLiteral("Lumivale"), startup.message,
                      startup.problem ? PromptIcon::Warning : PromptIcon::Information);

    // SIGTERM and Ctrl+C end the program through its own end, so a
    // recording under way closes its file; the exit status stays that of a
    // program ended by the signal.
    StopSignals stopSignals([](int sig) { QCoreApplication::exit(128 + sig); });
    // The result is kept because the clean-up below must run before main() returns. SIGTERM,
    // signal 15, gives 143 and Ctrl+C, signal 2, gives 130.
    const int rc = app.exec();
    // The network and web sides were built on the receiver in the context, so they are stopped
    // first, while the context and the main window still exist.
    net.stop();
    web.stop();
    schedule.stop(QStringLiteral("the program ended"));
    // The window was built on the shell, so it is destroyed here while the shell, the context and
    // the controls are still alive.
    main.reset();
    return rc;
}
