#include "tracking/ilg_convert.h"

#include "common/numtext.h"
#include "common/text_file.h"
#include "files/file_kinds.h"
#include "link/tables.h"

#include <QDir>
#include <QFileInfo>

namespace ilg {

QString tableName(int option) {
    if (option == 1) return QStringLiteral("ILGADATA");
    if (option == 2) return QStringLiteral("ILGSDATA");
    return QString();
}

QString trackingFileName(const QString& table) { return table + QStringLiteral(".ftl"); }

QString trackingOutputPath(const QString& dataFolder, const QString& table) {
    const QString folder = kindFolder(dataFolder, FileKind::Tracking);
    const QString name = trackingFileName(table);
    if (const auto existing = textfile::findInFolder(folder, name)) return *existing;
    return folder + name;
}

namespace {

// Every text is taken as the table holds it, leading blanks included (they
// place a latitude or a time in its column); only the blanks that pad the
// dBASE field go.
QString field(const DbfTable& t, int record, const char* name, int len) {
    return textfile::padTo(t.storedText(record, QString::fromLatin1(name)).value_or(QString()), len);
}

}  // namespace

namespace {
// The frequency column holds "00000.00": a value that needs more (below 0,
// or 100000 kHz and more) is no frequency of a broadcast.
QString frequencyColumn(double kHz) { return numtext::format(kHz, u"00000.00"); }
}  // namespace

bool frequencyFits(const DbfTable& t, int record) {
    const auto f = t.number(record, QStringLiteral("FREQ"));
    return !f || frequencyColumn(*f).size() == 8;
}

std::optional<QString> buildTrackingLine(const DbfTable& t, int record) {
    const auto utc = t.storedText(record, QStringLiteral("UTC"));
    if (!utc || utc->isEmpty() || !(utc->at(0) >= u'0' && utc->at(0) <= u'9')) return std::nullopt;
    // The time is written as it stands, so only nine characters keep the layout.
    if (utc->size() != 9) return std::nullopt;

    QString freq;
    if (const auto f = t.number(record, QStringLiteral("FREQ"))) {
        freq = frequencyColumn(*f);
        // Negative values and 100000 kHz or more would widen the column.
        if (freq.size() != 8) return std::nullopt;
    } else {
        freq = QString(8, u' ');
    }

    QString flags(9, u'0');
    for (int i = 0; i < 9; ++i) {
        const QString code = QString::fromLatin1(tables::TargetAreaCodes[i]);
        if (t.storedText(record, code).value_or(QString()) == code) flags[i] = u'1';
    }

    QString line;
    line.reserve(TrackingLineLength);
    line += freq;
    line += u' ';
    line += *utc;
    line += u' ';
    line += field(t, record, "STATION", 22);
    line += u' ';
    line += field(t, record, "TARGET", 8);
    line += u' ';
    line += field(t, record, "LANGUAGE", 17);
    line += u' ';
    line += field(t, record, "POWER", 7);
    line += u' ';
    line += field(t, record, "LATI", 5);
    line += u' ';
    line += field(t, record, "LONGI", 6);
    line += u' ';
    line += flags;
    line += u' ';
    line += field(t, record, "COUNTRY", 12);
    return line;
}

QString tableProblem(const DbfTable& table) {
    // The frequency and the time make a tracking line: a table without
    // them, or with a time field too narrow for "HHMM-HHMM", has nothing to
    // convert.
    for (const char* name : {"FREQ", "UTC"})
        if (!table.hasField(QString::fromLatin1(name)))
            return QStringLiteral("The table %1 has no field %2; it is not an ILGRadio table.")
                .arg(QDir::toNativeSeparators(table.path()), QString::fromLatin1(name));
    if (table.fieldWidth(QStringLiteral("UTC")) < 9)
        return QStringLiteral("The field UTC of the table %1 is %2 characters wide; a broadcast time needs 9.")
            .arg(QDir::toNativeSeparators(table.path()))
            .arg(table.fieldWidth(QStringLiteral("UTC")));
    return QString();
}

ConversionResult ConvertIlgDatabase(const DbfTable& table, const QString& outPath, const ConversionHooks& hooks) {
    ConversionResult r;
    if (textfile::sameFile(table.path(), outPath)) {
        r.error = QStringLiteral("The table and the tracking file are the same file (%1); nothing was written.")
                      .arg(QDir::toNativeSeparators(outPath));
        return r;
    }
    // A table that holds fewer records than its header counts is damaged
    // (cut off in a copy or a download): a tracking file made from its
    // first part would pass for the whole list.
    if (const QString shortfall = table.shortfallText(); !shortfall.isEmpty()) {
        r.error = shortfall + QStringLiteral(" Nothing was converted; the tracking file %1 is kept as it was.")
                                  .arg(QDir::toNativeSeparators(outPath));
        return r;
    }
    r.error = tableProblem(table);
    if (!r.error.isEmpty()) return r;
    QStringList notices;
    if (!table.hasField(QStringLiteral("STATION")))
        notices << QStringLiteral("The table %1 has no field STATION: the tracking lines have no station names.")
                       .arg(QDir::toNativeSeparators(table.path()));
    int badFrequency = 0;
    QStringList lines;
    const int n = table.recordCount();
    for (int rec = 0; rec < n; ++rec) {
        if (hooks.stopRequested && hooks.stopRequested()) {
            r.stopped = true;
            break;
        }
        progress::report(hooks.progress, rec, n);
        if (table.isDeleted(rec)) continue;
        const auto line = buildTrackingLine(table, rec);
        if (!line) {
            if (!frequencyFits(table, rec)) ++badFrequency;
            continue;
        }
        if (hooks.processEvents) hooks.processEvents();
        lines << *line;
        ++r.count;
        if (hooks.converted) hooks.converted(r.count, *line);
        if (hooks.processEvents) hooks.processEvents();
    }
    if (!r.stopped && hooks.progress) hooks.progress(n, n);
    if (badFrequency > 0)
        notices << QStringLiteral("%1 record%2 with a frequency that is not one (below 0 or from 100000 kHz) %3 left out.")
                       .arg(badFrequency)
                       .arg(badFrequency == 1 ? QString() : QStringLiteral("s"))
                       .arg(badFrequency == 1 ? QStringLiteral("was") : QStringLiteral("were"));
    r.notice = notices.join(u'\n');
    // A table with records of which none converts is a wrong table: the
    // tracking file there stays as it is.
    if (r.count == 0 && n > 0) {
        r.error = QStringLiteral("None of the %1 records of the table could be converted; the tracking file %2 was "
                                 "not written.")
                      .arg(n)
                      .arg(QDir::toNativeSeparators(outPath));
        return r;
    }
    QString error;
    r.written = textfile::writeLines(outPath, lines, &error);
    if (!r.written) r.error = error;
    return r;
}

QString readyText(int count) {
    return QStringLiteral("CONVERSION READY ! ! ! Total number of records: ") + u' ' + QString::number(count);
}

}  // namespace ilg
