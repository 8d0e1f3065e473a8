/*
 * Converts the memory channels to CSV text and back, and writes an import into the receiver.
 * parseCsv finds the columns by their header names, then turns each data row into a channel of the
 * ImportResult or notes its row number in the list for the reason it was refused. notices() makes
 * message lines of those lists. Parsing touches neither the receiver nor the table;
 * ImportIntoReceiver does the writing, after mergeImport has filled in the channels the file does
 * not name. The choice to keep or empty those has to be made before that call.
 */
#include "memory/memory_csv.h"

#include "common/csv.h"
#include "common/prompter.h"
#include "common/text_file.h"
#include "link/receiver.h"

#include <QHash>
#include <QRegularExpression>
#include <cmath>

namespace memcsv {

namespace {

// The CSV's mode names by mode number, and the names other programs write
// for the same modes.
const std::array<const char*, 8> CsvModeNames = {"", "AM", "SAM", "FM", "DATA", "CW", "LSB", "USB"};

// Gives 0 for a name it does not know, which parseCsv takes as an unknown mode. Case and outer
// blanks do not matter: " rtty " is 4.
int modeNamed(const QString& text) {
    static const QHash<QString, int> names = {
        {"AM", 1},   {"SAM", 2},  {"SYN", 2},  {"SYNC", 2}, {"AMS", 2}, {"FM", 3},  {"NFM", 3},
        {"DATA", 4}, {"DIG", 4},  {"RTTY", 4}, {"CW", 5},   {"CWR", 5}, {"LSB", 6}, {"USB", 7},
    };
    return names.value(text.trimmed().toUpper(), 0);
}

// The values index headerNames() and the column positions in parseCsv. Location to Scan are the
// columns written, in this order, and csvText lays out its cells to match; Skip stands after Scan
// because it is read but not written.
enum Column { Location, Name, Frequency, Mode, Filter, Pbs, Squelch, Scan, Skip, ColumnCount };

// Header names, the first of each as written; compared without case.
const std::array<QStringList, ColumnCount>& headerNames() {
    // One entry per Column, in the order of the enum. A header cell must equal a whole name; a
    // part of it does not match.
    static const std::array<QStringList, ColumnCount> names = {{
        {"Location", "Channel", "Memory"},
        {"Name"},
        {"Frequency", "Freq", "Frequency (MHz)", "RX Freq", "Receive Frequency"},
        {"Mode"},
        {"AR7030 Filter"},
        {"AR7030 PBS"},
        {"AR7030 Squelch/BFO"},
        {"AR7030 Scan"},
        {"Skip"},
    }};
    return names;
}

// At most nine digits are let through, so toInt cannot overflow. "+5" and "007" are read; an empty
// text, "1.5" and "5 kHz" are not.
std::optional<int> wholeNumber(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]{1,9}$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch()) return std::nullopt;
    return t.toInt();
}

// "14 rows" / "1 row", and "rows 5, 9 and 12" with at most ten numbers.
QString rowsText(const QList<int>& rows) {
    QStringList shown;
    for (int i = 0; i < rows.size() && i < 10; ++i) shown << QString::number(rows[i]);
    QString list = shown.join(QStringLiteral(", "));
    // Twelve rows show the first ten numbers and then " and 2 more".
    if (rows.size() > 10) list += QStringLiteral(" and %1 more").arg(rows.size() - 10);
    return (rows.size() == 1 ? QStringLiteral("row ") : QStringLiteral("rows ")) + list;
}

QString countText(int n, const char* one, const char* many) {
    return QString::number(n) + u' ' + QString::fromLatin1(n == 1 ? one : many);
}

// A single nonzero field is enough to have the channel written as a full row, so that no stored
// value is lost from the file.
bool isCanonicalEmpty(const MemoryChannel& c) {
    return c.Mode == 0 && c.Filter == 0 && c.PbsByte == 0 && c.SquelchByte == 0 && c.ScanFlag == 0 &&
           (c.FrequencyKhz == 0 || c.FrequencyKhz == Receiver::MaxKHz);
}

}  // namespace

QStringList columnNames() {
    QStringList names;
    for (int k = Location; k <= Scan; ++k) names << headerNames()[size_t(k)].first();
    return names;
}

QString megahertzText(double kHz) {
    // Rounding to whole Hz comes before the split into MHz and fraction, so a carry reaches the
    // MHz: 9999.9999 kHz gives 10000000 Hz and "10.000000".
    const qint64 hz = std::llround(kHz * 1000.0);
    return QStringLiteral("%1.%2").arg(hz / 1000000).arg(hz % 1000000, 6, 10, QLatin1Char('0'));
}

