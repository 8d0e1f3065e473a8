// The propagation file reader on arbitrary bytes: whatever a file holds,
// loading it draws only inside the hour and day panels' plot areas, clears
// only the hour panel, and keeps OverlayCount and the legend index in
// range. The first bytes also feed the record writer, whose values must
// always keep their three columns.
#include "common/prompter.h"
#include "propagation/minute_record.h"
#include "propagation/propagation_file.h"
#include "propagation/propagation_state.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace propagation;

namespace {

bool inside(const Rect& r, double x, double y) {
    return std::isfinite(x) && std::isfinite(y) && x >= r.x1 - 1e-6 && x <= r.x2 + 1e-6 && y >= r.y1 - 1e-6 &&
           y <= r.y2 + 1e-6;
}

class CheckingSurface final : public PlotSurface {
public:
    void line(double x1, double y1, double x2, double y2, quint32) override {
        bool ok = false;
        for (int p : {1, 2}) ok |= inside(plotArea(p), x1, y1) && inside(plotArea(p), x2, y2);
        if (!ok) std::abort();
    }
    void fill(const Rect& r, quint32) override {
        const Rect h = plotArea(1);
        if (r.x1 != h.x1 || r.y1 != h.y1 || r.x2 != h.x2 || r.y2 != h.y2) std::abort();
    }
    void text(int, int, const QString&, quint32) override { std::abort(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    static const QString name = QStringLiteral("pan_fuzz.txt");
    {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }

    // The writer: two floats from the first bytes.
    if (size >= 8) {
        float a, b;
        std::memcpy(&a, data, 4);
        std::memcpy(&b, data + 4, 4);
        const QString pair = pairText(a, b);
        if (pair.size() != 8 || pair[0] != u' ' || pair[4] != u' ') std::abort();
        const int v = recordValue(a);
        if (v < 0 || v > 999) std::abort();
    }

    static PropagationState st;
    QueuedPrompter prompter;
    // The next-hour question is answered from the last bytes.
    for (size_t i = 0; i < 8 && i < size; ++i) {
        const int k = data[size - 1 - i] % 3;
        prompter.answer(k == 0 ? Answer::Yes : k == 1 ? Answer::No : Answer::Cancel);
    }
    CheckingSurface surface;
    OverlayLabels labels;
    labels.legend = [](int index, const QString& text, quint32) {
        if (index < 0 || index > 3 || text.size() > 4) std::abort();
    };
    LoadPropagationFile(st, dir.path() + u'/', name, prompter, surface, labels);
    if (st.OverlayCount < 1 || st.OverlayCount > 4) std::abort();
    for (const Prompt& p : prompter.prompts)
        if (p.title != QStringLiteral("Next hour")) std::abort();
    return 0;
}
