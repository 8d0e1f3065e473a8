/*
 * Writes a sweep to a text file and reads one back, tolerating damaged files. Saving turns the
 * sweep into lines and asks before replacing a file. Reading goes through parseSpectrumLines,
 * which records the first problem and keeps whatever it got up to there. A caller can then test
 * the result with unusableFileText before applySpectrumFile copies it into the sweep state, and
 * report a partial file with incompleteFileMessage.
 */
#include "spectrum/spectrum_file.h"

#include "common/numtext.h"
#include "common/prompter.h"
#include "common/text_file.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace spectrum {

namespace {

const QString kSaveTitle = QStringLiteral("Save File");

// A whole item that is a number: optional sign, digits with one point,
// optional exponent, blanks around.
bool isNumberItem(const QString& line) {
    static const QRegularExpression re(QStringLiteral(R"(^[ \t]*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?[ \t]*$)"));
    return re.match(line).hasMatch();
}

// A line that at least starts with a number (the limits lines are read as
// their leading number).
bool startsWithNumber(const QString& line) {
    static const QRegularExpression re(QStringLiteral(R"(^[ \t]*[+-]?(\d|\.\d))"));
    return re.match(line).hasMatch();
}

}  // namespace

// The order here is the one parseSpectrumLines expects: date, lower limit, upper limit, step,
// number of points, then the levels. Change both together.
QStringList spectrumFileLines(const QString& dateLabel, const SweepState& s) {
    QStringList lines;
    lines << dateLabel << numtext::plainForFile(s.LowerLimit) << numtext::plainForFile(s.UpperLimit)
          << numtext::plainForFile(s.StepSize) << numtext::plainForFile(s.PointCount);
    // The loop below includes n, so one level more than the point count is written: 500 points
    // give 501 level lines after the 5 header lines. The clamp keeps the last index inside Levels.
    const int n = std::clamp(int(s.PointCount), 0, LevelCount - 1);
    for (int i = 0; i <= n; ++i) lines << levelLine(s.Levels[size_t(i)]);
    return lines;
}

bool SaveSpectrumFile(const QString& folder, const QString& name, const QString& dateLabel, const SweepState& s,
                      Prompter& prompter) {
    QString target = QDir(folder).filePath(name);
    if (const auto existing = textfile::findInFolder(folder, name)) {
        if (!prompter.confirm(kSaveTitle, QStringLiteral("This file already exist\nYou want to replace ?"))) {
            prompter.tell(kSaveTitle, QStringLiteral("File save action aborted"), PromptIcon::Information);
            return false;
        }
        target = *existing;  // replace that file, not a second one differing in case
    }
    QString error;
    // The user is told of success or failure here, so the return value only says whether the file
    // was written.
    if (!textfile::writeLines(target, spectrumFileLines(dateLabel, s), &error)) {
        prompter.tell(QStringLiteral("Spectrum"),
                      QStringLiteral("The spectrum scan data could not be saved to the file ") + name + "\n" + error,
                      PromptIcon::Warning);
        return false;
    }
    prompter.tell(QStringLiteral("Spectrum"), QStringLiteral("The spectrum scan data \nis now saved to the file ") + name,
                  PromptIcon::Warning);
    return true;
}

