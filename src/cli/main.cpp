// lumivale-ctl: runs receiver operations and file conversions from the
// command line, several commands in one call, in order.
#include "cli/cli_run.h"
#include "common/clock.h"
#include "link/connection.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(LUMIVALE_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);
    SystemClock clock;
    cli::Environment env{openConnection, &clock, QStringLiteral(LUMIVALE_VERSION)};
    return cli::run(app.arguments().mid(1), out, err, env);
}
