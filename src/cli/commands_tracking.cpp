// ILGRadio conversion and the tracking list, without a receiver.
#include "cli/cli_command.h"
#include "common/clock.h"
#include "common/numtext.h"
#include "common/position_text.h"
#include "common/prompter.h"
#include "context/settings_file.h"
#include "link/receiver.h"
#include "tracking/dbf_table.h"
#include "tracking/ilg_convert.h"
#include "tracking/tracking_file.h"
#include "tracking/tracking_search.h"

using namespace commands;

namespace {

// Opens the dBASE table, lets ConvertIlgDatabase write the tracking file, then reports. The count
// is printed only when the file was written.
void convertIlg(CommandContext& ctx, const Args& a, Reply& reply) {
    // Comes before anything is opened, so that the conversion can't write over the table it is
    // reading.
    refuseOutputIsInput(a.text("DBF_FILE"), a.text("FTL_FILE"));
    DbfTable table;
    QString error;
    if (!table.openFile(a.text("DBF_FILE"), &error))
        throw CommandFailed{QStringLiteral("Could not connect to database: ") + error};
    const ilg::ConversionResult r = ilg::ConvertIlgDatabase(table, a.text("FTL_FILE"));
    // Told before the test for a failed write, so the notice reaches the user in either case.
    if (!r.notice.isEmpty()) ctx.prompter.tell(QStringLiteral("Conversion"), r.notice, PromptIcon::Warning);
    if (!r.written) throw CommandFailed{QStringLiteral("could not write %1: %2").arg(a.text("FTL_FILE"), r.error)};
    reply.add(Record{QString::number(r.count), QJsonObject{{"count", r.count}}});
}

// The time of day in UTC as an HHMM number, the form hhmmArg gives, not as minutes since midnight.
int utcNow(const CommandContext& ctx) {
    // ltUtc is in hours and is subtracted: with 2, a local 01:30 becomes 23:30 of the day before
    // and gives 2330. The date is dropped.
    const QTime t = ctx.clock.now().addSecs(qint64(-ctx.ltUtc * 3600)).time();
    return t.hour() * 100 + t.minute();
}

// "HHMM": four digits, 0000 to 2400, minutes below 60.
Argument hhmmArg() {
    return {QStringLiteral("HHMM"), QStringLiteral("a time HHMM (0000 to 2400)"),
            [](const QString& w) -> std::optional<ArgValue> {
                const auto v = strictInteger(w);
                // The range alone isn't enough: 1275 lies below 2400 but has 75 minutes. 2400
                // itself passes, 2401 does not, and 930 must be written 0930.
                if (w.size() != 4 || !v || *v < 0 || *v > 2400 || *v % 100 > 59) return std::nullopt;
                return ArgValue{w, double(*v), -1};
            }};
}

// A position as the setup dialog takes it.
Argument positionArg(const char* name, bool (*accepts)(const QString&), const char* says) {
    // One function serves latitude and longitude: the caller supplies the check as a plain
    // function pointer, which the lambda copies. Only the text is kept; the number stays 0.
    return {QString::fromLatin1(name), QString::fromLatin1(says), [accepts](const QString& w) -> std::optional<ArgValue> {
                if (!accepts(w)) return std::nullopt;
                return ArgValue{w, 0, -1};
            }};
}

// Runs as the command's validate step, since the rule spans several flags and no single Argument
// can check it. One missing coordinate is enough to refuse disdir.
void checkNear(const Args& a) {
    if (a.value("--show").text == QLatin1String("disdir") && (!a.has("--lat") || !a.has("--lon")))
        throw UsageError{QStringLiteral("near --show disdir needs --lat and --lon")};
}

void showNear(CommandContext& ctx, const Args& a, Reply& reply) {
    tracking::ViewOptions view;
    view.all = a.has("--all");
    // Without --range the search uses 2 kHz.
    const float range = a.has("--range") ? float(a.number("--range")) : 2.0f;
    // Fixed once here, then used for both the hit list and the shown lines, so a minute that
    // passes meanwhile can't make them disagree.
    const int hhmm = a.has("--utc") ? a.integer("--utc") : utcNow(ctx);
    if (a.has("--show")) {
        // The index is the word's place in the wordArg list of addTrackingCommands: latlon 0,
        // disdir 1, ctry 2. Changing that order changes the meaning here.
        const int shown = a.index("--show");
        view.display = shown == 0 ? tracking::Display::LatLon
                                  : (shown == 1 ? tracking::Display::DisDir : tracking::Display::Ctry);
    }
    view.rxLatitude = a.text("--lat");
    view.rxLongitude = a.text("--lon");
    if (a.has("--area")) view.targetArea = a.integer("--area");
    const double kHz = a.number("KHZ");
    const QString path = a.text("FTL_FILE");

    // The table holds what the tracking window's holds with the default
    // settings.
    const int capacity = settingsfile::defaults(QString()).IlgCapacity() + 1;
    TrackingTable table;
    const TrackingReadResult r = readTrackingFile(path, capacity, table);
    if (!r.ok) throw CommandFailed{QStringLiteral("could not read %1: %2").arg(path, r.error)};
    if (r.truncated)
        ctx.prompter.tell(QStringLiteral("Tracking"), trackingCapacityMessage(r.linesInFile, capacity),
                          PromptIcon::Warning);
    view.hhmm = hhmm;
    // findCentre gives the place in the table for kHz, and buildHitList gathers the hits from
    // there, using range, hhmm and the --all choice.
    const tracking::HitList hits =
        tracking::buildHitList(table, tracking::findCentre(table, kHz), kHz, range, hhmm, view.all);
    // hits.last is the index of the last hit, not a count, hence the <=; a value of -1 prints
    // nothing.
    for (int i = 0; i <= hits.last; ++i) {
        const tracking::ShownLine line = tracking::showLine(hits.lines[i], view);
        // Trailing blanks are cut before the record is built, so the printed line and the JSON
        // "line" hold the same text.
        QString text = line.text;
        while (text.endsWith(u' ')) text.chop(1);
        const QString background = tracking::backgroundName(line.background);
        reply.add(Record{background + u'\t' + text, QJsonObject{{"background", background}, {"line", text}}});
    }
}

}  // namespace

