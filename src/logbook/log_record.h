#pragma once
// A log book record: 15 text fields with their editor labels and maximum
// lengths, the record numbers shown in files and grids, and the reformatting
// of times and frequencies when the editor stores a record.

#include <QString>
#include <array>
#include <optional>

namespace logbook {

constexpr int FieldCount = 15;

// Field numbers with a meaning of their own.
enum Field {
    FDate = 0, FStart = 1, FEnd = 2, FFrequency = 3, FSinpo = 4, FLanguage = 5,
    FOrganisation = 6, FLocation = 7, FParallel1 = 8, FParallel4 = 11,
    FRemarks = 12, FSettings = 13, FSettings2 = 14
};

struct FieldInfo {
    const char* editorLabel;  // "Date (yyyymmdd)"
    int maxLength;            // also the most characters the editor box takes
};

const FieldInfo& fieldInfo(int k);

// Fields 3 and 8 to 11 hold frequencies in kHz (the picks that tune).
inline bool isFrequencyField(int k) { return k == FFrequency || (k >= FParallel1 && k <= FParallel4); }

using LogRecord = std::array<QString, FieldCount>;

// The record number of an index: the last three digits of 1000 + index
// ("000" for index 0 and again for index 1000).
QString recordNumber(int index);

// True when every field is empty.
bool isEmptyRecord(const LogRecord& r);

// A time as the editor stores it: four digits with leading zeros ("930" ->
// "0930"); an empty text stays empty and text that is not a number stays as
// it is.
QString storedTime(const QString& typed);
// A frequency as the editor stores it: read as a decimal number (empty
// reads as 0), at least five integer digits; "00000" when whole, else
// "00000.000" ("9410" -> "09410", "6185.5" -> "06185.500").
QString storedFrequency(const QString& typed);
// The record as the editor stores it: fields 1, 2 and 3 reformatted, the
// others as typed.
LogRecord storedRecord(const LogRecord& typed);

// What the editor takes in the time and frequency boxes (blanks around the
// text allowed). A time: empty, or hhmm from 0 to 2359 with minutes below
// 60, digits only. A frequency: empty (read as 0), or a plain decimal
// number of digits and at most one point, from 0 to 99999.999.
bool isStorableTime(const QString& typed);
bool isStorableFrequency(const QString& typed);

// The first field of a typed record the editor cannot store, with the
// message that names it; nothing when the record can be stored.
struct FieldProblem {
    int field = -1;
    QString message;
};
std::optional<FieldProblem> typedRecordProblem(const LogRecord& typed);

// A field as the editor shows it: without the blanks a file pads it with.
QString editorText(const QString& field);

}  // namespace logbook