std::optional<double> kilohertzOfMegahertz(const QString& text) {
    // Takes plain digits with a point only: no sign, exponent or decimal comma. ".5" and "7."
    // pass, while "." and an empty text are refused below. Six digits before the point keep the Hz
    // value far inside a qint64.
    static const QRegularExpression re(QStringLiteral("^([0-9]{0,6})(?:\\.([0-9]*))?$"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty())) return std::nullopt;
    QString fraction = m.captured(2);
    // Whole Hz: the seventh decimal rounds the sixth.
    const bool up = fraction.size() > 6 && fraction[6] >= u'5';
    // Padding on the right makes the fraction a count of Hz: "7.1" gives "100000", thus 7100000
    // Hz, where a bare "1" would count as 1 Hz.
    fraction = fraction.left(6).leftJustified(6, u'0');
    // The rounding is added to the total, not to the digits, so it carries: "9.9999996" is 9999999
    // + 1 Hz, or 10000 kHz. Integer arithmetic up to here keeps binary fractions out of the sum.
    qint64 hz = m.captured(1).toLongLong() * 1000000 + fraction.toLongLong() + (up ? 1 : 0);
    return double(hz) / 1000.0;
}

QByteArray csvText(const MemoryChannels& channels) {
    QByteArray out = csv::row(columnNames());
    for (int n = 0; n < MemoryTable::Size; ++n) {
        const MemoryChannel c = FileFieldsOf(channels[size_t(n)]);
        if (isCanonicalEmpty(c)) {
            // Eight cells, as many as columnNames() has. Read back, the blank frequency and mode
            // name the channel as empty.
            out += csv::row({QString::number(n), {}, {}, {}, {}, {}, {}, {}});
            continue;
        }
        // The mode indexes CsvModeNames unchecked, so it must lie in 0..7 here. The passband shift
        // is written signed but the squelch or BFO byte as it is: a byte of 253 reads -3 in the
        // one column and 253 in the other.
        out += csv::row({QString::number(n), QString(), megahertzText(c.FrequencyKhz),
                         QString::fromLatin1(CsvModeNames[size_t(c.Mode)]), QString::number(c.Filter),
                         QString::number(memtext::signedView(c.PbsByte)), QString::number(c.SquelchByte),
                         ScanFlagText(c.ScanFlag)});
    }
    return out;
}

// A channel that the file names as empty counts as well.
int ImportResult::named() const {
    int n = 0;
    for (const auto& c : channels) n += c.has_value();
    return n;
}

QStringList ImportResult::notices() const {
    QStringList lines;
    // "1 row has ... and was not taken: row 5", "2 rows have ... and were not taken: rows 5, 9".
    auto add = [&](const QList<int>& rows, const char* one, const char* many) {
        if (rows.isEmpty()) return;
        lines << countText(int(rows.size()), one, many) + QStringLiteral(": ") + rowsText(rows);
    };
    add(outOfRange, "row has no frequency from 10 to 32016 kHz and was not taken",
        "rows have no frequency from 10 to 32016 kHz and were not taken");
    add(unknownMode, "row has a mode the receiver does not have (AM, SAM, FM, DATA, CW, LSB, USB) and was not taken",
        "rows have a mode the receiver does not have (AM, SAM, FM, DATA, CW, LSB, USB) and were not taken");
    add(beyondTable, "row lies beyond the 100 channels (0 to 99) and was not taken",
        "rows lie beyond the 100 channels (0 to 99) and were not taken");
    if (rowsNotRead > 0)
        lines << QStringLiteral("%1 after those were not read: the receiver has 100 channels")
                     .arg(countText(rowsNotRead, "more row", "more rows"));
    add(badLocation, "row has a Location that is not a channel number and was not taken",
        "rows have a Location that is not a channel number and were not taken");
    // The rows in this list and the next two were taken, and one row can stand in several of them.
    // Those in the four lists above were refused, each for one reason.
    add(duplicate, "row names a channel named before; the later row is taken",
        "rows name a channel named before; the later rows are taken");
    add(badValue, "row has an AR7030 field outside its range; that field's default is taken",
        "rows have an AR7030 field outside its range; that field's default is taken");
    if (!namesNotKept.isEmpty())
        lines << QStringLiteral("The receiver keeps no names: the names of %1 are not kept (%2)")
                     .arg(countText(int(namesNotKept.size()), "row", "rows"), rowsText(namesNotKept));
    if (modeColumnMissing) lines << QStringLiteral("The file has no Mode column: every channel is taken as AM");
    return lines;
}

