// The log book loader on arbitrary bytes. Whatever the file holds: the
// table stays within its capacity (or the file is refused and the table is
// left alone), a loaded book counts as unchanged unless it is empty, every
// field fits its column, every written line keeps the 160-character layout
// and reads back to the same fields, and the five sorts keep every record.
#include "common/prompter.h"
#include "logbook/log_book.h"
#include "logbook/log_file.h"
#include "logbook/log_sort.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

using namespace logbook;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    static const QString folder = dir.path() + "/";
    constexpr int capacity = 40;
    {
        QFile f(folder + "LOG_F.TXT");
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    QueuedPrompter prompter;
    LogBook book;
    const LogRecord marker = {QStringLiteral("before")};
    book.records = {marker};
    const bool loaded = book.LoadLogFile(folder, QStringLiteral("LOG_F.TXT"), capacity, prompter);
    if (!loaded) {
        // Refused: told once, the table untouched.
        if (prompter.prompts.size() != 1 || book.records.size() != 1 || book.records[0] != marker) std::abort();
        return 0;
    }
    // A loaded book is unchanged, but for an empty file: that is a new book.
    if (!prompter.prompts.isEmpty() || book.LogChanged != book.records.isEmpty() || book.records.size() > capacity)
        std::abort();
    for (int i = 0; i < book.records.size(); ++i) {
        const LogRecord& r = book.records[i];
        for (int k = 0; k < FieldCount; ++k)
            if (r[k].size() > fieldInfo(k).maxLength) std::abort();
        const QString line = formatLogLine(i, r);
        if (line.size() != LineLength) std::abort();
        const LogRecord back = parseLogLine(line);
        for (int k = 0; k < FieldCount; ++k)
            if (back[k].size() != fieldInfo(k).maxLength || !back[k].startsWith(r[k])) std::abort();
        // The editor's reformatting never breaks a line either.
        if (formatLogLine(i, storedRecord(r)).size() != LineLength) std::abort();
    }
    const int n = int(book.records.size());
    for (int order = 0; order < SortOrderCount; ++order) {
        book.sort(order);
        if (book.records.size() != n) std::abort();
        for (int i = 1; i < n; ++i)
            if (sortKey(book.records[i - 1], order) > sortKey(book.records[i], order)) std::abort();
    }
    return 0;
}
