/*
 * Builds small dBASE tables for the tests: records are described as plain values, filled with
 * usable defaults by ilgRecord and written with shapelib by writeIlgTable. A value that is not set
 * is stored as null, while a field named in omit is missing from the table, so tests can tell the
 * two apart. The field order and widths are fixed here, and several tests count bytes from them:
 * with no field omitted a record takes 200 bytes, its deletion flag included.
 */
#pragma once
// Writes small ILGRadio-style dBASE tables for the tests with shapelib.

#include "support/qstring_print.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <map>
#include <ostream>
#include <optional>
#include <shapefil.h>
#include <vector>

struct IlgFixtureRecord {
    std::optional<double> freq;
    std::optional<QString> utc;
    std::map<QString, QString> text;  // "STATION" -> "Radio X", "EU" -> "EU", ...
    bool deleted = false;
};

// A record with the usual fields filled.
inline IlgFixtureRecord ilgRecord(double freq, const QString& utc, const QString& station = "Station",
                                  const QString& country = "HOL") {
    IlgFixtureRecord r;
    r.freq = freq;
    r.utc = utc;
    // The nine two-letter area fields are left unset and become null.
    r.text = {{"STATION", station}, {"TARGET", "Eu"},      {"LANGUAGE", "English"}, {"POWER", "100"},
              {"LATI", "5130N"},    {"LONGI", "00010W"},   {"COUNTRY", country}};
    return r;
}

// The order here is the order of the fields in the table, after FREQ, which is numeric and added
// separately.
inline const QStringList& ilgTextFields() {
    static const QStringList f{"UTC",   "STATION", "TARGET", "LANGUAGE", "POWER", "LATI", "LONGI", "COUNTRY",
                               "NA",    "CA",      "SA",     "EU",       "AF",    "ME",   "AS",    "AU",
                               "PA"};
    return f;
}

// Writes the table at path; omit lists fields the table leaves out.
inline bool writeIlgTable(const QString& path, const std::vector<IlgFixtureRecord>& records,
                          const QStringList& omit = {}) {
    QFile::remove(path);
    // Kept in a variable because constData points into it.
    const QByteArray native = QFile::encodeName(path);
    DBFHandle h = DBFCreate(native.constData());
    if (!h) return false;
    std::map<QString, int> index;
    // A field missing from index is one left out of the table; the loops below test for that
    // before they use operator[], which would insert an entry.
    if (!omit.contains("FREQ")) index["FREQ"] = DBFAddField(h, "FREQ", FTDouble, 10, 2);
    for (const QString& f : ilgTextFields()) {
        if (omit.contains(f)) continue;
        // UTC is wider than the nine characters of a valid time, so that a test can store one that
        // is too long.
        const int width = f == "STATION" ? 40 : f == "UTC" ? 11 : f.size() == 2 ? 2 : 20;
        index[f] = DBFAddField(h, f.toLatin1().constData(), FTString, width, 0);
    }
    int row = 0;
    for (const IlgFixtureRecord& r : records) {
        if (index.count("FREQ")) {
            if (r.freq) DBFWriteDoubleAttribute(h, row, index["FREQ"], *r.freq);
            else DBFWriteNULLAttribute(h, row, index["FREQ"]);
        }
        for (const QString& f : ilgTextFields()) {
            if (!index.count(f)) continue;
            std::optional<QString> v;
            // The time comes from its own member; an entry "UTC" in text would have no effect.
            if (f == "UTC") v = r.utc;
            else if (auto it = r.text.find(f); it != r.text.end()) v = it->second;
            if (v) DBFWriteStringAttribute(h, row, index[f], v->toLatin1().constData());
            else DBFWriteNULLAttribute(h, row, index[f]);
        }
        // Marked after the values are written, since shapelib refuses to mark a record that does
        // not exist yet.
        if (r.deleted) DBFMarkRecordDeleted(h, row, 1);
        ++row;
    }
    // Closing writes out the last record and the final record count, so the file can be read after
    // this.
    DBFClose(h);
    return true;
}
