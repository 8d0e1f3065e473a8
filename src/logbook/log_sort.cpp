#include "logbook/log_sort.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace logbook {

namespace {
constexpr int kKeyFields[SortOrderCount][5] = {
    {FDate, FStart, FFrequency, FOrganisation, FLanguage},
    {FStart, FDate, FFrequency, FOrganisation, FLanguage},
    {FFrequency, FDate, FStart, FOrganisation, FLanguage},
    {FOrganisation, FDate, FStart, FFrequency, FLanguage},
    {FLanguage, FDate, FStart, FFrequency, FOrganisation},
};
const char* const kCaptions[SortOrderCount] = {"Date", "Time", "Frequency", "Organisation", "Language"};

bool validOrder(int order) { return order >= 0 && order < SortOrderCount; }
}  // namespace

QString sortOrderCaption(int order) {
    return validOrder(order) ? QString::fromLatin1(kCaptions[order]) : QString();
}

QString sortKey(const LogRecord& r, int order) {
    if (!validOrder(order)) return QString();
    QString key;
    for (int k : kKeyFields[order]) key += r[k];
    // Upper-casing the joined text is the same as joining upper-cased
    // fields, field by field.
    return key.toUpper();
}

void SortLog(QList<LogRecord>& records, int order) {
    if (!validOrder(order) || records.size() < 2) return;
    std::vector<QString> keys;
    keys.reserve(std::size_t(records.size()));
    for (const LogRecord& r : records) keys.push_back(sortKey(r, order));
    std::vector<int> idx(keys.size());
    std::iota(idx.begin(), idx.end(), 0);
    // QString's operator< compares the character codes one by one; a key
    // that begins the other sorts first.
    std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) { return keys[std::size_t(a)] < keys[std::size_t(b)]; });
    QList<LogRecord> sorted;
    sorted.reserve(records.size());
    for (int i : idx) sorted.append(std::move(records[i]));
    records = std::move(sorted);
}

}  // namespace logbook
