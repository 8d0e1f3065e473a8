#pragma once
// Sorting the log book: five orders, each a key of five upper-cased fields
// joined without separators, compared character by character.

#include "logbook/log_record.h"

#include <QList>
#include <QString>

namespace logbook {

// SortOrder values and their captions.
enum SortOrder { ByDate = 0, ByTime = 1, ByFrequency = 2, ByOrganisation = 3, ByLanguage = 4 };
constexpr int SortOrderCount = 5;
// "Date", "Time", "Frequency", "Organisation", "Language"
QString sortOrderCaption(int order);

// The key of a record for an order (0..4). Fields enter as stored, trailing
// spaces included, so a field read from a file sorts before the same text
// typed in the editor followed by more characters.
QString sortKey(const LogRecord& r, int order);

// Sorts the records by the key of the order. Records with equal keys keep
// their order (stable). An order outside 0..4 leaves them as they are.
void SortLog(QList<LogRecord>& records, int order);

}  // namespace logbook