void addTrackingCommands(CommandTable& t) {
    {
        Command c{"ilg2ftl", "convert an ILGRadio dBASE table into a tracking file; prints the count"};
        c.args = {textArg("DBF_FILE"), textArg("FTL_FILE")};
        c.usesReceiver = false;
        c.run = convertIlg;
        t.add(std::move(c));
    }
    {
        Command c{"near", "tracking entries near KHZ: background TAB line"};
        // KHZ names both the frequency and the value of --range; they don't clash because showNear
        // reads the latter by its flag, "--range".
        c.args = {textArg("FTL_FILE"),
                  frequencyArg("KHZ"),
                  flagWithValue("--range", decimalArg("KHZ", 0, Receiver::MaxKHz,
                                                      QStringLiteral("kHz from 0 to %1").arg(Receiver::MaxKHz))),
                  flagWithValue("--utc", hhmmArg()),
                  flagArg("--all"),
                  flagWithValue("--show", wordArg("SHOW", {QStringLiteral("latlon"), QStringLiteral("disdir"),
                                                           QStringLiteral("ctry")})),
                  flagWithValue("--lat", positionArg("DDMMN", position::latitudeText, "a latitude as 5205N")),
                  flagWithValue("--lon", positionArg("DDDMME", position::longitudeText, "a longitude as 0445E")),
                  flagWithValue("--area", integerArg("N", 0, 8))};
        c.validate = checkNear;
        // Receiver is used here only for its MaxKHz constant; showNear works from the file and the
        // clock.
        c.usesReceiver = false;
        c.run = showNear;
        t.add(std::move(c));
    }
}
