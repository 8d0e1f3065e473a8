#pragma once
// BDXC lists and own lists: the 100-character records they are read into,
// the continuation rules of BDXC lists, the frequency-list parser, the UTC
// selection and the TAB-separated text of each grid row. No widgets.

#include "common/progress.h"
#include "common/prompter.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace stations {

constexpr int RecordWidth = 100;
// The largest table: 30 thousand records, so a count fits 16 bits.
constexpr int MaxCapacity = 30000;

enum class ListKind { Bdxc, Own };

// A line cut or padded with spaces to exactly 100 characters.
QString makeRecord(const QString& line);

// The record table of one list kind: records in file order, at most
// capacity of them.
struct StationTable {
    std::vector<QString> records;
    int capacity = 0;
    int leftOut = 0;  // lines of the last file beyond the capacity

    int count() const { return int(records.size()); }
    // Discards the records and starts empty with a new capacity.
    void reset(int newCapacity);
    void clear() { reset(0); }
};

// Both tables; kept in the application context, discarded when their
// window closes.
struct StationTables {
    StationTable BdxcTable;
    StationTable OwnTable;
};

// Fills the table from the lines of a file: each line becomes a record,
// BDXC lines with the two continuation rules applied as they are read
// (a mark on the very first line copies a blank field). Lines beyond the
// capacity are counted in leftOut. progress follows the records made,
// every progress::Every of them and the last.
void fillTable(StationTable& table, ListKind kind, const QStringList& lines, int capacity,
               const ProgressHook& progress = {});

// The eight frequency cells parsed from a frequency list: values 1 to 7 in
// cells 1 to 7, the last of the 8th and later values in cell 8; a value
// outside 10..32016 kHz gives 5 spaces; short values are right-aligned in
// 5 characters. Cells no value reaches stay empty.
using FrequencyCells = std::array<QString, 8>;
FrequencyCells parseFrequencyList(const QString& list);

// Grid row texts, cells separated by TAB: 11 cells for a BDXC record
// (code "1210" last), 14 for an own record (its settings code last).
QString bdxcRow(const QString& record);
QString ownRow(const QString& record);

// The answer to the selection box: a time "hhmm" (4 characters, leading
// number above 0 and at most 2400), "all" in any case, or neither.
struct Selection {
    enum Kind { Time, All, Unusable } kind = Unusable;
    QString time;
};
Selection parseSelection(const QString& answer);
// On the air at the time: start <= time < end, compared as text.
bool isOnAir(const QString& record, const QString& time);
// The rows a usable selection gives, in file order; nothing for an
// unusable one.
std::optional<QStringList> selectBdxcRows(const StationTable& table, const Selection& selection);
QStringList ownRows(const StationTable& table);

// The selection box.
QString selectionTitle();   // "Selection Criterium"
QString selectionPrompt();  // three lines joined by LF
// "hhmm" from a UtcText "d mmm yyyy  hh:mm"; empty when it is empty.
QString selectionDefault(const QString& utcText);

// What a loader needs: the folder (ending in a separator), the bare file
// name, the table capacity and, for BDXC lists, the UtcText of the moment.
struct LoadRequest {
    QString folder;
    QString fileName;
    int capacity = 0;
    QString utcText;
    // How far the file's lines are in the table.
    ProgressHook progress = {};
};

// Called with true while the file is read or the rows made, false when
// the normal cursor comes back (before the selection box).
using BusyHook = std::function<void(bool busy)>;

// Reads a BDXC list into the table, asks for the selection and returns the
// rows for the grid below its empty first row; nothing when the grid is to
// stay as it was (an unusable answer, a file that cannot be read).
std::optional<QStringList> LoadBdxcList(const LoadRequest& request, StationTable& table, Prompter& prompter,
                                        const BusyHook& busy = {});
// Reads an own list into the table and returns all its rows; nothing when
// the file cannot be read.
std::optional<QStringList> LoadOwnList(const LoadRequest& request, StationTable& table, Prompter& prompter,
                                       const BusyHook& busy = {});

// Message titles of the two loaders.
QString loadTitle(ListKind kind);

}  // namespace stations
