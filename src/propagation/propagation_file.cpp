/*
 * Turns the text lines of a recording into min and max level curves, and supplies the header lines
 * a new recording starts with. Loading reads the file, advances the shared overlay count to pick a
 * colour, passes the header to the labels and hands the rest to the drawing. The drawing carries
 * its last points from record to record, so the records must come in time order.
 */
#include "propagation/propagation_file.h"

#include "common/numtext.h"
#include "common/text_file.h"
#include "propagation/propagation_state.h"

#include <QDir>
#include <algorithm>

namespace propagation {

namespace {

double piece(const QString& line, int start, int len) { return numtext::leadingNumber(textfile::slice(line, start, len)); }

int wholePiece(const QString& line, int start, int len) {
    const double v = piece(line, start, len);
    // Two columns hold no more than "99" or "-9"; anything else (a damaged
    // record) stays a small whole number too.
    return int(std::clamp(v, -99.0, 99.0));
}

}  // namespace

// Offsets here count from 0, and each quarter takes eight columns. Quarter 1 has its minimum at 14
// to 16 and its maximum at 18 to 20, so "087" there gives 8.7 S-units.
MinuteRecordData parseMinuteRecord(const QString& line) {
    MinuteRecordData r;
    r.hh = wholePiece(line, 0, 2);
    r.mm = wholePiece(line, 3, 2);
    for (int q = 0; q < 4; ++q) {
        r.mn[size_t(q)] = 0.1 * piece(line, 6 + 8 * q, 3);
        r.mx[size_t(q)] = 0.1 * piece(line, 10 + 8 * q, 3);
    }
    return r;
}

QStringList recordingHeader(const QString& utcText, double kHz, const QString& station) {
    return {utcText + QStringLiteral(" UTC"), numtext::format(kHz, u"00000.00"), station};
}

// A name of four characters or fewer gives an empty id.
QString fileId(const QString& fileName) { return fileName.mid(4, 4); }

NextHour askNextHour(Prompter& prompter) {
    Prompt p;
    p.title = QStringLiteral("Next hour");
    p.text = QStringLiteral("Click in YES to add data of next hour\nClick in NO to get data of next hour only");
    p.icon = PromptIcon::Information;
    p.buttons = PromptButtons::YesNoCancel;
    switch (prompter.ask(p)) {
    case Answer::Yes: return NextHour::AddNextHour;
    case Answer::No: return NextHour::NextHourOnly;
    default: return NextHour::StopLoading;
    }
}

void drawOverlay(PlotSurface& s, const QStringList& records, quint32 colour, const std::function<NextHour()>& ask) {
    if (records.isEmpty()) return;
    auto hourLine = [&](double x1, double v1, double x2, double v2) {
        panelLine(s, 1, {x1, levelY(1, v1), x2, levelY(1, v2)}, colour);
    };
    auto dayLine = [&](double x1, double v1, double x2, double v2) {
        panelLine(s, 2, {x1, levelY(2, v1), x2, levelY(2, v2)}, colour);
    };
    // After the last quarter of minute 59: false when the loading ends.
    auto nextHour = [&]() {
        // Without a callback the hours are simply laid over each other.
        switch (ask ? ask() : NextHour::AddNextHour) {
        case NextHour::AddNextHour: return true;
        case NextHour::NextHourOnly: clearHourPanel(s); return true;
        case NextHour::StopLoading: return false;
        }
        return false;
    };

    // The first record starts the lines of the hour panel at its minute and
    // gives the day panel its first point.
    const MinuteRecordData first = parseMinuteRecord(records.front());
    // A minute is 8 units wide and a quarter 2, so quarter 3 of minute 10 lies at PlotLeft + 86.
    double xH = PlotLeft + 8.0 * first.mm;
    double pMin = first.mn[0], pMax = first.mx[0];
    double xD = dayX(first.hh, first.mm);
    double dMin = pMin, dMax = pMax;
    // Running extremes for the next day point. They start at opposite ends, so that the first
    // lower minimum and higher maximum replace them.
    double DMin = 21, DMax = 0;
    for (int q = 0; q < 4; ++q) {
        const double mn = first.mn[size_t(q)], mx = first.mx[size_t(q)];
        const double x = PlotLeft + 8.0 * first.mm + 2 * q;
        hourLine(xH, pMin, x, mn);
        hourLine(xH, pMax, x, mx);
        xH = x == 558 ? PlotLeft : x;
        pMin = mn;
        pMax = mx;
        if (q == 3 && first.mm == 59 && !nextHour()) return;
    }

    for (qsizetype i = 1; i < records.size(); ++i) {
        const MinuteRecordData r = parseMinuteRecord(records[i]);
        for (int q = 0; q < 4; ++q) {
            const double mn = r.mn[size_t(q)], mx = r.mx[size_t(q)];
            DMax = std::max(DMax, mx);
            DMin = std::min(DMin, mn);
            const double x = PlotLeft + 8.0 * r.mm + 2 * q;
            hourLine(xH, pMin, x, mn);
            hourLine(xH, pMax, x, mx);
            // Back to the left edge after the hour's last quarter, or the next hour's first stroke
            // would run back across the whole panel. The levels carry over, so the curves continue
            // from where they ended.
            xH = (q == 3 && r.mm == 59) ? PlotLeft : x;
            pMin = mn;
            pMax = mx;
            // A day point every six minutes; the quarters after the first
            // of such a record add short strokes at the same x.
            if (r.mm % 6 == 1) {
                // The extremes gathered since the last day point are drawn and then reset. With
                // unbroken records, the first quarter of minute 7 closes a span of 21 quarters:
                // minutes 2 to 6 and itself.
                const double x2 = dayX(r.hh, r.mm);
                dayLine(xD, dMin, x2, DMin);
                dayLine(xD, dMax, x2, DMax);
                xD = (r.hh == 23 && r.mm == 55) ? PlotLeft : x2;
                dMin = DMin;
                dMax = DMax;
                DMin = 21;
                DMax = 0;
            }
            if (q == 3 && r.mm == 59 && !nextHour()) return;
        }
    }
}

void LoadPropagationFile(PropagationState& st, const QString& folder, const QString& name, Prompter& prompter,
                         PlotSurface& surface, const OverlayLabels& labels) {
    // When no match is found the plain path is used, so that the read fails and its error text can
    // be shown.
    const QString path = textfile::findInFolder(folder, name).value_or(QDir(folder).filePath(name));
    // The three header lines and at most a month of minutes are drawn.
    const textfile::ReadResult read = textfile::readLines(path, {3 + 31 * 24 * 60});
    if (!read.ok) {
        prompter.tell(QStringLiteral("Propagation"),
                      QStringLiteral("The file ") + name + QStringLiteral(" cannot be read:\n") + read.error,
                      PromptIcon::Warning);
        return;
    }
    // Advanced only after a good read, so a failed file uses up no colour. The count runs 1 to 4
    // and the legend index 0 to 3; a fifth load takes colour 1 and legend 0 again.
    st.OverlayCount = st.OverlayCount >= 4 ? 1 : st.OverlayCount + 1;
    const quint32 colour = overlayColour(st.OverlayCount);
    if (labels.legend) labels.legend(st.OverlayCount - 1, fileId(name), colour);
    const QStringList& lines = read.lines;
    if (labels.header)
        labels.header(lines.value(0), lines.value(1), lines.value(2), colour);
    // A file with only its header still gets its legend and header texts.
    if (lines.size() <= 3) return;
    drawOverlay(surface, lines.mid(3), colour, [&] { return askNextHour(prompter); });
}

}  // namespace propagation
