/*
 * Turns log records into the bytes of an ADIF or CSV file and hands them to the shared file
 * writers. For ADIF, adifFields picks and checks the values of a record, then adifText converts
 * each one with asciiForm and measures it. CSV takes every field as it stands, in UTF-8, so it
 * needs neither the checks nor the conversion. ExportLog is the path with questions and messages,
 * while writeExport writes without asking. Both build the whole content in memory before the file
 * is written.
 */
#include "logbook/log_export.h"

#include "common/csv.h"
#include "common/export_file.h"
#include "common/numtext.h"
#include "common/prompter.h"
#include "common/text_file.h"

#include <QHash>
#include <QStringList>

namespace logbook {
namespace {

// Characters whose decomposition holds no ASCII letter, or the wrong one:
// the Windows-1252 set beyond ASCII, and a few common letters past it.
const QHash<char32_t, const char*>& spelledOut() {
    // Looked up before the decomposition in asciiChar, which would fail or mislead for these: "½"
    // decomposes with a fraction slash that is not ASCII, and "´" into a blank and a mark, which
    // would leave only the blank. The replacements must be plain ASCII themselves, since nothing
    // checks them afterwards.
    static const QHash<char32_t, const char*> t = {
        {U'€', "EUR"}, {U'‚', ","},   {U'ƒ', "f"},    {U'„', "\""},  {U'†', "+"},   {U'‡', "++"},  {U'ˆ', "^"},
        {U'‰', "%o"},  {U'‹', "<"},   {U'Œ', "OE"},   {U'‘', "'"},   {U'’', "'"},   {U'“', "\""},  {U'”', "\""},
        {U'•', "*"},   {U'–', "-"},   {U'—', "-"},    {U'˜', "~"},   {U'›', ">"},   {U'œ', "oe"},  {U'¡', "!"},
        {U'¢', "c"},   {U'£', "GBP"}, {U'¤', "*"},    {U'¥', "JPY"}, {U'¦', "|"},   {U'§', "S"},   {U'¨', "\""},
        {U'©', "(c)"}, {U'«', "<<"},  {U'¬', "-"},    {U'\u00AD', "-"}, {U'®', "(R)"}, {U'¯', "-"},  {U'°', "deg"},
        {U'±', "+/-"}, {U'´', "'"},   {U'µ', "u"},    {U'¶', "P"},   {U'·', "."},   {U'¸', ","},   {U'»', ">>"},
        {U'¼', "1/4"}, {U'½', "1/2"}, {U'¾', "3/4"},  {U'¿', "?"},   {U'Æ', "AE"},  {U'Ð', "D"},   {U'×', "x"},
        {U'Ø', "O"},   {U'Þ', "Th"},  {U'ß', "ss"},   {U'æ', "ae"},  {U'ð', "d"},   {U'÷', "/"},   {U'ø', "o"},
        {U'þ', "th"},  {U'Ł', "L"},   {U'ł', "l"},    {U'Đ', "D"},   {U'đ', "d"},   {U'ı', "i"},   {U'Ħ', "H"},
        {U'ħ', "h"},
    };
    return t;
}

// The ASCII form of one character, or nothing.
std::optional<QString> asciiChar(char32_t u) {
    if (u >= 0x20 && u < 0x7F) return QString(QChar(char16_t(u)));
    // A line break or tab inside a value becomes one blank per character and does not count as
    // unmapped.
    if (u < 0x20 || (u >= 0x7F && u < 0xA0)) return QStringLiteral(" ");
    if (const auto it = spelledOut().constFind(u); it != spelledOut().constEnd()) return QString::fromLatin1(*it);
    // A letter with marks: the letter without them ("é" -> "e", "²" -> "2").
    const QString decomposed = QString::fromUcs4(&u, 1).normalized(QString::NormalizationForm_KD);
    QString out;
    for (const QChar c : decomposed) {
        // Only non-spacing marks may be dropped. Anything else outside ASCII, such as a Cyrillic
        // letter, makes the whole character unmapped. Compatibility forms pass here without a
        // table entry: "…" becomes "..." and "™" becomes "TM".
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F) out += c;
        else if (c.category() != QChar::Mark_NonSpacing) return std::nullopt;
    }
    // A combining mark standing alone leaves nothing, so it is reported as unmapped instead of
    // vanishing.
    if (out.isEmpty()) return std::nullopt;
    return out;
}

// Blanks at the front are kept; only the end is cut. A text of blanks alone becomes empty, which
// adifFields then treats as a field not filled in.
QString withoutTrailingBlanks(QString s) {
    while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
    return s;
}

// True for exactly n digits 0 to 9. Digits of other scripts are refused, so toInt in validTime
// cannot fail on what passes here.
bool isDigits(const QString& s, int n) {
    if (s.size() != n) return false;
    for (const QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// The digits alone are not enough: "20240229" passes, "20230229" does not, because the calendar
// has no such day.
bool validDate(const QString& s) { return isDigits(s, 8) && QDate::fromString(s, QStringLiteral("yyyyMMdd")).isValid(); }

// "2359" passes; "2400" and "1260" are refused. The length test runs first, so left and right cut
// a text known to be four digits.
bool validTime(const QString& s) { return isDigits(s, 4) && s.left(2).toInt() < 24 && s.right(2).toInt() < 60; }

// kHz text to MHz: up to six decimals, no trailing zeros ("06185.500" ->
// "6.1855"); nothing when the text holds no frequency.
std::optional<QString> megahertz(const QString& kHzText) {
    bool ok = false;
    const double kHz = kHzText.trimmed().toDouble(&ok);
    // Written as a negated comparison so that a NaN is refused as well as zero and negative
    // numbers.
    if (!ok || !(kHz > 0)) return std::nullopt;
    QString s = QString::number(kHz / 1000.0, 'f', 6);
    while (s.endsWith(u'0')) s.chop(1);
    // For 10000 kHz the text "10.000000" loses its zeros down to "10.", and the point goes here.
    // The zeros of the whole part are not reached, because the loop stops at the point.
    if (s.endsWith(u'.')) s.chop(1);
    return s;
}

// MODE and SUBMODE from the mode digit of a settings code "abmg".
std::pair<QString, QString> modeOf(const QString& settingsCode) {
    // The mode digit is the third character: "2461" has mode 6 and gives SSB with LSB. A code too
    // short to have one, or another digit, gives two empty texts, which add() in adifFields leaves
    // out.
    if (settingsCode.size() < 3) return {};
    switch (settingsCode.at(2).unicode()) {
    case u'1':
    case u'2': return {QStringLiteral("AM"), {}};  // AM and synchronous AM
    case u'3': return {QStringLiteral("FM"), {}};
    case u'4': return {QStringLiteral("RTTY"), {}};
    case u'5': return {QStringLiteral("CW"), {}};
    case u'6': return {QStringLiteral("SSB"), QStringLiteral("LSB")};
    case u'7': return {QStringLiteral("SSB"), QStringLiteral("USB")};
    default: return {};
    }
}

}  // namespace

std::optional<ExportFormat> exportFormatNamed(const QString& name) {
    if (name.compare(QLatin1String("adif"), Qt::CaseInsensitive) == 0) return ExportFormat::Adif;
    if (name.compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0) return ExportFormat::Csv;
    return std::nullopt;
}

QString exportDefaultName(ExportFormat f) {
    return f == ExportFormat::Adif ? QStringLiteral("log_xyxy.adi") : QStringLiteral("log_xyxy.csv");
}

QString asciiForm(const QString& text, int* unmapped) {
    QString out;
    out.reserve(text.size());
    // Goes by code points, not UTF-16 units, so a character stored as a surrogate pair gives one
    // "?" and counts once.
    for (const char32_t u : text.toUcs4()) {
        if (const auto a = asciiChar(u)) {
            out += *a;
        } else {
            out += u'?';
            // Adds to the caller's counter without resetting it; adifText and unmappedCharacters
            // rely on this to total many values. The caller sets it to zero first.
            if (unmapped) ++*unmapped;
        }
    }
    return out;
}

QList<std::pair<QString, QString>> adifFields(const LogRecord& r) {
    const auto value = [&](int k) { return withoutTrailingBlanks(r[size_t(k)]); };
    QList<std::pair<QString, QString>> out;
    QStringList comment;
    const auto add = [&](const char* name, const QString& v) {
        if (!v.isEmpty()) out.append({QString::fromLatin1(name), v});
    };
    // A value that does not fit its field is kept in the comment.
    const auto checked = [&](const char* name, const QString& v, bool ok, const char* label) {
        if (v.isEmpty()) return;
        if (ok) add(name, v);
        else comment << QString::fromLatin1(label) + u' ' + v;
    };

    add("CALL", value(FOrganisation));
    // A start time of "2500" fails validTime, so TIME_ON is left out and "Start 2500" joins the
    // comment.
    checked("QSO_DATE", value(FDate), validDate(value(FDate)), "Date");
    checked("TIME_ON", value(FStart), validTime(value(FStart)), "Start");
    checked("TIME_OFF", value(FEnd), validTime(value(FEnd)), "End");
    const QString kHz = value(FFrequency);
    if (const auto mhz = megahertz(kHz)) add("FREQ", *mhz);
    else if (!kHz.isEmpty()) comment << QStringLiteral("Frequency ") + kHz;
    const auto [mode, submode] = modeOf(value(FSettings));
    add("MODE", mode);
    add("SUBMODE", submode);
    add("QTH", value(FLocation));
    add("RST_RCVD", value(FSinpo));
    // Appended directly, so even a record with all its boxes empty yields this field.
    out.append({QStringLiteral("SWL"), QStringLiteral("Y")});

    QStringList head;
    if (!value(FLanguage).isEmpty()) head << QStringLiteral("Language ") + value(FLanguage);
    QStringList parallel;
    // Relies on the four parallel fields having consecutive numbers.
    for (int k = FParallel1; k <= FParallel4; ++k)
        if (!value(k).trimmed().isEmpty()) parallel << value(k).trimmed();
    if (!parallel.isEmpty()) head << QStringLiteral("Parallel ") + parallel.join(u' ');
    if (!value(FRemarks).isEmpty()) head << value(FRemarks);
    // Language, parallel frequencies and remarks come first, the misfits last, as in "Language
    // English; Parallel 6185 9410; Start 2500".
    add("COMMENT", (head + comment).join(QStringLiteral("; ")));
    return out;
}

QByteArray adifText(const QList<LogRecord>& records, const QDateTime& createdUtc, int* unmapped) {
    QByteArray out;
    const auto field = [&](const QString& name, const QString& value) {
        // The length has to be taken after the conversion, which can change it: "Gießen" is
        // written as <QTH:7>Giessen. The converted text is pure ASCII, so bytes and characters
        // agree.
        const QByteArray v = asciiForm(value, unmapped).toLatin1();
        out += '<' + name.toLatin1() + ':' + QByteArray::number(v.size()) + '>' + v;
    };
    out += "Lumivale log book export\r\n";
    field(QStringLiteral("ADIF_VER"), QStringLiteral("3.1.4"));
    out += "\r\n";
    // The colons are taken out to leave a time of six digits, as in "20240131 120509".
    field(QStringLiteral("CREATED_TIMESTAMP"), numtext::dateText(createdUtc, u"yyyymmdd hh:mm:ss").remove(u':'));
    out += "\r\n";
    field(QStringLiteral("PROGRAMID"), QStringLiteral("Lumivale"));
    out += "\r\n<EOH>\r\n";
    for (const LogRecord& r : records) {
        for (const auto& [name, value] : adifFields(r)) {
            field(name, value);
            out += ' ';
        }
        out += "<EOR>\r\n";
    }
    return out;
}

QByteArray csvText(const QList<LogRecord>& records) {
    QByteArray out;
    QStringList header;
    for (int k = 0; k < FieldCount; ++k) header << csv::cell(QString::fromLatin1(fieldInfo(k).editorLabel));
    out += header.join(u',').toUtf8() + "\r\n";
    for (const LogRecord& r : records) {
        QStringList cells;
        // Cells follow the field order of the header row, so the columns match.
        for (const QString& v : r) cells << csv::cell(withoutTrailingBlanks(v));
        out += cells.join(u',').toUtf8() + "\r\n";
    }
    return out;
}

int unmappedCharacters(const QList<LogRecord>& records) {
    int n = 0;
    for (const LogRecord& r : records)
        for (const QString& v : r) asciiForm(v, &n);
    return n;
}

bool writeExport(const QString& path, ExportFormat f, const QList<LogRecord>& records, const QDateTime& createdUtc,
                 QString* error) {
    // No counter is passed, so characters without an ASCII form become "?" unreported.
    const QByteArray bytes = f == ExportFormat::Adif ? adifText(records, createdUtc) : csvText(records);
    return textfile::writeBytes(path, bytes, error);
}

bool ExportLog(const QString& folder, const QString& name, ExportFormat f, const QList<LogRecord>& records,
               const QDateTime& createdUtc, Prompter& prompter) {
    if (f == ExportFormat::Adif) {
        // Counted in a pass of its own, so that the question comes before ExportToFile is called
        // and a refusal leaves the disk untouched. CSV skips this, as UTF-8 holds every character.
        const int unmapped = unmappedCharacters(records);
        if (unmapped > 0 && !prompter.confirm(exportTitle(), unmappedQuestion(unmapped))) {
            prompter.tell(QStringLiteral("Save File"), QStringLiteral("File save action aborted"),
                          PromptIcon::Information);
            return false;
        }
    }
    const QByteArray bytes = f == ExportFormat::Adif ? adifText(records, createdUtc) : csvText(records);
    return ExportToFile(folder, name, bytes, prompter,
                        QStringLiteral("%1 log record(s) are exported to the file %2").arg(records.size()).arg(name));
}

QString unmappedQuestion(int count) {
    return QStringLiteral("%1 character(s) of the log have no ASCII form,\n"
                          "which an ADIF file needs. They would be written as \"?\".\n"
                          "Do you want to export anyway ?")
        .arg(count);
}

}  // namespace logbook
