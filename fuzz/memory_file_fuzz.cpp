// The memory file reader on arbitrary bytes: loading must stay within the
// 100 channels whatever the file holds, and every channel it fills must be
// listable, savable, editable and sortable again.
#include "common/prompter.h"
#include "link/front_panel.h"
#include "link/receiver.h"
#include "link/tables.h"
#include "memory/memory_edit.h"
#include "memory/memory_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {
// A receiver that answers every read at once with 0 and keeps nothing.
class AnsweringChannel final : public ByteChannel {
public:
    void write(const QByteArray& bytes) override { waiting_ += bytes.count(char(0x71)); }
    qint64 bytesWaiting() const override { return waiting_; }
    QByteArray takeAll() override {
        QByteArray b(int(waiting_), '\0');
        waiting_ = 0;
        return b;
    }

private:
    qint64 waiting_ = 0;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    static const QString folder = dir.path() + QLatin1Char('/');
    {
        QFile f(folder + QStringLiteral("MEM_FUZZ.TXT"));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    static AnsweringChannel channel;
    static ReceiverLink link(&channel);
    static FrontPanel panel;
    static Receiver rx(link, panel);
    QueuedPrompter prompter;
    MemoryTable table;
    for (int i = 0; i < MemoryTable::Size; ++i) table[i].Mode = 3;  // must all be cleared
    MemoryLoadHooks hooks;
    hooks.serve = [] {};
    const MemoryLoadResult r = LoadMemoryFile(folder, QStringLiteral("MEM_FUZZ.TXT"), rx, table, prompter, hooks);
    if (r.outcome == MemoryLoadResult::NotOpened) std::abort();
    if (r.loaded < 0 || r.loaded > MemoryTable::Size) std::abort();
    if ((r.outcome == MemoryLoadResult::Complete) != (r.loaded == MemoryTable::Size)) std::abort();
    for (int i = r.loaded; i < MemoryTable::Size; ++i)
        if (!(table[i] == MemoryChannel{})) std::abort();

    const IfCaptions captions;
    MemoryEditPanel edit;
    // The channels the file filled (the others were checked to be zero).
    for (int i = 0; i < r.loaded; ++i) {
        const MemoryChannel& c = table[i];
        if (MemoryListLine(i, c, captions).size() < 42) std::abort();
        const QString line = MemoryFileLine(i, c);
        if (line.size() < 27) std::abort();
        edit.show(i, c);
        for (int d = 0; d < 8; ++d)
            if (edit.EditDigits[d] < 0 || edit.EditDigits[d] > 9) std::abort();
        const MemoryChannel back = edit.editedChannel();
        if (back.Mode != c.Mode || back.Filter != c.Filter || back.ScanFlag != c.ScanFlag) std::abort();
        edit.digitStep(i % 8, i % 2 ? 1 : -1);
        if (edit.EditFrequencyHz < 10000 || edit.EditFrequencyHz > 32016000) std::abort();
    }
    for (const MemorySortKey key : {MemorySortKey::Frequency, MemorySortKey::Mode}) {
        MemoryChannels copy = MemorySaveCopy(table);
        SortMemoryChannels(copy, key);
        for (int i = 0; i + 1 < MemoryTable::Size; ++i)
            if (MemorySortKeyText(copy[i], key) > MemorySortKeyText(copy[i + 1], key)) std::abort();
    }
    return 0;
}
