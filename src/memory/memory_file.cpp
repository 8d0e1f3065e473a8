#include "memory/memory_file.h"

#include <algorithm>

#include "common/numtext.h"
#include "common/prompter.h"
#include "common/text_file.h"
#include "link/receiver.h"
#include "memory/memory_transfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cmath>

namespace memmsg {
QString savedText(const QString& name) {
    return QStringLiteral("Contents of the AR 7030 memory \nis now saved to the file ") + name;
}
QString loadedText(const QString& name) {
    return QStringLiteral("The file ") + name +
           QStringLiteral(" is now\nloaded in the AR7030 memory\nand the program is updated");
}
QString shortFileText(int firstMissing) {
    return QStringLiteral("Unexpected end of file") + QStringLiteral("at memory cell ") + QString::number(firstMissing);
}
QString cutShortReason(const QString& garbled) {
    return garbled.isEmpty() ? QStringLiteral("the receiver stopped answering") : garbled;
}
QString fetchCutShortText(int fetched, const QString& garbled) {
    return QStringLiteral("Fetched %1 of %2 channels: %3").arg(fetched).arg(MemoryTable::Size).arg(cutShortReason(garbled));
}
QString loadCutShortText(int loaded, const QString& garbled) {
    return QStringLiteral("Loaded %1 of %2 channels: %3").arg(loaded).arg(MemoryTable::Size).arg(cutShortReason(garbled));
}
QString shortFileNotice(int loaded) {
    return QStringLiteral("Loaded %1 of %2 channels: the file ends there").arg(loaded).arg(MemoryTable::Size);
}
QString unknownFromText(int first) {
    const QString from = numtext::format(first, u"000");
    if (first >= MemoryTable::Size - 1) return QStringLiteral("Channel ") + from + QStringLiteral(" is unknown.");
    return QStringLiteral("Channels ") + from + QStringLiteral(" to ") +
           numtext::format(MemoryTable::Size - 1, u"000") + QStringLiteral(" are unknown.");
}
QString unknownSaveQuestion(int unknown) {
    const bool one = unknown == 1;
    return QStringLiteral("%1 of the %2 channels %3 unknown: the last fetch or load did not reach %4.\n"
                          "%5\nYou want to save all the same ?")
        .arg(unknown)
        .arg(MemoryTable::Size)
        .arg(one ? QStringLiteral("is") : QStringLiteral("are"))
        .arg(one ? QStringLiteral("it") : QStringLiteral("them"))
        .arg(one ? QStringLiteral("It is saved as an empty channel.") : QStringLiteral("They are saved as empty channels."));
}
QString notRecallableText(int n, bool known) {
    const QString cell = numtext::format(n, u"000");
    if (!known) return QStringLiteral("Channel ") + cell + QStringLiteral(" is unknown: fetch or load it first");
    return QStringLiteral("Channel ") + cell + QStringLiteral(" is empty: nothing to tune to");
}
}  // namespace memmsg

MemoryChannels MemorySaveCopy(const MemoryTable& table) {
    MemoryChannels copy = table.channels();
    for (int n = 0; n < MemoryTable::Size; ++n)
        if (!table.known(n)) copy[size_t(n)] = MemoryChannel{};
    return MemorySaveCopy(copy);
}

MemoryChannels MemorySaveCopy(const MemoryChannels& channels) {
    MemoryChannels copy = channels;
    for (MemoryChannel& c : copy)
        if (c.FrequencyKhz < 1) c.FrequencyKhz = 32016.0;
    return copy;
}

bool ConfirmSavingUnknownChannels(const MemoryTable& table, Prompter& prompter) {
    const int unknown = table.unknownCount();
    return unknown == 0 || prompter.confirm(memmsg::title(), memmsg::unknownSaveQuestion(unknown));
}

MemoryChannel FileFieldsOf(const MemoryChannel& in) {
    // A value its column cannot hold (a receiver answering garbage gives
    // mode 15) would widen the column and move every later one: modes and
    // filters outside their range, and frequencies outside 0 to 99999.999,
    // become 0, "nothing valid"; the bytes are held to a byte, the scan
    // flag to 0 or 1.
    MemoryChannel c = in;
    if (c.Mode < 0 || c.Mode > 7) c.Mode = 0;
    if (c.Filter < 0 || c.Filter > 6) c.Filter = 0;
    c.PbsByte = std::clamp(c.PbsByte, 0, 255);
    c.SquelchByte = std::clamp(c.SquelchByte, 0, 255);
    c.ScanFlag = c.ScanFlag == 0 ? 0 : 1;
    if (!(c.FrequencyKhz >= 0 && c.FrequencyKhz < 99999.9995)) c.FrequencyKhz = 0;
    return c;
}

QString MemoryFileLine(int lineNumber, const MemoryChannel& channel) {
    using numtext::format;
    const MemoryChannel c = FileFieldsOf(channel);
    return format(lineNumber, u"000") + format(c.Mode, u" 0") + format(c.Filter, u" 0") +
           format(c.PbsByte, u" 000") + format(c.SquelchByte, u" 000") + format(c.ScanFlag, u" 0") +
           format(c.FrequencyKhz, u" 00000.000");
}

