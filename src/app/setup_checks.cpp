/*
 * Supplies the facts and tests behind the setup boxes. One table, built on first use, gives a
 * field's default, message and caption; the accept test sends folder and position texts to their
 * own parsers and judges the rest by number. That number comes from the same conversion the dialog
 * stores, so what is range-checked is the value that gets set.
 */
#include "app/setup_checks.h"

#include "common/position_text.h"

#include "context/data_folder.h"
#include "common/numtext.h"

#include <array>
#include <cmath>

// Indexed by the enum's value, so the rows must stay in SetupField order.
const SetupFieldRule& setupFieldRule(SetupField f) {
    static const std::array<SetupFieldRule, 8> rules = [] {
        const QString folder = datafolder::defaultDataFolder();
        const QString dims = QStringLiteral("Range is between\n1 and 30 (x 1000)");
        return std::array<SetupFieldRule, 8>{{
            {folder, QStringLiteral("Invalid path\nExample ") + folder, QStringLiteral("Dir Path")},
            {QStringLiteral("0"), QStringLiteral("Range is between\n+13 and -13 h"), QStringLiteral("LT-UTC")},
            {QStringLiteral("5205N"), QStringLiteral("Invalid Latitude\nExample: 5205N"), QStringLiteral("RX Latitude")},
            {QStringLiteral("0445E"), QStringLiteral("Invalid Longitude\nExample: 0445E"),
             QStringLiteral("RX Longitude")},
            {QStringLiteral("2"), dims, QStringLiteral("DIM BDX")},
            {QStringLiteral("1"), dims, QStringLiteral("DIM OWN")},
            {QStringLiteral("1"), dims, QStringLiteral("DIM LOG")},
            {QStringLiteral("15"), dims, QStringLiteral("DIM ILG")},
        }};
    }();
    return rules[int(f)];
}

double setupFieldNumber(SetupField f, const QString& text) {
    double v = numtext::leadingNumber(text);
    // Fractions go to the half above the floor: 5.75 gives 5.5, and -3.25 gives floor -4, then
    // -3.5.
    if (f == SetupField::LtUtc && v != std::floor(v)) v = std::floor(v) + 0.5;
    return v;
}


bool setupFieldAccepts(SetupField f, const QString& text) {
    switch (f) {
    case SetupField::Dir: return datafolder::isDataFolderText(text);
    case SetupField::Latitude: return position::latitudeText(text);
    case SetupField::Longitude: return position::longitudeText(text);
    case SetupField::LtUtc: {
        if (text.isEmpty()) return false;
        for (QChar c : text)
            if (!(c >= u'0' && c <= u'9') && c != u'.' && c != u':' && c != u'+' && c != u'-' && c != u' ') return false;
        // The range applies after the half-hour step: 12.9 becomes 12.5 and passes, 13.2 becomes
        // 13.5 and fails.
        const double v = setupFieldNumber(f, text);
        return v >= -13 && v <= 13;
    }
    case SetupField::DimBdx:
    case SetupField::DimOwn:
    case SetupField::DimLog:
    case SetupField::DimIlg: {
        const double v = setupFieldNumber(f, text);
        return v >= 1 && v <= 30;
    }
    }
    return false;
}