ImportResult parseCsv(const QByteArray& bytes) {
    ImportResult r;
    // Rows past the table are only counted, a few thousand at most kept
    // for their numbers.
    const csv::Table table = csv::parse(bytes, {5000});
    if (!table.ok) {
        r.error = QStringLiteral("it is not CSV: ") + table.error;
        return r;
    }
    if (table.rows.isEmpty()) {
        r.error = QStringLiteral("it holds no rows");
        return r;
    }
    std::array<int, ColumnCount> at;
    at.fill(-1);
    const QStringList& header = table.rows.first().fields;
    for (int i = 0; i < header.size(); ++i) {
        const QString h = header[i].trimmed();
        // The leftmost column wins when two headers mean the same: with both "Frequency" and "RX
        // Freq" the second is ignored. A column not found stays at -1.
        for (int k = 0; k < ColumnCount; ++k)
            if (at[size_t(k)] < 0 && headerNames()[size_t(k)].contains(h, Qt::CaseInsensitive)) at[size_t(k)] = i;
    }
    if (at[Frequency] < 0) {
        r.error = QStringLiteral("its first row names no Frequency column; it must name the columns (%1)")
                      .arg(columnNames().join(QStringLiteral(", ")));
        return r;
    }
    r.modeColumnMissing = at[Mode] < 0;

    int dataRow = 0;
    // dataRow steps in the loop header, so a refused row still uses up its channel. Without a
    // Location column the third data row is channel 2, even if the second was refused.
    for (qsizetype k = 1; k < table.rows.size(); ++k, ++dataRow) {
        const csv::Row& row = table.rows[k];
        const int rowNumber = row.line;
        // A missing column and a row too short to reach it both read as empty text.
        auto field = [&](Column c) { return at[c] >= 0 ? row.fields.value(at[c]).trimmed() : QString(); };

        int n = dataRow;
        // Once the file has a Location column, a blank cell is an error and the row's position is
        // not used instead. -1 goes to badLocation, 100 to beyondTable.
        if (at[Location] >= 0) {
            const std::optional<int> loc = wholeNumber(field(Location));
            if (!loc || *loc < 0) {
                r.badLocation << rowNumber;
                continue;
            }
            n = *loc;
        }
        if (n >= MemoryTable::Size) {
            r.beyondTable << rowNumber;
            continue;
        }
        const QString freqText = field(Frequency);
        const QString modeText = field(Mode);
        MemoryChannel c;
        // With both texts blank, c stays the default channel and the row names its channel as
        // empty. A mode without a frequency is refused as out of range, and a frequency with a
        // blank mode cell as an unknown mode.
        if (!(freqText.isEmpty() && modeText.isEmpty())) {
            const std::optional<double> kHz = kilohertzOfMegahertz(freqText);
            if (!kHz || !Receiver::InTunableRange(*kHz)) {
                r.outOfRange << rowNumber;
                continue;
            }
            c.FrequencyKhz = *kHz;
            c.Mode = r.modeColumnMissing ? 1 : modeNamed(modeText);
            if (c.Mode == 0) {
                r.unknownMode << rowNumber;
                continue;
            }
            bool bad = false;
            // A blank cell takes the fallback silently; an unreadable or out-of-range one takes it
            // and sets bad. The row is then listed once, however many of its fields were wrong.
            auto number = [&](Column col, int low, int high, int fallback) {
                const QString t = field(col);
                if (t.isEmpty()) return fallback;
                const std::optional<int> v = wholeNumber(t);
                if (v && *v >= low && *v <= high) return *v;
                bad = true;
                return fallback;
            };
            // The fallback depends on the mode, so c.Mode has to be set first: a filter of "9" in
            // an AM row becomes 3.
            c.Filter = number(Filter, 1, 6, DefaultFilterForMode(c.Mode));
            // The range is checked on the signed value before it turns into a byte: "-3" is stored
            // as 253.
            c.PbsByte = memtext::storedByte(number(Pbs, -128, 127, 0));
            c.SquelchByte = number(Squelch, 0, 255, 0);
            // Skip is looked at only when the file has no Scan column; a blank Scan cell means
            // included, whatever Skip says.
            if (at[Scan] >= 0) {
                const QString s = field(Scan).toLower();
                if (s == QLatin1String("excl") || s == QLatin1String("1")) c.ScanFlag = 1;
                else if (!(s.isEmpty() || s == QLatin1String("incl") || s == QLatin1String("0"))) bad = true;
            } else if (field(Skip).compare(QLatin1String("S"), Qt::CaseInsensitive) == 0) {
                c.ScanFlag = 1;
            }
            if (bad) r.badValue << rowNumber;
        }
        // Tested before the assignment, and only rows that got this far count: a refused row does
        // not make a later one a duplicate. A later empty row also replaces an earlier filled one.
        if (r.channels[size_t(n)]) r.duplicate << rowNumber;
        r.channels[size_t(n)] = c;
        if (!field(Name).isEmpty()) r.namesNotKept << rowNumber;
    }
    // Rows past the ones kept are beyond the table in any case.
    r.rowsNotRead = int(table.rowCount - table.rows.size());
    r.ok = true;
    return r;
}

