// lumivale-ctl eibi, log-export and spectrum-export: the real program on
// real files writes what the windows show and export.
#include "logbook/log_export.h"
#include "logbook/log_file.h"
#include "schedules/eibi_schedule.h"
#include "spectrum/spectrum_export.h"
#include "spectrum/spectrum_file.h"

#include "cli/cli_e2e.h"
#include "common/text_file.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// lumivale-ctl run to its end, as the listener runs it.
using CtlRun = e2e::Run;
CtlRun ctl(const QStringList& args) { return e2e::runProgram(e2e::binProgram(QStringLiteral("lumivale-ctl")), args); }

// A file that cannot be opened gives an empty array, the same as an empty file, so two equal
// results do not by themselves show that either file exists. The tests compare with known contents
// or check the exit code as well.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in: from a
// helper it would leave only the helper and the test would run on. An empty variable skips just as
// an unset one does.
#define NEED_CTL() \
    if (qEnvironmentVariableIsEmpty("LUMIVALE_BIN_DIR")) GTEST_SKIP() << "LUMIVALE_BIN_DIR not set"

}  // namespace

TEST(EibiCli, PrintsTheEntriesOnTheAirAtATimeDateAndRange) {
    NEED_CTL();
    QTemporaryDir dir;
    const QString path = dir.filePath("sked-b26.csv");
    // The entries are numbered 0 to 3 in file order: BBC, Radio Ost, Night Radio, Sports. The
    // unreadable line takes no number, so Sports is entry 3 although it is the fifth line below
    // the header.
    ASSERT_TRUE(textfile::writeLines(path, {"kHz;Time(UTC);Days;ITU;Station;Lng;Target;Remarks;P;Start;Stop",
                                            "5975;0000-2400;;G;BBC;E;Eu;Woofferton;1;;",
                                            "6005;1200-1300;Mo-Fr;D;Radio Ost;G;WEu;;1;;",
                                            "9410;2300-0100;Sa;G;Night Radio;E;Eu;;1;;",
                                            "broken", "15400;1200-1300;irr;ASC;Sports;E;Af;;1;;"}));
    // The expected text comes from the library's own reader and formatter, so the test ties the
    // program to them and does not fix the column layout itself.
    const auto lineOf = [&](int i) {
        return schedules::entryLine(schedules::readEibiFile(path).schedule.entries[size_t(i)]) + "\n";
    };
    // 21 December 2026 is a Monday. BBC has no days and runs all day, and Radio Ost is on from
    // 1200 to 1300 on Mo-Fr. Sports has the same hours but irregular days, so it is left out when
    // a date is asked for.
    const CtlRun monday = ctl({"eibi", path, "--at", "1230", "--date", "2026-12-21"});
    EXPECT_EQ(monday.exitCode, 0) << monday.err.toStdString();
    EXPECT_EQ(monday.out, lineOf(0) + lineOf(1));
    // A skipped line is told on stderr only: the exit code stays 0 and stdout holds nothing but
    // entries.
    EXPECT_TRUE(monday.err.contains("1 line could not be read and was skipped")) << monday.err.toStdString();
    // Early on Sunday the Saturday night broadcast is still on.
    EXPECT_EQ(ctl({"eibi", path, "--at", "0030", "--date", "2026-12-27"}).out, lineOf(0) + lineOf(2));
    // Without --at: every entry, irregular ones too, within the range.
    EXPECT_EQ(ctl({"eibi", path, "--khz", "6000-16000"}).out, lineOf(1) + lineOf(2) + lineOf(3));

    // Exit 2 is for arguments that make no sense, exit 1 for a file that cannot be read. 2400 may
    // end a broadcast in the schedule but is no time of day for --at, and 930 lacks its fourth
    // digit.
    const struct {
        QStringList args;
        int exitCode;
    } refused[] = {
        {{"eibi", path, "--at", "2400"}, 2},
        {{"eibi", path, "--at", "930"}, 2},
        {{"eibi", path, "--date", "2026-02-30"}, 2},
        {{"eibi", path, "--khz", "7000-6000"}, 2},
        {{"eibi", dir.filePath("missing.csv")}, 1},
    };
    for (const auto& r : refused) {
        const CtlRun run = ctl(r.args);
        EXPECT_EQ(run.exitCode, r.exitCode) << r.args.join(' ').toStdString() << ": " << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
}

TEST(LogExportCli, WritesWhatTheLogWindowExportsAndRefusesToReplace) {
    NEED_CTL();
    QTemporaryDir dir;
    const QString log = dir.filePath("LOG_A.TXT");
    logbook::LogRecord r;
    r[logbook::FDate] = "20261221";
    r[logbook::FFrequency] = "09410";
    r[logbook::FOrganisation] = QString::fromUtf8("Radio Grünau");
    // The comma and the quotation marks both need quoting in CSV, and the umlaut above has to be
    // turned into plain letters for ADIF.
    r[logbook::FRemarks] = "fine, \"clear\"";
    ASSERT_TRUE(logbook::writeLogFile(log, {r, r}));
    // Read back from the file rather than taken from r, so that the expected exports start from
    // the same records as the program does.
    const auto records = logbook::readLogFile(log, 10).records;

    const QString adi = dir.filePath("out.adi"), csv = dir.filePath("out.csv");
    const CtlRun a = ctl({"log-export", log, "--format", "adif", adi});
    ASSERT_EQ(a.exitCode, 0) << a.err.toStdString();
    const QByteArray adiBytes = bytesOf(adi);
    // The same file but for the moment it was made.
    const qsizetype eoh = adiBytes.indexOf("<EOH>");
    // The date is arbitrary: it can only show in the header, and both texts are compared from
    // <EOH> on.
    const QByteArray expected = logbook::adifText(records, QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(adiBytes.mid(eoh), expected.mid(expected.indexOf("<EOH>")));
    // ADIF states the length of each value. The umlaut becomes a single u, so "Radio Grunau"
    // counts 12, where the UTF-8 bytes of the original would count 13.
    EXPECT_TRUE(adiBytes.contains("<CALL:12>Radio Grunau"));

    // Capitals here and small letters below: the format's name is taken in either case.
    ASSERT_EQ(ctl({"log-export", log, "--format", "CSV", csv}).exitCode, 0);
    EXPECT_EQ(bytesOf(csv), logbook::csvText(records));

    // An existing file stays without --replace.
    ASSERT_TRUE(textfile::writeLines(csv, {"old"}));
    const CtlRun again = ctl({"log-export", log, "--format", "csv", csv});
    EXPECT_EQ(again.exitCode, 1);
    // writeLines ends the line with CR LF, so these bytes are the old file untouched.
    EXPECT_EQ(bytesOf(csv), "old\r\n");
    EXPECT_EQ(ctl({"log-export", log, "--format", "csv", csv, "--replace"}).exitCode, 0);
    EXPECT_EQ(bytesOf(csv), logbook::csvText(records));

    // out.adi exists by now and --replace is not given, yet the code is 2 and not 1: a missing or
    // unknown format is told ahead of the existing output.
    EXPECT_EQ(ctl({"log-export", log, adi}).exitCode, 2);
    EXPECT_EQ(ctl({"log-export", log, "--format", "xml", adi}).exitCode, 2);
}

TEST(SpectrumExportCli, ThePointsAndAPictureOfTheFile) {
    NEED_CTL();
    QTemporaryDir dir;
    const QString san = dir.filePath("SAN_TEST.TXT");
    spectrum::SweepState s;
    s.LowerLimit = 5900;
    s.UpperLimit = 6000;
    s.StepSize = 50;
    // Both limits count as points: (6000 - 5900) / 50 + 1 = 3. The level at index i belongs to
    // 5900 + 50 * i kHz.
    s.PointCount = 3;
    s.Levels[0] = 1.5f;
    s.Levels[1] = 20.0f;
    s.Levels[2] = 9.0f;
    ASSERT_TRUE(textfile::writeLines(san, spectrum::spectrumFileLines("21 Dec 2026  12:00 UTC", s)));

    const QString csv = dir.filePath("out.csv"), png = dir.filePath("out.png");
    ASSERT_EQ(ctl({"spectrum-export", san, "--csv", csv}).exitCode, 0);
    EXPECT_EQ(bytesOf(csv), "kHz,S-units\r\n5900,1.5\r\n5950,20.0\r\n6000,9.0\r\n");

    const CtlRun p = ctl({"spectrum-export", san, "--png", png});
    ASSERT_EQ(p.exitCode, 0) << p.err.toStdString();
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(spectrum::PictureWidth, spectrum::PictureHeight));
    const QColor curve(QRgb(spectrum::overlayColour(1)));
    const QColor frame(QRgb(spectrum::PlotForeground));
    // The pixels follow from the plot's scale. 5950 kHz lies halfway between x = 70 and x = 570,
    // at 320. From S9 at y = 292 to S20 at y = 160 is 132 pixels for 11 units, or 12 a unit. A
    // change to the plot's margins or scale has to change these numbers too.
    EXPECT_EQ(image.pixelColor(69, 300), frame);   // the left axis
    EXPECT_EQ(image.pixelColor(320, 160), curve);  // the peak of 20 S-units at 5950 kHz
    EXPECT_EQ(image.pixelColor(570, 292), curve);  // the last point, S9 at 6000 kHz

    // With neither --csv nor --png there is nothing to write, which is a usage error.
    EXPECT_EQ(ctl({"spectrum-export", san}).exitCode, 2);
    EXPECT_EQ(ctl({"spectrum-export", san, "--png", png}).exitCode, 1);  // it exists
    // Both at once; an existing one of them stops both before anything is written.
    const QString png2 = dir.filePath("two.png"), csv2 = dir.filePath("two.csv");
    // Only the CSV exists here, so a missing two.png shows that both outputs are checked before
    // the picture is written.
    EXPECT_EQ(ctl({"spectrum-export", san, "--png", png2, "--csv", csv}).exitCode, 1);
    EXPECT_FALSE(QFile::exists(png2));
    EXPECT_EQ(ctl({"spectrum-export", san, "--png", png2, "--csv", csv2}).exitCode, 0);
    EXPECT_EQ(bytesOf(csv2), bytesOf(csv));
    EXPECT_EQ(QImage(png2), image);
}

TEST(SpectrumExportCli, RefusesWhatTheWindowsLoaderRefuses) {
    NEED_CTL();
    QTemporaryDir dir;
    const QString png = dir.filePath("out.png"), csv = dir.filePath("out.csv");
    // After the title line come the lower limit, the upper limit and the step. A file of that
    // shape with impossible numbers gives "Input ERROR"; one without the shape is "not a spectrum
    // file". 1e400 is there because it is beyond the largest double, about 1.8e308.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* says;
    } cases[] = {
        {"step 0", "d\r\n5900 \r\n6000 \r\n0 \r\n60 \r\n000\r\n", "Input ERROR"},
        {"lower above upper", "d\r\n6000 \r\n5900 \r\n5 \r\n1 \r\n000\r\n010\r\n", "Input ERROR"},
        {"upper beyond any number", "d\r\n5900 \r\n1e400 \r\n5 \r\n1 \r\n000\r\n010\r\n", "Input ERROR"},
        {"empty", "", "not a spectrum file"},
        {"foreign", "kHz;Time(UTC);Days\r\n6000;1200-1300;Mo\r\n", "not a spectrum file"},
    };
    for (const auto& c : cases) {
        const QString san = dir.filePath("SAN_BAD.TXT");
        ASSERT_TRUE(textfile::writeBytes(san, c.bytes));
        const CtlRun r = ctl({"spectrum-export", san, "--png", png, "--csv", csv});
        EXPECT_EQ(r.exitCode, 1) << c.name;
        EXPECT_TRUE(r.err.contains(c.says)) << c.name << ": " << r.err.toStdString();
        EXPECT_EQ(r.out, "") << c.name;
        // Neither output is removed between cases, so a file left by one case fails the later ones
        // as well; the first name printed is the one to look at.
        EXPECT_FALSE(QFile::exists(png)) << c.name;
        EXPECT_FALSE(QFile::exists(csv)) << c.name;
    }
}

