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

QString field(const DbfTable& t, int record, const char* name, int len) {
    return textfile::padTo(t.text(record, QString::fromLatin1(name)).value_or(QString()), len);
}

}  // namespace

std::optional<QString> buildTrackingLine(const DbfTable& t, int record) {
    const auto utc = t.text(record, QStringLiteral("UTC"));
    if (!utc || utc->isEmpty() || !(utc->at(0) >= u'0' && utc->at(0) <= u'9')) return std::nullopt;
    // The time is written as it stands, so only nine characters keep the layout.
    if (utc->size() != 9) return std::nullopt;

    QString freq;
    if (const auto f = t.number(record, QStringLiteral("FREQ"))) {
        freq = numtext::format(*f, u"00000.00");
        // Negative values and 100000 kHz or more would widen the column.
        if (freq.size() != 8) return std::nullopt;
    } else {
        freq = QString(8, u' ');
    }

    QString flags(9, u'0');
    for (int i = 0; i < 9; ++i) {
        const QString code = QString::fromLatin1(tables::TargetAreaCodes[i]);
        if (t.text(record, code).value_or(QString()) == code) flags[i] = u'1';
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

ConversionResult ConvertIlgDatabase(const DbfTable& table, const QString& outPath, const ConversionHooks& hooks) {
    ConversionResult r;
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
        if (!line) continue;
        if (hooks.processEvents) hooks.processEvents();
        lines << *line;
        ++r.count;
        if (hooks.converted) hooks.converted(r.count, *line);
        if (hooks.processEvents) hooks.processEvents();
    }
    if (!r.stopped && hooks.progress) hooks.progress(n, n);
    QString error;
    r.written = textfile::writeLines(outPath, lines, &error);
    if (!r.written) r.error = error;
    return r;
}

QString readyText(int count) {
    return QStringLiteral("CONVERSION READY ! ! ! Total number of records: ") + u' ' + QString::number(count);
}

}  // namespace ilg
