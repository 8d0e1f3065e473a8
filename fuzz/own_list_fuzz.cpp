// The own list loader on arbitrary bytes: records stay 100 characters,
// the count stays within the capacity, and every row has its 14 cells
// with frequency cells in range.
#include "station_list_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr int capacity = 64;
    const QString folder = fuzzlist::writeInput(data, size, QStringLiteral("OWN_F.TXT"));
    QueuedPrompter prompter;
    stations::StationTable table;
    const auto rows = stations::LoadOwnList({folder, QStringLiteral("OWN_F.TXT"), capacity, QString()}, table,
                                            prompter);
    fuzzlist::checkTable(table, capacity);
    if (!rows) return 0;
    if (rows->size() != table.count()) std::abort();
    for (const QString& row : *rows) {
        const QStringList cells = row.split(u'\t');
        if (cells.size() != 14 || !cells[12].isEmpty() || cells[13].size() != 4) std::abort();
        for (int c = 4; c <= 11; ++c) fuzzlist::checkFrequencyCell(cells[c]);
    }
    return 0;
}