namespace {
// The leading decimal number of a piece. The pieces hold plain decimals, so
// an exponent is not read: "01634e500" is 1634, not a frequency beyond any
// range that no line could be written back from.
double decimalAt(const QString& line, int start, int len) {
    QString piece = textfile::slice(line, start, len);
    const qsizetype e = piece.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    if (e >= 0) piece.truncate(e);
    return numtext::leadingNumber(piece);
}

// The same rounded to a whole number. A number too large for the field's
// type is held at its limit.
int wholeAt(const QString& line, int start, int len) {
    double v = numtext::roundHalfEven(decimalAt(line, start, len));
    if (!(v > -1e9)) v = -1e9;
    if (!(v < 1e9)) v = 1e9;
    return int(v);
}
}  // namespace

MemoryChannel ParseMemoryFileLine(const QString& line) {
    MemoryChannel c;
    c.Mode = wholeAt(line, 4, 1);
    c.Filter = wholeAt(line, 6, 1);
    c.PbsByte = wholeAt(line, 8, 3);
    c.SquelchByte = wholeAt(line, 12, 3);
    c.ScanFlag = wholeAt(line, 16, 1);
    c.FrequencyKhz = decimalAt(line, 18, 9);
    return c;
}

QStringList MemoryFileLines(const MemoryChannels& copy) {
    QStringList lines;
    for (int i = 0; i < MemoryTable::Size; ++i) lines << MemoryFileLine(i, copy[size_t(i)]);
    return lines;
}

MemoryFileRead ReadMemoryFile(const QString& folder, const QString& name) {
    MemoryFileRead r;
    r.path = textfile::findInFolder(folder, name).value_or(QDir(folder).filePath(name));
    // A memory file is its hundred lines: what follows them is not read.
    const textfile::ReadResult file = textfile::readLines(r.path, {MemoryTable::Size});
    if (!file.ok) {
        r.error = file.error;
        return r;
    }
    r.lines = int(file.lines.size());
    for (int n = 0; n < r.lines; ++n) {
        r.channels[size_t(n)] = ParseMemoryFileLine(file.lines[n]);
        r.cells << textfile::slice(file.lines[n], 0, 3);
    }
    r.ok = true;
    return r;
}

QString MemorySortKeyText(const MemoryChannel& c, MemorySortKey key) {
    const QString f = numtext::format(c.FrequencyKhz, u"00000.000");
    const QString m = numtext::format(c.Mode, u"0");
    return key == MemorySortKey::Frequency ? f + m : m + f;
}

void SortMemoryChannels(MemoryChannels& channels, MemorySortKey key) {
    std::array<QString, MemoryTable::Size> keys;
    for (int i = 0; i < MemoryTable::Size; ++i) keys[i] = MemorySortKeyText(channels[i], key);
    int gap = MemoryTable::Size - 1;
    while (gap > 1) {
        gap = int(numtext::roundHalfEven(gap / 2.0));
        bool exchanged = true;
        while (exchanged) {
            exchanged = false;
            for (int i = 0; i + gap < MemoryTable::Size; ++i) {
                // Keys compare by character code (QString::compare is by
                // UTF-16 code unit, the same for these ASCII texts).
                if (QString::compare(keys[i], keys[i + gap], Qt::CaseSensitive) > 0) {
                    std::swap(keys[i], keys[i + gap]);
                    std::swap(channels[i], channels[i + gap]);
                    exchanged = true;
                }
            }
        }
    }
}

bool AskAndSortMemoryChannels(MemoryChannels& channels, MemorySortKey key, Prompter& prompter,
                              const std::function<void(bool)>& busy) {
    const QString on = key == MemorySortKey::Frequency ? QStringLiteral("Frequency") : QStringLiteral("Mode");
    if (!prompter.confirm(QStringLiteral("Memory file"),
                          QStringLiteral("You want to sort the memory\nfile on ") + on + QStringLiteral(", before saving")))
        return false;
    if (busy) busy(true);
    SortMemoryChannels(channels, key);
    if (busy) busy(false);
    prompter.tell(QStringLiteral("Memory file"), QStringLiteral("Memory file is now sorted\nProceed with saving the file"),
                  PromptIcon::Warning);
    return true;
}

