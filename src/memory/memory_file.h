#pragma once
// Memory files: the 100 channels as 100 lines of 27 characters,
//   "005 1 3 000 000 0 06070.000"
// line number, mode, filter, passband shift byte, squelch byte, scan flag,
// frequency in kHz. Lines are numbered by position; loading fills channels
// by line position, whatever number a line carries.

#include "memory/memory_channel.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class Prompter;
class Receiver;

using MemoryChannels = std::array<MemoryChannel, MemoryTable::Size>;

// The copy that saving works on: the table's channels, an empty channel's
// frequency (below 1 kHz) turned into 32016.0 so it sorts last. A channel
// the table does not know is written as that empty channel.
MemoryChannels MemorySaveCopy(const MemoryTable& table);
// The same for channels from elsewhere (an import): empty frequencies to 32016.0.
MemoryChannels MemorySaveCopy(const MemoryChannels& channels);
// Before a table with unknown channels is saved: asks whether to save them
// as empty channels, naming how many. True when there are none or on "Yes".
bool ConfirmSavingUnknownChannels(const MemoryTable& table, Prompter& prompter);

// The channel as its file line holds it: every value inside its column's
// range (see memory_file.cpp), so a line keeps its fixed columns whatever
// the receiver answered.
MemoryChannel FileFieldsOf(const MemoryChannel& c);
// One file line (of FileFieldsOf(c)), and the channel read back from one.
QString MemoryFileLine(int lineNumber, const MemoryChannel& c);
MemoryChannel ParseMemoryFileLine(const QString& line);
// The hundred lines of a memory file.
QStringList MemoryFileLines(const MemoryChannels& copy);

// A memory file read without the receiver: its channels by line position.
struct MemoryFileRead {
    bool ok = false;
    QString error;    // why it could not be read
    QString path;     // the file found (without regard to case)
    int lines = 0;    // lines read, at most 100: a shorter file is short
    MemoryChannels channels{};
    QStringList cells;  // each line's first three characters, as they stand
};
MemoryFileRead ReadMemoryFile(const QString& folder, const QString& name);

// The sorts of the save chooser's "Sort Freq" and "Sort Mode".
enum class MemorySortKey { Frequency, Mode };
// "00000.000" of the frequency then "0" of the mode, or the other way round.
QString MemorySortKeyText(const MemoryChannel& c, MemorySortKey key);
// Shell sort with gaps 50, 25, 12, 6, 3, 2, 1 on the key texts (compared by
// character code); each gap's passes repeat until one exchanges nothing.
void SortMemoryChannels(MemoryChannels& channels, MemorySortKey key);
// Asks "You want to sort the memory ...", and on "Yes" sorts and says so.
// busy(true/false) brackets the sort (the wait cursor). True when sorted.
bool AskAndSortMemoryChannels(MemoryChannels& channels, MemorySortKey key, Prompter& prompter,
                              const std::function<void(bool)>& busy = {});

// Writes the copy to folder + name (atomically), asking first when a file of
// that name (in any case) exists. busy(true/false) brackets the writing.
// True when the file was written.
bool SaveMemoryFile(const QString& folder, const QString& name, const MemoryChannels& copy,
                    Prompter& prompter, const std::function<void(bool)>& busy = {});

// What loading a memory file tells its window along the way.
struct MemoryLoadHooks {
    std::function<bool()> active;                          // MemManActive, checked all along
    std::function<void()> begin;                           // the transferring state
    std::function<void(int n, const QString& cell)> line;  // columns 1-3 of line n, as they stand
    std::function<void()> serve;                           // one pass of the event queue
    std::function<void(int n)> loaded;                     // channel n written (while active)
    std::function<void()> finished;                        // back to browsing, before the messages
};

// How far a Load got: channels 0 .. loaded - 1 are in the receiver.
struct MemoryLoadResult {
    enum Outcome { NotOpened, Stopped, Complete, ShortFile, Silent } outcome = NotOpened;
    int loaded = 0;  // channels written
    QString garbled;  // Silent by a garbled answer: its message
    bool complete() const { return outcome == Complete; }
};

// How far writing channels into the receiver got.
struct MemoryWriteResult {
    enum Outcome { Complete, Stopped, Silent } outcome = Complete;
    int written = 0;     // channels written
    int stoppedAt = -1;  // the channel under way when it stopped
    QString garbled;     // Silent by a garbled answer: its message
};
// Writes the channels marked in `which` from `source` into the table and
// the receiver, in channel order, serving the event queue between the
// writes; each channel and one read after it (answered once the receiver
// has taken the channel) are one step of the gate. Stops when
// hooks.active() fails or the receiver stops answering: the marked
// channels from the one under way on are then unknown in the table.
// hooks.line gets cells[n], or the channel number, before channel n.
MemoryWriteResult WriteMemoryChannels(Receiver& rx, MemoryTable& table, const MemoryChannels& source,
                                      const std::array<bool, MemoryTable::Size>& which,
                                      const MemoryLoadHooks& hooks, const QStringList& cells = {});

// Reads folder + name into the table (cleared first) and writes every
// channel into the receiver, serving the event queue between the writes.
// After each channel one read (0x71) waits until the receiver has taken it.
// A file that cannot be read is reported and changes nothing. A short file
// is reported with the first channel it did not reach. A receiver that
// stops answering ends the load (outcome Silent), told with how far it got.
// Channels not reached are unknown in the table (their old content stays
// in the receiver, or half of a new one); the messages come after
// finished().
MemoryLoadResult LoadMemoryFile(const QString& folder, const QString& name, Receiver& rx,
                                MemoryTable& table, Prompter& prompter,
                                const MemoryLoadHooks& hooks = {});

// Message titles and texts, for the windows and tests.
namespace memmsg {
inline QString title() { return QStringLiteral("Memory Management"); }
QString savedText(const QString& name);
QString loadedText(const QString& name);
QString shortFileText(int firstMissing);
// "Fetched 37 of 100 channels: the receiver stopped answering", or with
// the garbled answer's message in place of the last words.
QString fetchCutShortText(int fetched, const QString& garbled = QString());
// "Loaded 37 of 100 channels: the receiver stopped answering", likewise.
QString loadCutShortText(int loaded, const QString& garbled = QString());
// Why a transfer stopped: "the receiver stopped answering", or the garbled
// answer's message.
QString cutShortReason(const QString& garbled);
// "Loaded 99 of 100 channels: the file ends there"
QString shortFileNotice(int loaded);
// The second line of a cut-short transfer: which channels are now unknown.
QString unknownFromText(int first);
// Saving a table with unknown channels.
QString unknownSaveQuestion(int unknown);
// "Set Rx" or "Set vfo B" refused on channel n.
QString notRecallableText(int n, bool known);
}  // namespace memmsg
