// Every lumivale-ctl example of the README, the manuals, the manual page
// and --help runs as written, twice in a row, in process against the
// simulated receiver (the device an example names stands for it). "~" is
// a scratch copy of the sample data folder's parent.
#include "cli/cli_run.h"
#include "common/clock.h"
#include "sim/inprocess_channel.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString readSource(const QString& relative) {
    QFile f(QStringLiteral(LUMIVALE_SOURCE_DIR) + u'/' + relative);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

QString unescapeHtml(QString s) {
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return s;
}

// A command line, not a synopsis ("lumivale-ctl [--serial DEVICE | ...").
bool isCtlLine(const QString& line) {
    return line.startsWith(QLatin1String("lumivale-ctl ")) && !line.contains(u'[');
}

// The lumivale-ctl lines of <pre> blocks and of <code> texts.
QStringList htmlExamples(const QString& html) {
    QStringList found;
    static const QRegularExpression pre(QStringLiteral("<pre>(.*?)</pre>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    for (const auto& m : pre.globalMatch(html))
        for (const QString& line : unescapeHtml(m.captured(1)).split(u'\n'))
            if (isCtlLine(line.trimmed())) found << line.trimmed();
    static const QRegularExpression code(QStringLiteral("<code>(lumivale-ctl [^<]*)</code>"));
    for (const auto& m : code.globalMatch(html))
        if (isCtlLine(m.captured(1))) found << unescapeHtml(m.captured(1));
    return found;
}

QStringList readmeExamples(const QString& md) {
    QStringList found;
    static const QRegularExpression code(QStringLiteral("`(lumivale-ctl [^`]*)`"));
    for (const auto& m : code.globalMatch(md))
        if (isCtlLine(m.captured(1))) found << m.captured(1);
    return found;
}

// The lines between .EX and .EE, with "\-" as "-" and "\e" at a line's
// end continuing it.
QStringList manExamples(const QString& page) {
    QStringList found;
    bool inside = false;
    QString pending;
    for (const QString& raw : page.split(u'\n')) {
        if (raw.startsWith(QLatin1String(".EX"))) inside = true;
        else if (raw.startsWith(QLatin1String(".EE"))) inside = false;
        else if (inside) {
            QString line = raw;
            line.replace(QLatin1String("\\-"), QLatin1String("-"));
            const bool continues = line.endsWith(QLatin1String("\\e"));
            if (continues) line.chop(2);
            pending += line + u' ';
            if (!continues) {
                if (isCtlLine(pending.trimmed())) found << pending.simplified();
                pending.clear();
            }
        }
    }
    return found;
}

QStringList helpExamples(const QString& help) {
    QStringList found;
    bool inside = false;
    for (const QString& line : help.split(u'\n')) {
        if (line == QLatin1String("Examples:")) inside = true;
        else if (inside && isCtlLine(line.trimmed())) found << line.trimmed();
        else if (inside && !line.startsWith(u' ')) inside = false;
    }
    return found;
}

void copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(path);
        if (it.fileInfo().isDir()) QDir().mkpath(target);
        else QFile::copy(path, target);
    }
}

struct Example {
    QString where;
    QString line;
};

