// The BDXC list loader on arbitrary bytes: records stay 100 characters,
// the count stays within the capacity, and every selected row has its 11
// cells with frequency cells in range, for "all" and for a time.
#include "station_list_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr int capacity = 64;
    const QString folder = fuzzlist::writeInput(data, size, QStringLiteral("BDX1TOE.TXT"));
    // The time asked for comes from the input too, so odd answers are tried.
    QString time = QStringLiteral("1200");
    if (size >= 4) time = QString::fromLatin1(reinterpret_cast<const char*>(data), 4);
    for (const QString& answer : {QStringLiteral("all"), time}) {
        QueuedPrompter prompter;
        prompter.answerInput(answer);
        stations::StationTable table;
        const auto rows = stations::LoadBdxcList({folder, QStringLiteral("BDX1TOE.TXT"), capacity,
                                                  QStringLiteral("21 Dec 2026  12:34")},
                                                 table, prompter);
        fuzzlist::checkTable(table, capacity);
        if (!rows) continue;
        if (rows->size() > table.count()) std::abort();
        for (const QString& row : *rows) {
            const QStringList cells = row.split(u'\t');
            if (cells.size() != 11 || cells[10] != QStringLiteral("1210")) std::abort();
            for (int c = 3; c <= 9; ++c) fuzzlist::checkFrequencyCell(cells[c]);
        }
    }
    return 0;
}