bool SaveMemoryFile(const QString& folder, const QString& name, const MemoryChannels& copy, Prompter& prompter,
                    const std::function<void(bool)>& busy) {
    const QString path = QDir(folder).filePath(name);
    const std::optional<QString> existing = textfile::findInFolder(folder, name);
    if (existing) {
        if (!prompter.confirm(QStringLiteral("Save File"),
                              QStringLiteral("This file already exist\nYou want to replace ?"))) {
            prompter.tell(QStringLiteral("Save File"), QStringLiteral("File save action aborted"));
            return false;
        }
    }
    QString error;
    if (busy) busy(true);
    const bool ok = textfile::writeLines(path, MemoryFileLines(copy), &error);
    // The old file goes only once the new one is complete; a name that
    // differs from it in case alone is a different file on this system.
    if (ok && existing && QDir::cleanPath(*existing) != QDir::cleanPath(path)) QFile::remove(*existing);
    if (busy) busy(false);
    if (!ok) {
        prompter.tell(memmsg::title(),
                      QStringLiteral("The memory file ") + path + QStringLiteral(" could not be written:\n") + error,
                      PromptIcon::Critical);
        return false;
    }
    prompter.tell(memmsg::title(), memmsg::savedText(name), PromptIcon::Warning);
    return true;
}

MemoryWriteResult WriteMemoryChannels(Receiver& rx, MemoryTable& table, const MemoryChannels& source,
                                      const std::array<bool, MemoryTable::Size>& which, const MemoryLoadHooks& hooks,
                                      const QStringList& cells) {
    MemoryWriteResult result;
    auto active = [&] { return !hooks.active || hooks.active(); };
    auto serve = [&] {
        if (hooks.serve) hooks.serve();
        else QCoreApplication::processEvents();
    };
    int n = 0;
    try {
        for (; n < MemoryTable::Size; ++n) {
            if (!which[size_t(n)]) continue;
            if (!active()) break;
            table[n] = source[size_t(n)];
            table.setKnown(n);
            if (hooks.line) hooks.line(n, n < cells.size() ? cells[n] : numtext::format(n, u"000"));
            serve();
            // One channel and its read-back are one step.
            rx.link().gate().step([&] {
                WriteMemoryChannel(rx, table, n, serve);
                // One read after the channel: it is answered once the receiver
                // has taken the channel's bytes. So the writes keep in step with
                // the wire instead of piling up in the port's buffer (a whole
                // file is some 19 s at 1200 baud, and a read behind it would
                // time out), and a receiver that is not there stops the load
                // instead of being told it now holds the file.
                rx.link().ReadByte();
            });
            ++result.written;
            if (hooks.loaded && active()) hooks.loaded(n);
        }
    } catch (const ReceiverSilent& e) {
        result.outcome = MemoryWriteResult::Silent;
        result.garbled = garbledMessage(e);
    }
    if (n < MemoryTable::Size) {
        if (result.outcome != MemoryWriteResult::Silent) result.outcome = MemoryWriteResult::Stopped;
        result.stoppedAt = n;
        // The channels not written (the one under way included) are unknown:
        // the receiver keeps whatever they held, or part of the new channel.
        for (int k = n; k < MemoryTable::Size; ++k)
            if (which[size_t(k)]) {
                table[k] = MemoryChannel{};
                table.setKnown(k, false);
            }
    }
    return result;
}

MemoryLoadResult LoadMemoryFile(const QString& folder, const QString& name, Receiver& rx, MemoryTable& table,
                                Prompter& prompter, const MemoryLoadHooks& hooks) {
    MemoryLoadResult result;
    const MemoryFileRead file = ReadMemoryFile(folder, name);
    const QString& path = file.path;
    if (!file.ok) {
        // Nothing is cleared or sent for a file that cannot be read.
        prompter.tell(memmsg::title(),
                      QStringLiteral("The memory file ") + path + QStringLiteral(" could not be read:\n") + file.error,
                      PromptIcon::Critical);
        return result;
    }
    auto active = [&] { return !hooks.active || hooks.active(); };

    table.clear();
    if (hooks.begin) hooks.begin();
    std::array<bool, MemoryTable::Size> which{};
    for (int n = 0; n < file.lines; ++n) which[size_t(n)] = true;
    const MemoryWriteResult written = WriteMemoryChannels(rx, table, file.channels, which, hooks, file.cells);
    result.loaded = written.written;
    result.garbled = written.garbled;
    const bool silent = written.outcome == MemoryWriteResult::Silent;
    // The channels not written (the one under way included) are unknown:
    // the receiver keeps whatever they held, or part of the new channel.
    table.forgetFrom(result.loaded);
    if (!active()) {
        result.outcome = MemoryLoadResult::Stopped;
        return result;
    }
    if (hooks.finished) hooks.finished();
    if (silent) {
        result.outcome = MemoryLoadResult::Silent;
        prompter.tell(memmsg::title(),
                      memmsg::loadCutShortText(result.loaded, result.garbled) + u'\n' + memmsg::unknownFromText(result.loaded),
                      PromptIcon::Warning);
        return result;
    }
    if (result.loaded < MemoryTable::Size) {
        result.outcome = MemoryLoadResult::ShortFile;
        prompter.tell(memmsg::title(), memmsg::shortFileText(result.loaded), PromptIcon::Warning);
    } else {
        result.outcome = MemoryLoadResult::Complete;
    }
    prompter.tell(memmsg::title(), memmsg::loadedText(name), PromptIcon::Information);
    return result;
}