// A scratch "~" with the sample data folder in it, the tracking folder as
// the working folder, and the simulated receiver behind every device.
struct CtlExamples : ::testing::Test {
    QTemporaryDir home;
    QString before = QDir::currentPath();
    SettableClock clock{QDateTime(QDate(2026, 12, 21), QTime(18, 30, 0))};
    SimulatedReceiver sim{SimulatedReceiver::timeFrom(clock)};
    cli::Environment env;

    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        copyTree(QStringLiteral(LUMIVALE_SOURCE_DIR "/data/sample"), home.filePath("KORVANV2"));
        // Relative names (ilgsdata.dbf, SAN_49MB.TXT) are those of the
        // folder the listener works in: here the tracking folder.
        ASSERT_TRUE(QDir::setCurrent(home.filePath("KORVANV2/ZU2DA")));
        env.open = [this](const ConnectionOptions&, QString*) -> std::unique_ptr<ByteChannel> {
            return std::make_unique<InProcessChannel>(sim);
        };
        env.clock = &clock;
        env.version = QStringLiteral("0");
        env.delayWaiter = [](int) { QCoreApplication::processEvents(); };
        env.gateCounts = [](qint64 outsideGate, qint64 besideHolder) {
            EXPECT_EQ(outsideGate, 0);
            EXPECT_EQ(besideHolder, 0);
        };
    }
    void TearDown() override { QDir::setCurrent(before); }

    // The words after the program name, "~/" as the scratch home.
    void expectRuns(const QString& where, const QString& line, int rounds) {
        QStringList words = line.split(u' ', Qt::SkipEmptyParts).mid(1);
        for (QString& w : words)
            if (w.startsWith(QLatin1String("~/"))) w = home.path() + w.mid(1);
        for (int round = 1; round <= rounds; ++round) {
            QString out, err;
            QTextStream o(&out), er(&err);
            const int code = cli::run(words, o, er, env);
            er.flush();
            EXPECT_EQ(code, cli::ExitDone) << qPrintable(where) << ": " << qPrintable(words.join(u' ')) << " (run "
                                           << round << ")\n"
                                           << qPrintable(err);
        }
    }
};

TEST_F(CtlExamples, EveryExampleRunsAsWrittenTwice) {
    std::vector<Example> examples;
    auto add = [&](const QString& where, const QStringList& lines) {
        EXPECT_FALSE(lines.isEmpty()) << "no lumivale-ctl example found in " << qPrintable(where);
        for (const QString& l : lines) examples.push_back({where, l});
    };
    add("README.md", readmeExamples(readSource("README.md")));
    add("docs/manual-en.html", htmlExamples(readSource("docs/manual-en.html")));
    add("docs/manual-nl.html", htmlExamples(readSource("docs/manual-nl.html")));
    add("docs/other-programs.html", htmlExamples(readSource("docs/other-programs.html")));
    add("docs/other-programs-nl.html", htmlExamples(readSource("docs/other-programs-nl.html")));
    add("docs/man/lumivale-ctl.1", manExamples(readSource("docs/man/lumivale-ctl.1")));
    add("--help", helpExamples(cli::helpText()));
    for (const Example& e : examples) {
        // The server runs until a signal; its own tests run it.
        if (e.line.contains(QLatin1String(" serve"))) continue;
        // So does the schedule runner; its own test runs it against a sound server.
        if (e.line.contains(QLatin1String(" record-schedule"))) continue;
        // So does a recording, against a private sound server.
        if (e.line.contains(QLatin1String(" record "))) continue;
        // Twice: a second run of an example that writes a file works too.
        expectRuns(e.where, e.line, 2);
    }
}

