/*
 * Turns a key's grid, place and short caption into words to be spoken, without keeping any state.
 * keyName() picks the phrase by grid and, in the IF and AF grids, by column, and the helpers above
 * it spell out the caption. The column and grid names come from fixed lists that must match the
 * column order keyName() uses.
 */
#include "app/panel_speech.h"

namespace panelspeech {
namespace {

// "2.4k" -> "2.4 kHz"; "+.5" -> "+0.5 kHz"; "- 2" -> "-2 kHz".
QString kHz(QString caption) {
    // Spaces go first, since the tests below look at the first characters: "- .5" becomes "-.5"
    // and then "-0.5 kHz".
    caption.remove(u' ');
    if (caption.endsWith(u'k', Qt::CaseInsensitive)) caption.chop(1);
    if (caption.startsWith(u'.')) caption.prepend(u'0');
    if (caption.size() > 1 && (caption[0] == u'+' || caption[0] == u'-') && caption[1] == u'.')
        caption.insert(1, u'0');
    return caption + QStringLiteral(" kHz");
}

QString agcWord(const QString& caption) {
    if (caption == u"Fst") return QStringLiteral("fast");
    if (caption == u"Med") return QStringLiteral("medium");
    if (caption == u"Slw") return QStringLiteral("slow");
    if (caption == u"Off") return QStringLiteral("off");
    // An unknown caption is spoken as it stands.
    return caption;
}

QString plain(const QString& caption) {
    QString s = caption;
    s.remove(u' ');
    return s;
}

}  // namespace

QString keyName(Grid grid, int row, int column, const QString& rawCaption) {
    const QString caption = rawCaption.trimmed();
    if (caption.isEmpty()) return {};
    switch (grid) {
    case Grid::Step: return QStringLiteral("Step ") + kHz(caption);
    case Grid::RfGain: return QStringLiteral("RF gain, ") + plain(caption) + QStringLiteral(" dB");
    case Grid::If:
        switch (column) {
        // Rows count from 0 but filters are spoken from 1, so row 1 with "2.4k" gives "Filter 2,
        // 2.4 kHz".
        case 0: return QStringLiteral("Filter %1, ").arg(row + 1) + kHz(caption);
        case 1: return QStringLiteral("AGC, ") + agcWord(caption);
        case 2: return QStringLiteral("IF gain, ") + caption;
        case 3: return QStringLiteral("Squelch, ") + caption;
        // Both columns share one phrase; a sign in the caption is what tells up from down.
        case 4:
        case 5: return QStringLiteral("Passband shift, ") + kHz(caption);
        default: return QStringLiteral("BFO, ") + kHz(caption);
        }
    case Grid::Mode:
        if (caption.startsWith(QStringLiteral("Set ")))
            return QStringLiteral("Recall set-up ") + caption.mid(4);
        return QStringLiteral("Mode, ") + caption;
    case Grid::Af: {
        static const char* names[] = {"Bass, ", "Volume, ", "Treble, "};
        // A column outside 0 to 2 falls back to the first name, which keeps the array index in
        // range.
        return QString::fromLatin1(names[column < 0 || column > 2 ? 0 : column]) + plain(caption);
    }
    }
    return caption;
}

QStringList columnNames(Grid grid) {
    switch (grid) {
    // A count and a value: four columns with the same name, not a list of two entries.
    case Grid::Step: return {4, QStringLiteral("Tuning step")};
    case Grid::RfGain: return {QStringLiteral("RF gain")};
    case Grid::If:
        return {QStringLiteral("Filter"),         QStringLiteral("AGC"),
                QStringLiteral("IF gain"),        QStringLiteral("Squelch"),
                QStringLiteral("Passband shift up"), QStringLiteral("Passband shift down"),
                QStringLiteral("BFO up"),         QStringLiteral("BFO down")};
    case Grid::Mode: return {QStringLiteral("Mode and set-up"), QStringLiteral("Mode and set-up")};
    case Grid::Af: return {QStringLiteral("Bass"), QStringLiteral("Volume"), QStringLiteral("Treble")};
    }
    return {};
}

QString gridName(Grid grid) {
    switch (grid) {
    case Grid::Step: return QStringLiteral("Tuning step keys");
    case Grid::RfGain: return QStringLiteral("RF gain keys");
    case Grid::If: return QStringLiteral("IF keys");
    case Grid::Mode: return QStringLiteral("Mode and set-up keys");
    case Grid::Af: return QStringLiteral("AF keys");
    }
    return {};
}

}  // namespace panelspeech
