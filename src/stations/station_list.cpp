/*
 * Turns a file of station lines into fixed-width records, and those into TAB-joined grid rows.
 * Both loaders run readInto first, which empties the table, fills it through fillTable and tells
 * the user of trouble; the BDXC loader then asks for a time or "all" and filters, while the own
 * loader passes every record on. The character positions used throughout rely on records padded to
 * RecordWidth. A loader returns an empty optional to leave the grid alone, but an empty list to
 * clear it.
 */
#include "stations/station_list.h"

#include <climits>

#include "common/numtext.h"
#include "common/text_file.h"

#include <QDir>

namespace stations {
namespace {

using textfile::slice;

constexpr char16_t Tab = u'\t';

// Applies the continuation rules to a new BDXC record, given the record
// before it (already expanded; blank for the first line).
void continueFields(QString& record, const QString& before) {
    // Each field is copied whole: 17 characters from 0, or 18 from 17. As the record before is
    // already expanded, a run of marked lines inherits the last text written out. Both at() calls
    // need a padded record.
    if (record.at(0) == u'.') record.replace(0, 17, before.mid(0, 17));
    if (record.at(17) == u'.') record.replace(17, 18, before.mid(17, 18));
}

// A text cell of a grid row: the field as it stands, but a TAB in it
// becomes a space, since TAB separates the row's cells.
QString textCell(const QString& record, int start, int len) {
    return slice(record, start, len).replace(Tab, u' ');
}

}  // namespace

QString makeRecord(const QString& line) { return textfile::padTo(line, RecordWidth); }

void StationTable::reset(int newCapacity) {
    // Swapping with a temporary releases the old storage, which clear() would keep allocated.
    std::vector<QString>().swap(records);
    capacity = newCapacity < 0 ? 0 : newCapacity;
    leftOut = 0;
}

void fillTable(StationTable& table, ListKind kind, const QStringList& lines, int capacity,
               const ProgressHook& progress) {
    table.reset(capacity);
    const int n = int(lines.size());
    const int taken = n < table.capacity ? n : table.capacity;
    table.records.reserve(size_t(taken));
    const QString blank(RecordWidth, u' ');
    if (progress) progress(0, taken);
    for (int i = 0; i < taken; ++i) {
        QString record = makeRecord(lines.at(i));
        // back() is the expanded predecessor only until this record is pushed, so the rules must
        // run first.
        if (kind == ListKind::Bdxc) continueFields(record, i == 0 ? blank : table.records.back());
        table.records.push_back(std::move(record));
        progress::report(progress, i + 1, taken);
    }
    table.leftOut = n - taken;
}

FrequencyCells parseFrequencyList(const QString& list) {
    FrequencyCells cells;
    int cell = 0;
    QString collected;
    // A value is stored only when a comma is met, so the added one closes the last value.
    const QString text = list + u',';
    for (const QChar c : text) {
        // Other characters are dropped without ending the value: "6 070" collects as "6070".
        if ((c >= u'0' && c <= u'9') || c == u'.') {
            collected += c;
        } else if (c == u',') {
            ++cell;
            const double kHz = numtext::leadingNumber(collected);
            // A rejected value is emptied, and the padding below makes it five spaces; "6070"
            // passes and becomes " 6070".
            if (kHz < 10 || kHz > 32016) collected.clear();
            if (collected.size() <= 4) collected = collected.rightJustified(5, u' ');
            cells[size_t(cell - 1)] = collected;
            collected.clear();
        }
        // With the count held at 7, each later comma raises it to 8 again, so a 9th value
        // overwrites the 8th in cells[7] and the index stays in range.
        if (cell > 7) cell = 7;
    }
    return cells;
}

QString bdxcRow(const QString& record) {
    const QString r = makeRecord(record);
    const FrequencyCells f = parseFrequencyList(slice(r, 48, 52));
    QStringList cells{textCell(r, 0, 16), textCell(r, 17, 17), textCell(r, 35, 9)};
    // The eighth parsed cell is not used: seven frequencies fill columns 3 to 9, which puts the
    // code in column 10.
    for (int i = 0; i < 7; ++i) cells << f[size_t(i)];
    cells << QStringLiteral("1210");
    return cells.join(Tab);
}

QString ownRow(const QString& record) {
    const QString r = makeRecord(record);
    const FrequencyCells f = parseFrequencyList(slice(r, 50, 50));
    QStringList cells{textCell(r, 0, 19), textCell(r, 20, 3), textCell(r, 24, 3), textCell(r, 28, 9)};
    for (const QString& c : f) cells << c;
    // The empty cell takes column 12, so that the settings code lands in column 13.
    cells << QString() << textCell(r, 38, 4);
    return cells.join(Tab);
}

Selection parseSelection(const QString& answer) {
    if (answer.size() == 4) {
        const double v = numtext::leadingNumber(answer);
        if (v > 0 && v <= 2400) return {Selection::Time, answer};
    }
    if (answer.toLower() == QLatin1String("all")) return {Selection::All, QString()};
    return {};
}

bool isOnAir(const QString& record, const QString& time) {
    const QString start = slice(record, 35, 4);
    const QString end = slice(record, 40, 4);
    // Text order equals time order for zero-padded four-digit times. A record of 0600 to 0700
    // matches "0600" but not "0700".
    return start <= time && time < end;
}

std::optional<QStringList> selectBdxcRows(const StationTable& table, const Selection& selection) {
    if (selection.kind == Selection::Unusable) return std::nullopt;
    QStringList rows;
    for (const QString& record : table.records)
        if (selection.kind == Selection::All || isOnAir(record, selection.time)) rows << bdxcRow(record);
    return rows;
}

QStringList ownRows(const StationTable& table) {
    QStringList rows;
    rows.reserve(table.count());
    for (const QString& record : table.records) rows << ownRow(record);
    return rows;
}

QString selectionTitle() { return QStringLiteral("Selection Criterium"); }

QString selectionPrompt() {
    return QStringLiteral("Enter time in UTC (Format: hhmm).\n"
                          "To enter current time in UTC just press enter\n"
                          "Enter 'all' to get all records in the file");
}

QString selectionDefault(const QString& utcText) {
    if (utcText.size() < 5) return QString();
    // A text ending in "18:05" gives "1805", the four characters parseSelection takes as a time.
    return QString(utcText.right(5)).remove(u':');
}

QString loadTitle(ListKind kind) {
    return kind == ListKind::Bdxc ? QStringLiteral("Load BDXC List") : QStringLiteral("Load Own List");
}

namespace {

// Steps shared by both loaders: read the file into the table and tell the
// user about an unreadable file, an empty one or lines left out. Returns
// false when nothing more is to be done; rows is then what the grid gets.
bool readInto(ListKind kind, const LoadRequest& request, StationTable& table, Prompter& prompter,
              const BusyHook& busy, std::optional<QStringList>& rows) {
    auto setBusy = [&](bool b) {
        if (busy) busy(b);
    };
    table.reset(request.capacity);
    setBusy(true);
    const QString path = request.folder + request.fileName;
    // Lines past the capacity are counted, not kept.
    // A list saved by an editor as UTF-8 with its mark is read as UTF-8.
    textfile::ReadLimits limits;
    limits.maxLines = qMax(request.capacity, 0);
    limits.utf8Mark = true;
    const textfile::ReadResult read = textfile::readLines(path, limits);
    if (read.ok) {
        fillTable(table, kind, read.lines, request.capacity, request.progress);
        // fillTable saw only the lines within the limit, so its leftOut is replaced from the count
        // for the whole file: 30005 lines with 30000 records kept give 5. The qMin keeps the value
        // within an int.
        table.leftOut = int(qMin<qsizetype>(read.lineCount - qsizetype(table.records.size()), INT_MAX));
    }
    // Busy ends here on success and failure alike, before a message or the selection box opens.
    setBusy(false);

    const QString shown = QDir::toNativeSeparators(path);
    if (!read.ok) {
        prompter.tell(loadTitle(kind), read.error, PromptIcon::Warning);
        rows.reset();
        return false;
    }
    if (read.lineCount == 0) {
        prompter.tell(loadTitle(kind), QStringLiteral("The file %1 holds no lines.").arg(shown));
        // An engaged but empty list, unlike the reset above: an empty file clears the grid, an
        // unreadable one does not.
        rows = QStringList();
        return false;
    }
    if (table.leftOut > 0) {
        prompter.tell(loadTitle(kind),
                      QStringLiteral("The file %1 has %2 lines; the table holds %3.\n"
                                     "The last %4 lines were left out.")
                          .arg(shown)
                          .arg(read.lineCount)
                          .arg(table.capacity)
                          .arg(table.leftOut),
                      PromptIcon::Warning);
    }
    return true;
}

}  // namespace

std::optional<QStringList> LoadBdxcList(const LoadRequest& request, StationTable& table, Prompter& prompter,
                                        const BusyHook& busy) {
    std::optional<QStringList> rows;
    if (!readInto(ListKind::Bdxc, request, table, prompter, busy, rows)) return rows;

    const auto answer = prompter.inputText(selectionTitle(), selectionPrompt(), selectionDefault(request.utcText));
    // No answer is treated as an empty one, which is unusable: the grid then keeps its rows
    // although the table already holds the new file.
    const Selection selection = parseSelection(answer.value_or(QString()));
    if (selection.kind == Selection::Unusable) return std::nullopt;
    if (busy) busy(true);
    rows = selectBdxcRows(table, selection);
    if (busy) busy(false);
    return rows;
}

std::optional<QStringList> LoadOwnList(const LoadRequest& request, StationTable& table, Prompter& prompter,
                                       const BusyHook& busy) {
    std::optional<QStringList> rows;
    if (!readInto(ListKind::Own, request, table, prompter, busy, rows)) return rows;
    if (busy) busy(true);
    rows = ownRows(table);
    if (busy) busy(false);
    return rows;
}

}  // namespace stations