// Each command line of --help, its placeholders filled in with sample
// words and its optional parts given, runs as shown.
TEST_F(CtlExamples, EveryCommandLineOfTheHelpRunsWithSampleWords) {
    const QString k = home.path() + QStringLiteral("/KORVANV2/");
    // Placeholders by command and name; "*" for any command.
    const std::map<std::pair<QString, QString>, QString> samples = {
        {{"*", "KHZ"}, "9410"},
        {{"pbs", "KHZ"}, "-1.5"},
        {{"bfo", "KHZ"}, "4.2"},
        {{"*", "N"}, "1"},
        {{"*", "LOW"}, "9400"},
        {{"*", "HIGH"}, "9450"},
        {{"*", "STEP"}, "5"},
        {{"*", "DELAY"}, "0.5"},
        {{"scan", "FILE"}, k + "SAN/SAN_HELP.TXT"},
        {{"on-air", "FILE"}, k + "BDXC/BDXB26TOE.TXT"},
        {{"own-list", "FILE"}, k + "OWN/OWN_MINE.TXT"},
        {{"mem-fetch", "FILE"}, k + "MEM/MEM_HELP.TXT"},
        {{"mem-load", "FILE"}, k + "MEM/MEM_DEMO.TXT"},
        // mem-export comes first in the help, so mem-import reads what it wrote.
        {{"mem-export", "MEMFILE"}, k + "MEM/MEM_DEMO.TXT"},
        {{"mem-export", "OUT.csv"}, k + "MEM/mem_help.csv"},
        {{"mem-import", "IN.csv"}, k + "MEM/mem_help.csv"},
        {{"mem-import", "OUT_MEMFILE"}, k + "MEM/MEM_HELPCSV.TXT"},
        {{"eibi", "FILE"}, k + "EIBI/sked-b26.csv"},
        {{"*", "YYYY-MM-DD"}, "2026-12-21"},
        {{"*", "LOW-HIGH"}, "5900-6200"},
        {{"log-export", "LOGFILE"}, k + "LOG/LOG_2026.TXT"},
        {{"log-export", "OUTFILE"}, k + "LOG/log_help.adi"},
        {{"spectrum-export", "FILE"}, k + "SAN/SAN_49MB.TXT"},
        {{"spectrum-export", "OUT"}, k + "SAN/san_help.out"},
        {{"*", "DBF_FILE"}, k + "ZU2DA/ilgsdata.dbf"},
        {{"*", "FTL_FILE"}, k + "ZU2DA/ILGSDATA.ftl"},
        {{"*", "HHMM"}, "1830"},
        {{"*", "DDMMN"}, "5222N"},
        {{"*", "DDDMME"}, "0454E"},
        {{"schedule add", "--end HHMM"}, "1900"},
        {{"*", "RULE"}, "Mo-Fr"},
        {{"schedule add", "NAME"}, "AM"},
        {{"*", "TEXT"}, "BBC"},
        {{"*", "S"}, "30"},
        {{"schedule add", "FILE"}, k + "RECSCHED_HELP.TXT"},
        {{"schedule list", "FILE"}, k + "RECSCHED_HELP.TXT"},
        {{"schedule remove", "FILE"}, k + "RECSCHED_HELP.TXT"},
    };
    const QStringList help = cli::helpText().split(u'\n');
    const int from = int(help.indexOf(QStringLiteral("Commands:")));
    ASSERT_GE(from, 0);
    int lines = 0;
    for (int i = from + 1; i < help.size() && (help[i].isEmpty() || help[i].startsWith(u' ')); ++i) {
        if (!help[i].startsWith(QLatin1String("  ")) || help[i].at(2) == u' ') continue;
        // The usage is the text up to two spaces in a row.
        const QString usage = help[i].trimmed().split(QStringLiteral("  ")).first();
        QStringList words = usage.split(u' ', Qt::SkipEmptyParts);
        // A command of two words ("schedule add") names its samples by both.
        const bool twoWords = words.size() > 1 && words[1].at(0).isLower();
        const QString command = twoWords ? words[0] + u' ' + words[1] : words.first();
        if (command == QLatin1String("serve")) continue;  // runs until a signal
        // Records from a sound server; its own tests run it against a private one.
        if (command == QLatin1String("record") || command == QLatin1String("record-schedule")) continue;
        QStringList line{QStringLiteral("lumivale-ctl"), QStringLiteral("--simulate")};
        QString previous;
        for (QString w : words) {
            QString flag = previous;
            flag.remove(u'[');
            previous = w;
            w.remove(u'[');
            w.remove(u']');
            if (w.contains(u'|')) {
                // A choice: its first word that is not a placeholder.
                const QStringList choices = w.split(u'|');
                w = choices.first();
                for (const QString& c : choices)
                    if (c != c.toUpper() || !c.at(0).isLetter()) {
                        w = c;
                        break;
                    }
            }
            const auto afterFlag = samples.find({command, flag + u' ' + w});
            const auto own = samples.find({command, w});
            const auto any = samples.find({QStringLiteral("*"), w});
            if (afterFlag != samples.end()) w = afterFlag->second;
            else if (own != samples.end()) w = own->second;
            else if (any != samples.end()) w = any->second;
            line << w;
        }
        expectRuns(QStringLiteral("--help"), line.join(u' '), 1);
        ++lines;
    }
    EXPECT_GT(lines, 0);
}

}  // namespace