ImportResult readCsvFile(const QString& path) {
    QString error;
    const std::optional<QByteArray> bytes = textfile::readBytes(path, 4 * 1024 * 1024, &error);
    if (!bytes) {
        ImportResult r;
        r.error = error;
        return r;
    }
    return parseCsv(*bytes);
}

Prompt keepUnnamedPrompt(int named) {
    Prompt p;
    p.title = memmsg::title();
    p.text = QStringLiteral("The file names %1 of the %2 channels.\n"
                            "Keep what the other %3 channels hold now?\n"
                            "Yes: keep them    No: empty them")
                 .arg(named)
                 .arg(MemoryTable::Size)
                 .arg(MemoryTable::Size - named);
    p.icon = PromptIcon::Question;
    p.buttons = PromptButtons::YesNoCancel;
    return p;
}

MemoryImportResult ImportIntoReceiver(const ImportResult& import, bool keep, const QString& name, Receiver& rx,
                                      MemoryTable& table, Prompter& prompter, const MemoryLoadHooks& hooks) {
    MemoryImportResult r;
    std::array<bool, MemoryTable::Size> which{};
    for (int n = 0; n < MemoryTable::Size; ++n) {
        // With keep and 12 channels named, 12 are marked and toWrite is 12; without keep it is
        // 100, since the unnamed ones are written as empty.
        which[size_t(n)] = !keep || import.channels[size_t(n)].has_value();
        r.toWrite += which[size_t(n)];
    }
    // The merge makes its own copy before the first write, so changes to the table during the
    // transfer do not alter what is sent.
    const MemoryChannels source = mergeImport(import, table.channels(), keep);
    if (hooks.begin) hooks.begin();
    r.write = WriteMemoryChannels(rx, table, source, which, hooks);
    // A stopped write ends without the finished hook and without a message, so a caller cannot
    // count on finished following begin.
    if (r.write.outcome == MemoryWriteResult::Stopped) return r;
    if (hooks.finished) hooks.finished();
    if (r.write.outcome == MemoryWriteResult::Silent) {
        prompter.tell(memmsg::title(),
                      QStringLiteral("Imported %1 of %2 channels: %3\n"
                                     "The channels not written are unknown.")
                          .arg(r.write.written)
                          .arg(r.toWrite)
                          .arg(memmsg::cutShortReason(r.write.garbled)),
                      PromptIcon::Warning);
        return r;
    }
    // With 12 channels named and keep set, the message ends in "12 written, 88 kept"; without keep
    // the second part is left out.
    prompter.tell(memmsg::title(),
                  QStringLiteral("The channels of %1 are now\nin the AR7030 memory: %2 written%3")
                      .arg(name)
                      .arg(r.write.written)
                      .arg(keep ? QStringLiteral(", %1 kept").arg(MemoryTable::Size - r.toWrite) : QString()),
                  PromptIcon::Information);
    return r;
}

MemoryChannels mergeImport(const ImportResult& import, const MemoryChannels& base, bool keep) {
    MemoryChannels out{};
    for (int n = 0; n < MemoryTable::Size; ++n) {
        const auto& c = import.channels[size_t(n)];
        // What counts is whether the file names the channel, not whether it holds anything: one
        // named as empty replaces the base's even with keep.
        out[size_t(n)] = c ? *c : keep ? base[size_t(n)] : MemoryChannel{};
    }
    return out;
}

}  // namespace memcsv
