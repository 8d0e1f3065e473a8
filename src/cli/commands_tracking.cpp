// ILGRadio conversion and the tracking list, without a receiver.
#include "cli/cli_command.h"
#include "common/clock.h"
#include "common/numtext.h"
#include "tracking/dbf_table.h"
#include "tracking/ilg_convert.h"
#include "tracking/tracking_file.h"
#include "tracking/tracking_search.h"

namespace {

const char* const kIlgUsage = "ilg2ftl DBF_FILE FTL_FILE";
const char* const kNearUsage =
    "near FTL_FILE KHZ [--range KHZ] [--utc HHMM] [--all] [--show latlon|disdir|ctry] "
    "[--lat 5205N --lon 0445E --area N]";

void convertIlg(CliContext& ctx, const QStringList& a) {
    cliExpectArgs(a, 2, 2, kIlgUsage);
    DbfTable table;
    QString error;
    if (!table.openFile(a[0], &error)) throw CliError{QStringLiteral("Could not connect to database: ") + error};
    const ilg::ConversionResult r = ilg::ConvertIlgDatabase(table, a[1]);
    if (!r.written) throw CliError{QStringLiteral("could not write %1: %2").arg(a[1], r.error)};
    ctx.out << r.count << '\n';
}

int utcNow(const CliContext& ctx) {
    const QTime t = ctx.clock.now().addSecs(qint64(-ctx.ltUtc * 3600)).time();
    return t.hour() * 100 + t.minute();
}

void showNear(CliContext& ctx, const QStringList& a) {
    QStringList plain;
    float range = 2;
    int hhmm = utcNow(ctx);
    tracking::ViewOptions view;
    for (int i = 0; i < a.size(); ++i) {
        const QString& w = a[i];
        auto value = [&]() -> QString {
            if (i + 1 >= a.size()) throw CliError{w + QStringLiteral(" needs a value")};
            return a[++i];
        };
        if (w == "--all") {
            view.all = true;
        } else if (w == "--range") {
            bool ok = false;
            range = value().toFloat(&ok);
            if (!ok || range < 0) throw CliError{QStringLiteral("--range takes kHz")};
        } else if (w == "--utc") {
            const QString t = value();
            bool ok = false;
            hhmm = t.toInt(&ok);
            if (!ok || t.size() != 4 || hhmm < 0 || hhmm > 2400 || hhmm % 100 > 59)
                throw CliError{QStringLiteral("--utc takes a time HHMM")};
        } else if (w == "--show") {
            const QString s = value();
            if (s == "latlon") view.display = tracking::Display::LatLon;
            else if (s == "disdir") view.display = tracking::Display::DisDir;
            else if (s == "ctry") view.display = tracking::Display::Ctry;
            else throw CliError{QStringLiteral("--show takes latlon, disdir or ctry")};
        } else if (w == "--lat") {
            view.rxLatitude = value();
        } else if (w == "--lon") {
            view.rxLongitude = value();
        } else if (w == "--area") {
            view.targetArea = cliInteger(value(), 0, 8, QStringLiteral("--area"));
        } else if (w.startsWith("--")) {
            throw CliError{QStringLiteral("usage: ") + kNearUsage};
        } else {
            plain << w;
        }
    }
    cliExpectArgs(plain, 2, 2, kNearUsage);
    if (view.display == tracking::Display::DisDir && (view.rxLatitude.isEmpty() || view.rxLongitude.isEmpty()))
        throw CliError{QStringLiteral("--show disdir needs --lat and --lon")};
    const double kHz = cliFrequency(plain[1]);

    TrackingTable table;
    const TrackingReadResult r = readTrackingFile(plain[0], -1, table);
    if (!r.ok) throw CliError{QStringLiteral("could not read %1: %2").arg(plain[0], r.error)};
    view.hhmm = hhmm;
    const tracking::HitList hits =
        tracking::buildHitList(table, tracking::findCentre(table, kHz), kHz, range, hhmm, view.all);
    for (int i = 0; i <= hits.last; ++i) {
        const tracking::ShownLine line = tracking::showLine(hits.lines[i], view);
        QString text = line.text;
        while (text.endsWith(u' ')) text.chop(1);
        ctx.out << tracking::backgroundName(line.background) << '\t' << text << '\n';
    }
}

}  // namespace

void addTrackingCommands(CliCommands& c) {
    c.push_back({"ilg2ftl", kIlgUsage, "convert an ILGRadio dBASE table into a tracking file; prints the count",
                 convertIlg});
    c.push_back({"near", "near FTL_FILE KHZ [options]",
                 "tracking entries near KHZ: background TAB line; --range KHZ --utc HHMM --all "
                 "--show latlon|disdir|ctry --lat DDMMN --lon DDDMME --area N", showNear});
}
