// lumivale-ctl: runs receiver operations and file conversions from the
// command line, several commands in one call, in order.
#include "cli/cli_run.h"
#include "common/clock.h"
#include "connection/connection.h"

#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The pictures spectrum-export draws need the fonts of a GUI application;
// every other command runs as a plain core application.
bool drawsPictures(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "spectrum-export") == 0) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::unique_ptr<QCoreApplication> app;
    if (drawsPictures(argc, argv)) {
        // No window ever shows: the offscreen platform needs no display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationVersion(QStringLiteral(LUMIVALE_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);
    SystemClock clock;
    cli::Environment env{openConnection, &clock, QStringLiteral(LUMIVALE_VERSION)};
    const int rc = cli::run(QCoreApplication::arguments().mid(1), out, err, env);
    out.flush();
    err.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    // Every file is closed and every line written by now. The sound
    // server's client (Qt 6.4's PulseAudio backend) can abort while it is
    // torn down at exit after a recording, which would turn a finished
    // recording's exit status into a crash; so the process ends here.
    std::_Exit(rc);
}
