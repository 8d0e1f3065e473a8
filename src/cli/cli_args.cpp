#include "cli/cli_command.h"
#include "common/numtext.h"
#include "link/receiver.h"
#include "link/serial_channel.h"

double cliFrequency(const QString& text) {
    bool ok = false;
    double v = text.toDouble(&ok);
    if (!ok) v = numtext::leadingNumber(text);
    if (!Receiver::InTunableRange(v)) throw CliError{QStringLiteral("Freqyency outside range")};
    return v;
}

int cliInteger(const QString& text, int low, int high, const QString& what) {
    bool ok = false;
    int v = text.toInt(&ok);
    if (!ok || v < low || v > high)
        throw CliError{QStringLiteral("%1 takes a whole number from %2 to %3").arg(what).arg(low).arg(high)};
    return v;
}

void cliExpectArgs(const QStringList& args, int min, int max, const QString& usage) {
    if (args.size() < min || (max >= 0 && args.size() > max))
        throw CliError{QStringLiteral("usage: ") + usage};
}

QString SerialChannel_devicesHint() {
    return QStringLiteral("%1 to %2").arg(SerialChannel::deviceForPort(1), SerialChannel::deviceForPort(4));
}