// Every command that reads a file and writes another: an output that is
// the input, by its own name, another spelling of the path or a link to
// it, is refused with exit 1 and the input is left as it was, --replace
// or not.
TEST(WritersCli, AnOutputThatIsTheInputIsRefused) {
    NEED_CTL();
    QTemporaryDir dir;
    const QString log = dir.filePath("LOG_A.TXT"), san = dir.filePath("SAN_A.TXT");
    logbook::LogRecord rec;
    rec[logbook::FDate] = "20261221";
    rec[logbook::FFrequency] = "09410";
    ASSERT_TRUE(logbook::writeLogFile(log, {rec}));
    spectrum::SweepState s;
    s.LowerLimit = 5900;
    s.UpperLimit = 6000;
    s.StepSize = 50;
    s.PointCount = 2;
    ASSERT_TRUE(textfile::writeLines(san, spectrum::spectrumFileLines("21 Dec 2026  12:00 UTC", s)));
    ASSERT_TRUE(QFile::link(log, dir.filePath("log-link.txt")));
    // The path runs through "sub", so that folder has to exist before the system can resolve it.
    // Compared as text, it differs from the input's path.
    const QString otherSpelling = dir.path() + "/./sub/../SAN_A.TXT";
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    // --replace is given to the exports so that an output which merely exists cannot be the reason
    // for the refusal.
    const QStringList commands[] = {
        {"log-export", log, "--format", "csv", log, "--replace"},
        {"log-export", log, "--format", "adif", dir.filePath("log-link.txt"), "--replace"},
        {"spectrum-export", san, "--png", san, "--replace"},
        {"spectrum-export", san, "--csv", otherSpelling, "--replace"},
        {"ilg2ftl", log, log},
    };
    const QByteArray logBytes = bytesOf(log), sanBytes = bytesOf(san);
    for (const QStringList& args : commands) {
        const CtlRun r = ctl(args);
        EXPECT_EQ(r.exitCode, 1) << args.join(' ').toStdString() << ": " << r.err.toStdString();
        // Exit 1 also stands for other failures, so the message is what proves the right reason.
        EXPECT_TRUE(r.err.contains("is the file read")) << r.err.toStdString();
        EXPECT_EQ(bytesOf(log), logBytes);
        EXPECT_EQ(bytesOf(san), sanBytes);
    }
}

TEST(LogExportCli, ALogBeyondWhatALogBookTakesIsToldWithItsCount) {
    NEED_CTL();
    QTemporaryDir dir;
    const QString log = dir.filePath("LOG_BIG.TXT"), csv = dir.filePath("big.csv");
    logbook::LogRecord r;
    r[logbook::FDate] = "20261221";
    r[logbook::FFrequency] = "09410";
    // One record more than the 30001 a log book takes, the smallest count that must be refused.
    ASSERT_TRUE(logbook::writeLogFile(log, QList<logbook::LogRecord>(30002, r)));
    const CtlRun run = ctl({"log-export", log, "--format", "csv", csv});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.toStdString(), ("lumivale-ctl: the log file " + log +
                                      " holds 30002 records, more than a log book takes (30001); nothing was exported\n")
                                         .toStdString());
    // The export is all or nothing: no file with just the first 30001 records is left.
    EXPECT_FALSE(QFile::exists(csv));
}