SpectrumFileData parseSpectrumLines(const QStringList& lines) {
    SpectrumFileData d;
    auto fail = [&](const QString& why) {
        // Only the first problem is kept. Parsing may go on after it, and later faults are often
        // just its consequences.
        if (d.problem.isEmpty()) d.problem = why;
    };
    if (lines.isEmpty()) {
        fail(QStringLiteral("the file is empty."));
        return d;
    }
    d.dateText = lines[0];
    // Pointers into the result let one loop fill the three fields in file order.
    double* limits[3] = {&d.lower, &d.upper, &d.step};
    static const char* const limitNames[3] = {"lower limit", "upper limit", "step"};
    for (int k = 0; k < 3; ++k) {
        if (k + 1 >= lines.size()) {
            fail(QStringLiteral("it ends before the %1.").arg(QLatin1String(limitNames[k])));
            return d;
        }
        const QString& line = lines[k + 1];
        // A limit without a number is noted but does not end the parse, so the levels can still be
        // read; limitsValid judges the values later.
        if (!startsWithNumber(line))
            fail(QStringLiteral("line %1 holds no number for the %2.").arg(k + 2).arg(QLatin1String(limitNames[k])));
        *limits[k] = numtext::leadingNumber(line);
    }

    // From line 5 on: one number an item, blank lines skipped.
    int next = 4;
    // Each call moves next past the item it returns, so items are used once and in order. The line
    // number handed back counts from 1, for the messages.
    auto nextItem = [&](QString* item, int* lineNo) -> bool {
        while (next < lines.size() && lines[next].trimmed().isEmpty()) ++next;
        if (next >= lines.size()) return false;
        *lineNo = next + 1;
        *item = lines[next++];
        return true;
    };

    QString item;
    int lineNo = 0;
    if (!nextItem(&item, &lineNo)) {
        fail(QStringLiteral("it ends before the number of points."));
        return d;
    }
    if (!isNumberItem(item)) {
        fail(QStringLiteral("line %1 holds text where the number of points should be.").arg(lineNo));
        return d;
    }
    const double announced = numtext::roundHalfEven(numtext::leadingNumber(item));
    if (announced < 0) {
        fail(QStringLiteral("it announces a negative number of points."));
        return d;
    }
    // The comparison is made on the double, before the cast to int, because a huge number in the
    // file might not fit an int.
    if (announced > LevelCount - 1) {
        fail(QStringLiteral("it announces %1 points; at most %2 are read.")
                 .arg(numtext::plain(announced).trimmed())
                 .arg(LevelCount - 1));
        // Too large a count is cut to the last index of the array and reading continues, so the
        // first levels are still shown.
        d.pointCount = LevelCount - 1;
    } else {
        d.pointCount = int(announced);
    }

    // The upper bound is included to match the writer: a count of 500 reads levels 0 to 500, which
    // is why the message speaks of pointCount + 1 levels.
    for (int i = 0; i <= d.pointCount; ++i) {
        if (!nextItem(&item, &lineNo)) {
            fail(QStringLiteral("it ends after %1 of its %2 levels.").arg(i).arg(d.pointCount + 1));
            return d;
        }
        if (!isNumberItem(item)) {
            fail(QStringLiteral("line %1 holds text where a level should be.").arg(lineNo));
            return d;
        }
        // The file holds ten times the level, so an item of 95 becomes 9.5.
        d.levels[size_t(i)] = float(numtext::leadingNumber(item)) / 10.0f;
        // Updated after each level, so an early return leaves the exact number of usable entries.
        d.levelsRead = i + 1;
    }
    return d;
}

SpectrumFileRead readSpectrumFile(const QString& path) {
    SpectrumFileRead r;
    // The header and the 506 levels, with room for blank lines between
    // them; a file longer than that holds nothing more that is read.
    const textfile::ReadResult lines = textfile::readLines(path, {100000});
    if (!lines.ok) {
        r.error = lines.error;
        return r;
    }
    // This says only that the file could be read. Faults in its contents are found in
    // data.problem.
    r.ok = true;
    r.data = parseSpectrumLines(lines.lines);
    return r;
}

void applySpectrumFile(SweepState& s, const SpectrumFileData& d) {
    s.clearLevels();
    s.LowerLimit = d.lower;
    s.UpperLimit = d.upper;
    s.StepSize = d.step;
    s.PointCount = qint16(d.pointCount);
    s.Levels = d.levels;
    // The frequency ends up one step past the last measured point: lower limit 5900, step 5 and 60
    // points give 6200, while the last point lies at 6195.
    s.ScanFrequency = s.LowerLimit + s.StepSize * d.pointCount;
}

QString legendText(const QString& fileName, const QString& dateText) {
    // Takes the fifth to eighth characters of the file name; a name of four characters or fewer
    // adds nothing before the blanks.
    return fileName.mid(4, 4) + QStringLiteral("   ") + dateText;
}

QString unusableFileText(const SpectrumFileData& d) {
    // Checked before the limits, because a file without levels is better explained by its parse
    // problem than by the limits it left unset.
    if (d.levelsRead == 0)
        return QStringLiteral("it is not a spectrum file: ") + (d.problem.isEmpty() ? QStringLiteral("it holds no level.") : d.problem);
    if (!limitsValid(d.lower, d.upper, d.step))
        return QStringLiteral("Input ERROR: its lower limit %1, upper limit %2 and step %3 are not a sweep's.")
            .arg(numtext::plain(d.lower).trimmed(), numtext::plain(d.upper).trimmed(), numtext::plain(d.step).trimmed());
    // An empty text means the data can be shown, even if d.problem is set because some levels are
    // absent.
    return QString();
}

QString incompleteFileMessage(const QString& fileName, const QString& problem) {
    // The problem texts begin in lower case and end with a full stop, so they fit on a line of
    // their own after the colon.
    return QStringLiteral("The file ") + fileName + QStringLiteral(" is not a complete spectrum file:\n") + problem +
           QStringLiteral("\nWhat could be read from it is shown.");
}

}  // namespace spectrum
