#pragma once
// The setup dialog's field checks: what a field's text sets, when it is
// accepted, and the default and message a rejected entry gets.

#include <QString>

enum class SetupField { Dir, LtUtc, Latitude, Longitude, DimBdx, DimOwn, DimLog, DimIlg };

struct SetupFieldRule {
    QString defaultText;
    QString message;  // two lines joined by a line feed, title "Default"
    QString boxName;  // the box's caption in the dialog ("LT-UTC")
};
const SetupFieldRule& setupFieldRule(SetupField f);

// The capacity field for value 8 + i (i 0..3).
inline SetupField dimField(int i) { return SetupField(int(SetupField::DimBdx) + i); }

// Whether a text is accepted in a field.
bool setupFieldAccepts(SetupField f, const QString& text);

// The number a numeric field's text sets: its leading number; for LT-UTC
// a value that is not whole becomes floor(value) + 0.5.
double setupFieldNumber(SetupField f, const QString& text);
