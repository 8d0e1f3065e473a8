// The context core: the settings file and the data folder with its first start.
#include "context/data_folder.h"
#include "context/settings_file.h"
#include "common/text_file.h"
#include "files/file_kinds.h"
#include "support/qstring_print.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {

// Gives the bytes untouched, so that the tests see line ends and encoding as they are on the disk.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Opening for writing drops the old contents, and the file is flushed and closed when f goes out
// of scope, before a test reads it. The ASSERT leaves only this helper, not the test that called
// it.
void writeBytes(const QString& path, const QByteArray& b) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

}  // namespace

TEST(SettingsFile, DefaultsAreWrittenExactly) {
    QTemporaryDir dir;
    // The backslash at the end of the folder is kept as given. The file is fourteen lines: three
    // texts, then eleven values, of which number n stands at index n + 2 when lines are counted
    // from 0.
    Settings s = settingsfile::defaults("C:\\KORVANV2\\");
    const QString path = dir.filePath("KORVANV2.INI");
    ASSERT_TRUE(settingsfile::write(path, s));
    EXPECT_EQ(fileBytes(path), QByteArray("C:\\KORVANV2\\\r\n5205N\r\n0445E\r\n 1\r\n 0\r\n 0\r\n 0\r\n 0\r\n"
                                          " 0\r\n 0\r\n 2\r\n 1\r\n 1\r\n 15\r\n"));
}

TEST(SettingsFile, NumbersRoundTripInThePlainForm) {
    // A positive number or zero has a blank where the minus sign would be, and the zero before a
    // decimal point is left out: 0.5 is " .5" and -0.5 is "-.5".
    struct Case {
        float value;
        const char* line;
    } cases[] = {{5.5f, " 5.5"}, {-3.0f, "-3"}, {0.5f, " .5"}, {-0.5f, "-.5"}, {-13.0f, "-13"}, {0.0f, " 0"}};
    QTemporaryDir dir;
    const QString path = dir.filePath("KORVANV2.INI");
    for (const Case& c : cases) {
        Settings s = settingsfile::defaults("/data/");
        s.value(Settings::LtUtcIndex) = c.value;
        ASSERT_TRUE(settingsfile::write(path, s));
        const auto lines = textfile::readLines(path).lines;
        ASSERT_EQ(lines.size(), 14);
        // The time offset is value 2, so it stands at index 4.
        EXPECT_EQ(lines[4], QString(c.line)) << c.value;
        Settings back;
        ASSERT_TRUE(settingsfile::read(path, back).ok);
        EXPECT_EQ(back.LtUtc(), c.value);
        EXPECT_EQ(back.DirPath, "/data/");
        // The whole set is compared, so a value written to the wrong line would show even though
        // the offset came back right.
        EXPECT_EQ(back.Values, s.Values);
    }
}

// Network control lives in two lines after the eleven values, written
// only when set, so files without it (older ones among them) are the
// same fourteen lines and read as off on 4532.
TEST(SettingsFile, NetworkControlFollowsTheElevenValues) {
    QTemporaryDir dir;
    const QString path = dir.filePath("KORVANV2.INI");
    Settings s = settingsfile::defaults("/d/");
    EXPECT_FALSE(s.NetControl);
    EXPECT_EQ(s.NetPort, 4532);
    // Off and on the default port there is nothing to tell, so the two lines are left out.
    EXPECT_EQ(settingsfile::linesFor(s).size(), 14);

    s.NetControl = true;
    s.NetPort = 4600;
    ASSERT_TRUE(settingsfile::write(path, s));
    const auto lines = textfile::readLines(path).lines;
    ASSERT_EQ(lines.size(), 16);
    // Index 13 is the last of the eleven values; the switch is at 14 and the port at 15.
    EXPECT_EQ(lines.mid(13), QStringList({" 15", " 1", " 4600"}));
    Settings back = settingsfile::defaults("/d/");
    ASSERT_TRUE(settingsfile::read(path, back).ok);
    EXPECT_TRUE(back.NetControl);
    EXPECT_EQ(back.NetPort, 4600);
    EXPECT_EQ(back.Values, s.Values);

    // Off on another port keeps the port.
    s.NetControl = false;
    // A port other than the default is reason enough to write both lines, even with the switch
    // off.
    EXPECT_EQ(settingsfile::linesFor(s).mid(14), QStringList({" 0", " 4600"}));

    // Only 1 turns the switch on; 2 and text read as off. The port must be a whole number from 1
    // to 65535, so 0, 65536 and 4532.5 all give 4532 without changing the switch.
    struct Case {
        QByteArray tail;  // after the fourteen lines
        bool on;
        int port;
    };
    const Case cases[] = {
        {"", false, 4532},          {" 1\r\n", true, 4532},       {" 1\r\n 4533\r\n", true, 4533},
        {" 0\r\n 4533\r\n", false, 4533}, {" 2\r\n 80\r\n", false, 80}, {" 1\r\n 0\r\n", true, 4532},
        {" 1\r\n 65536\r\n", true, 4532}, {" 1\r\n 4532.5\r\n", true, 4532}, {"x\r\nport\r\n", false, 4532},
    };
    // The values 1 to 11 are all different, so a reader that slips by one line is caught below.
    QByteArray head = "/m/\r\n5205N\r\n0445E\r\n";
    for (int i = 1; i <= 11; ++i) head += " " + QByteArray::number(i) + "\r\n";
    for (const Case& c : cases) {
        writeBytes(path, head + c.tail);
        Settings r = settingsfile::defaults("/d/");
        // Missing network lines put the defaults back, unlike missing lines among the eleven
        // values, which keep what the record held. Starting from the opposite switch and port 1234
        // shows this.
        r.NetControl = !c.on;  // whatever the record held before
        r.NetPort = 1234;
        ASSERT_TRUE(settingsfile::read(path, r).ok);
        EXPECT_EQ(r.NetControl, c.on) << c.tail.toStdString();
        EXPECT_EQ(r.NetPort, c.port) << c.tail.toStdString();
        for (int i = 1; i <= 11; ++i) EXPECT_EQ(r.value(i), float(i));
    }
}

// The S-meter is on unless line 17 says 0; it is written only when off,
// with the two network lines before it, so a listener who keeps it on
// keeps a file of the same bytes.
TEST(SettingsFile, TheSMeterLineIsWrittenOnlyWhenOff) {
    QTemporaryDir dir;
    const QString path = dir.filePath("KORVANV2.INI");
    QByteArray head = "/m/\r\n5205N\r\n0445E\r\n";
    for (int i = 1; i <= 11; ++i) head += " " + QByteArray::number(i) + "\r\n";
    writeBytes(path, head);
    Settings s = settingsfile::defaults("/d/");
    ASSERT_TRUE(settingsfile::read(path, s).ok);
    EXPECT_TRUE(s.SMeter);
    ASSERT_TRUE(settingsfile::write(path, s));
    EXPECT_EQ(fileBytes(path), head);

    s.SMeter = false;
    // The S-meter's line is known by its place, index 16. To turn it off, the two network lines
    // have to be written before it even when they only hold defaults.
    EXPECT_EQ(settingsfile::linesFor(s).mid(14), QStringList({" 0", " 4532", " 0"}));
    s.NetControl = true;
    EXPECT_EQ(settingsfile::linesFor(s).mid(14), QStringList({" 1", " 4532", " 0"}));
    s.SMeter = true;
    // Once the S-meter is on again its line goes, but the network lines stay because the switch is
    // on.
    EXPECT_EQ(settingsfile::linesFor(s).mid(14), QStringList({" 1", " 4532"}));

    struct Case {
        QByteArray tail;
        bool on;
    };
    const Case cases[] = {
        {"", true}, {" 0\r\n 4532\r\n", true}, {" 0\r\n 4532\r\n 0\r\n", false},
        {" 1\r\n 4600\r\n 1\r\n", true}, {" 0\r\n 4532\r\n 1\r\n", true},
    };
    for (const Case& c : cases) {
        writeBytes(path, head + c.tail);
        Settings r = settingsfile::defaults("/d/");
        // Starts from the opposite, so a missing line has to set the S-meter to on and cannot just
        // leave it.
        r.SMeter = !c.on;
        ASSERT_TRUE(settingsfile::read(path, r).ok);
        EXPECT_EQ(r.SMeter, c.on) << c.tail.toStdString();
        ASSERT_TRUE(settingsfile::write(path, r));
        // Only the third case ends this way after writing; the lines that said 1 are dropped or,
        // with network control on, end at the port.
        EXPECT_EQ(fileBytes(path).endsWith(" 0\r\n 4532\r\n 0\r\n"), !c.on) << c.tail.toStdString();
    }
}

TEST(SettingsFile, TheRecordingScheduleLinesAreWrittenOnlyWhenOff) {
    QTemporaryDir dir;
    const QString path = dir.filePath("KORVANV2.INI");
    Settings s = settingsfile::defaults("/d/");
    EXPECT_TRUE(s.RecSchedule);
    EXPECT_TRUE(s.RecScheduleLog);
    EXPECT_EQ(settingsfile::linesFor(s).size(), 14);
    s.RecSchedule = false;
    // This setting is a line with a name in it, not one known by its place. The three numbered
    // lines still come first, here with their default values: network off, port 4532, S-meter on.
    EXPECT_EQ(settingsfile::linesFor(s).mid(14), QStringList({" 0", " 4532", " 1", "RecSchedule=off"}));
    s.RecScheduleLog = false;
    s.SMeter = false;
    // Three settings are off at once, to show that the named lines do not disturb the numbered
    // S-meter line before them.
    ASSERT_TRUE(settingsfile::write(path, s));
    Settings r = settingsfile::defaults("/d/");
    ASSERT_TRUE(settingsfile::read(path, r).ok);
    EXPECT_FALSE(r.RecSchedule);
    EXPECT_FALSE(r.RecScheduleLog);
    EXPECT_FALSE(r.SMeter);
    // Beside the web page's lines, in either order; back on, the file is
    // the fourteen lines again.
    r.WebOn = true;
    ASSERT_TRUE(settingsfile::write(path, r));
    Settings w = settingsfile::defaults("/d/");
    ASSERT_TRUE(settingsfile::read(path, w).ok);
    EXPECT_FALSE(w.RecSchedule);
    EXPECT_TRUE(w.WebOn);
    w.RecSchedule = w.RecScheduleLog = w.SMeter = true;
    w.WebOn = false;
    // With everything back at its default, no line after the fourteenth is left.
    EXPECT_EQ(settingsfile::linesFor(w).size(), 14);
}

// Recording lives in five lines after the S-meter's, written only
// when one differs from its default: a listener who never records keeps
// the same bytes, and a file without them reads as the defaults.
TEST(SettingsFile, RecordingFollowsTheSMeterLine) {
    QTemporaryDir dir;
    const QString path = dir.filePath("KORVANV2.INI");
    Settings s = settingsfile::defaults("/d/");
    ASSERT_TRUE(settingsfile::write(path, s));
    const QByteArray plain = fileBytes(path);
    // With no recording folder set, the folder is REC inside the data folder, so it moves along
    // when the data folder changes.
    EXPECT_EQ(s.recordingFolder(), "/d/REC");
    // Read and written again unchanged: byte for byte the same file.
    Settings again = settingsfile::defaults("/x/");
    ASSERT_TRUE(settingsfile::read(path, again).ok);
    EXPECT_TRUE(again.recordingAtDefaults());
    ASSERT_TRUE(settingsfile::write(path, again));
    EXPECT_EQ(fileBytes(path), plain);

    // All five settings differ from their defaults here, so a line that is mixed up or left out
    // shows when they are read back.
    s.RecInput = QStringLiteral("Line In (Tést)");
    s.RecFolder = QStringLiteral("/rec/Записи");  // beyond the code page: UTF-8
    s.RecFlac = true;
    s.RecSplitMinutes = 0;
    s.RecSidecar = false;
    ASSERT_TRUE(settingsfile::write(path, s));
    // The encoding is chosen line by line: the input's name fits the code page and has the single
    // byte E9, while the folder's Cyrillic letters force UTF-8 for that line alone. One file can
    // hold both.
    const QByteArray bytes = fileBytes(path);
    // The lines before them are written too: network control and the S-meter (on).
    EXPECT_TRUE(bytes.endsWith(" 0\r\n 4532\r\n 1\r\nLine In (T\xe9st)\r\n" + QStringLiteral("/rec/Записи").toUtf8() +
                               "\r\nFLAC\r\n 0\r\n 0\r\n"))
        << bytes.toStdString();
    Settings back = settingsfile::defaults("/d/");
    ASSERT_TRUE(settingsfile::read(path, back).ok);
    // Reading has to find out for each line which of the two encodings it is in, or one of these
    // two names comes back garbled.
    EXPECT_EQ(back.RecInput, s.RecInput);
    EXPECT_EQ(back.RecFolder, s.RecFolder);
    EXPECT_TRUE(back.RecFlac);
    EXPECT_EQ(back.RecSplitMinutes, 0);
    EXPECT_FALSE(back.RecSidecar);
    EXPECT_EQ(back.recordingFolder(), s.RecFolder);

    // Lines that cannot be used read as their defaults.
    QByteArray head = "/m/\r\n5205N\r\n0445E\r\n";
    for (int i = 1; i <= 11; ++i) head += " 1\r\n";
    // After the three numbered lines come an empty input, an empty folder, an unknown format, a
    // split time out of range and a word where a number belongs. None of them makes the read fail.
    writeBytes(path, head + " 0\r\n 4532\r\n 1\r\n\r\n\r\nOGG\r\n 99999\r\nyes\r\n");
    Settings odd = settingsfile::defaults("/d/");
    ASSERT_TRUE(settingsfile::read(path, odd).ok);
    EXPECT_TRUE(odd.recordingAtDefaults());

    // Beside tagged lines: the numbered ones come first, and tagged lines
    // right after the S-meter's are no recording lines.
    s.WebOn = true;
    s.RecSchedule = false;
    // The five recording lines now stand between the S-meter's line and the named ones.
    ASSERT_TRUE(settingsfile::write(path, s));
    Settings both = settingsfile::defaults("/d/");
    ASSERT_TRUE(settingsfile::read(path, both).ok);
    EXPECT_EQ(both.RecFolder, s.RecFolder);
    EXPECT_TRUE(both.RecFlac);
    EXPECT_TRUE(both.WebOn);
    EXPECT_FALSE(both.RecSchedule);
    // Puts the five recording settings back to their defaults while the web page stays on and the
    // schedule off.
    s.RecInput.clear();
    s.RecFolder.clear();
    s.RecFlac = false;
    s.RecSplitMinutes = 60;
    s.RecSidecar = true;
    // 14 lines, two for the network, one for the S-meter and two named ones make 19. The recording
    // lines would make it 24.
    EXPECT_EQ(settingsfile::linesFor(s).size(), 19);  // the S-meter's line, then the tagged ones
    ASSERT_TRUE(settingsfile::write(path, s));
    // The named lines now stand where the recording input and folder would be. Taken by place
    // alone, they would be read as those two texts.
    ASSERT_TRUE(settingsfile::read(path, both).ok);
    EXPECT_TRUE(both.recordingAtDefaults());
    EXPECT_TRUE(both.WebOn);
}

TEST(SettingsFile, CapacitiesBelowOneAreRaisedOnWritingOnly) {
    Settings s = settingsfile::defaults("/d/");
    // Of the values set here, only the two capacities have a lower limit of 1; the time offset and
    // the target area may be 0 or less.
    s.value(Settings::DimBdxIndex) = 0;
    s.value(Settings::DimIlgIndex) = 0.5f;
    s.value(Settings::LtUtcIndex) = -0.5f;  // other values below 1 stay
    s.value(Settings::TargetAreaIndex) = 0;
    // linesFor changes the record it is given: the raised capacities are in s afterwards too, so
    // the program and its file agree. Pass a copy where the record must stay as it is.
    const QStringList lines = settingsfile::linesFor(s);
    EXPECT_EQ(lines[10], " 1");  // value 8
    EXPECT_EQ(lines[13], " 1");  // value 11
    EXPECT_EQ(lines[4], "-.5");
    EXPECT_EQ(lines[9], " 0");   // value 7
    EXPECT_EQ(s.value(Settings::DimBdxIndex), 1.0f);
    EXPECT_EQ(s.value(Settings::DimIlgIndex), 1.0f);
    EXPECT_EQ(s.LtUtc(), -0.5f);
}

TEST(SettingsFile, ReadingShortLongAndOddFiles) {
    QTemporaryDir dir;
    const QString path = dir.filePath("KORVANV2.INI");

    // Only the three texts: every value keeps what it held (0 at start).
    writeBytes(path, "/x/\r\n5205N\r\n0445E\r\n");
    // A bare record, not one from defaults(), so its values are 0 and show that reading fills in
    // nothing by itself.
    Settings fresh;
    ASSERT_TRUE(settingsfile::read(path, fresh).ok);
    EXPECT_EQ(fresh.CommPort(), 0);
    for (int i = 1; i <= 11; ++i) EXPECT_EQ(fresh.value(i), 0.0f);

    // Missing lines keep earlier values; a line without a number reads 0;
    // the leading number of each line counts; LF-only ends are read too.
    Settings s = settingsfile::defaults("/old/");
    // "  3 port" gives 3, "abc" gives 0 and " 1.5h" gives 1.5 for values 1 to 3. Values 4 to 11
    // have no line, so the two capacities checked below keep the 2 and 15 they had from the
    // defaults.
    writeBytes(path, "/new/\n5000S\n01000W\n  3 port\nabc\n 1.5h\n");
    ASSERT_TRUE(settingsfile::read(path, s).ok);
    EXPECT_EQ(s.DirPath, "/new/");
    EXPECT_EQ(s.RxLatitude, "5000S");
    EXPECT_EQ(s.RxLongitude, "01000W");
    EXPECT_EQ(s.CommPort(), 3);
    EXPECT_EQ(s.LtUtc(), 0.0f);
    EXPECT_EQ(s.value(3), 1.5f);
    EXPECT_EQ(s.value(Settings::DimBdxIndex), 2.0f);
    EXPECT_EQ(s.value(Settings::DimIlgIndex), 15.0f);

    // More than fourteen lines: the extra ones are ignored.
    QByteArray many = "/m/\r\n5205N\r\n0445E\r\n";
    for (int i = 1; i <= 11; ++i) many += " " + QByteArray::number(i) + "\r\n";
    // These two stand where the network lines would be, and must not change any of the eleven
    // values before them.
    many += " 99\r\nextra text\r\n";
    writeBytes(path, many);
    Settings m;
    ASSERT_TRUE(settingsfile::read(path, m).ok);
    for (int i = 1; i <= 11; ++i) EXPECT_EQ(m.value(i), float(i));

    // Fewer than three lines, or no file: not read, the record unchanged.
    writeBytes(path, "/only/\r\n5205N\r\n");
    // Two lines are too few. The folder in the file must not reach the record either, so the
    // reader may change nothing before it knows that the file can be used.
    Settings kept = settingsfile::defaults("/kept/");
    const auto r = settingsfile::read(path, kept);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(kept.DirPath, "/kept/");
    EXPECT_FALSE(settingsfile::read(dir.filePath("nothere.ini"), kept).ok);
}

TEST(DataFolder, FirstStartMakesTheFolderCopiesSamplesAndWritesDefaults) {
    QTemporaryDir work, home, samples;
    QDir(samples.path()).mkpath("BDXC");
    writeBytes(samples.filePath("BDXC/BDXA26TOE.TXT"), "sample list\r\n");
    writeBytes(samples.filePath("KORVANV2.doc"), "manual");
    // The data folder ends in a slash throughout, because names are put straight behind it.
    const QString folder = home.filePath("KORVANV2") + "/";

    // Neither the working folder nor the data folder has a settings file, which is what makes this
    // a first start.
    const auto st = datafolder::loadAtStartup(work.path(), folder, samples.path());
    EXPECT_TRUE(st.firstRun);
    EXPECT_FALSE(st.problem);
    EXPECT_TRUE(st.message.contains(QDir::toNativeSeparators(folder)));
    // Two files: the list in its subfolder and the manual at the top.
    EXPECT_TRUE(st.message.contains("2 sample files"));
    for (const QString& sub : dataSubFolders()) EXPECT_TRUE(QDir(folder + sub).exists()) << sub.toStdString();
    EXPECT_EQ(fileBytes(folder + "BDXC/BDXA26TOE.TXT"), "sample list\r\n");
    EXPECT_EQ(fileBytes(folder + "KORVANV2.doc"), "manual");
    EXPECT_EQ(st.path, folder + "KORVANV2.INI");
    EXPECT_EQ(st.settings.DirPath, folder);
    // Reads the file back to show that what the program starts with is also what it saved.
    Settings back;
    ASSERT_TRUE(settingsfile::read(st.path, back).ok);
    EXPECT_EQ(back.Values, st.settings.Values);
    EXPECT_EQ(back.value(Settings::DimIlgIndex), 15.0f);

    // The next start reads that file, and a changed sample never
    // overwrites the listener's copy.
    writeBytes(folder + "BDXC/BDXA26TOE.TXT", "edited\r\n");
    Settings changed = back;
    changed.value(Settings::LtUtcIndex) = 5.5f;
    ASSERT_TRUE(settingsfile::write(st.path, changed));
    const auto again = datafolder::loadAtStartup(work.path(), folder, samples.path());
    EXPECT_FALSE(again.firstRun);
    // An ordinary start has nothing to tell the listener.
    EXPECT_TRUE(again.message.isEmpty());
    EXPECT_EQ(again.settings.LtUtc(), 5.5f);
    QString error;
    // The start above was no first run, so the copying is called directly to show that it passes
    // over files that exist and still succeeds.
    ASSERT_TRUE(datafolder::prepareDataFolder(folder, samples.path(), &error)) << error.toStdString();
    EXPECT_EQ(fileBytes(folder + "BDXC/BDXA26TOE.TXT"), "edited\r\n");
}

TEST(DataFolder, WorkingFolderFileComesFirstAndBadFilesAreNotOverwritten) {
    QTemporaryDir work, home;
    const QString folder = home.filePath("K") + "/";
    QDir().mkpath(folder);
    // The two files have different ports and folders, which tells which one was read. The one in
    // the working folder is in small letters and is still found.
    writeBytes(folder + "KORVANV2.INI", "/home/\r\n5205N\r\n0445E\r\n 2\r\n");
    writeBytes(work.filePath("korvanv2.ini"), "/work/\r\n5205N\r\n0445E\r\n 3\r\n");
    auto st = datafolder::loadAtStartup(work.path(), folder, QString());
    EXPECT_EQ(st.settings.DirPath, "/work/");
    EXPECT_EQ(st.settings.CommPort(), 3);

    // One line is too few to be read. The start then falls back to the defaults and does not go on
    // to the good file in the data folder: the folder would be "/home/" otherwise.
    writeBytes(work.filePath("korvanv2.ini"), "/short/\r\n");
    st = datafolder::loadAtStartup(work.path(), folder, QString());
    EXPECT_TRUE(st.problem);
    EXPECT_FALSE(st.firstRun);
    EXPECT_EQ(st.settings.DirPath, folder);  // the defaults
    // The file that could not be read stays for the listener to mend, and is not replaced with
    // defaults.
    EXPECT_EQ(fileBytes(work.filePath("korvanv2.ini")), "/short/\r\n");
}

TEST(SettingsFile, APositionOrPortThatCannotBeReadIsTheDefaultAndNamed) {
    QTemporaryDir dir;
    const QString path = dir.filePath("KORVANV2.INI");
    const Settings def = settingsfile::defaults("/d/");
    const struct {
        // Counts lines from 0: 1 and 2 are the position, 15 is the port after the switch at 14.
        int line;
        const char* text;
        const char* name;
    } cases[] = {
        {1, "nan", "latitude"},   {1, "9999N", "latitude"},   {1, "     ", "latitude"},
        {2, "99999E", "longitude"}, {2, "1e400", "longitude"}, {15, "0", "network port"},
        {15, "99999", "network port"}, {15, "nan", "network port"},
    };
    for (const auto& c : cases) {
        Settings copy = def;
        // Without this linesFor gives only fourteen lines, and there would be no index 15 to
        // spoil.
        copy.NetControl = true;  // so the network lines are written
        QStringList lines = settingsfile::linesFor(copy);
        ASSERT_GT(lines.size(), 15);
        lines[c.line] = c.text;
        ASSERT_TRUE(textfile::writeLines(path, lines));
        Settings s = def;
        const auto r = settingsfile::read(path, s);
        ASSERT_TRUE(r.ok) << c.text;
        EXPECT_EQ(s.RxLatitude, def.RxLatitude) << c.text;
        EXPECT_EQ(s.RxLongitude, def.RxLongitude) << c.text;
        EXPECT_EQ(s.NetPort, Settings::DefaultNetPort) << c.text;
        // Only the spoilt line is named. The text in brackets is what the file held, without
        // blanks at its ends, so an empty latitude gives "latitude ()".
        ASSERT_EQ(r.reset.size(), 1) << c.text;
        EXPECT_EQ(r.reset[0], QString("%1 (%2)").arg(c.name, QString(c.text).trimmed())) << r.reset[0].toStdString();
    }
}

TEST(SettingsFile, ValuesThatCannotBeUsedBecomeTheirDefaultsAndAreNamed) {
    QTemporaryDir dir;
    const QString path = dir.filePath("KORVANV2.INI");
    const Settings def = settingsfile::defaults("/d/");
    // The texts fail in different ways: 1e400 is too large for a double, 1e39 and 1e300 only for a
    // float, nan is no number, and the others are plain numbers outside what the setting allows,
    // such as a port of 0.
    const struct {
        int index;
        const char* text;
    } cases[] = {
        {Settings::CommPortIndex, "1e400"},   {Settings::CommPortIndex, "-1e30"}, {Settings::CommPortIndex, "nan"},
        {Settings::CommPortIndex, "0"},       {Settings::LtUtcIndex, "1e400"},    {Settings::LtUtcIndex, "-30"},
        {Settings::TargetAreaIndex, "-1e30"}, {Settings::TargetAreaIndex, "9"},   {Settings::DimIlgIndex, "3e6"},
        {Settings::DimBdxIndex, "-1"},        {Settings::DimLogIndex, "1e39"},     {Settings::NoRxIndex, "1e300"},
    };
    for (const auto& c : cases) {
        Settings copy = def;
        QStringList lines = settingsfile::linesFor(copy);
        // Value n is at index n + 2, behind the three texts.
        lines[c.index + 2] = c.text;
        ASSERT_TRUE(textfile::writeLines(path, lines));
        Settings s = def;
        // No default is 7, so a value that was merely kept can be told from one that was set to
        // its default.
        s.value(c.index) = 7;  // what the record held before
        const auto r = settingsfile::read(path, s);
        ASSERT_TRUE(r.ok) << c.text;
        EXPECT_EQ(s.value(c.index), def.value(c.index)) << settingsfile::lineName(c.index + 2).toStdString() << " " << c.text;
        ASSERT_EQ(r.reset.size(), 1) << c.text;
        EXPECT_TRUE(r.reset[0].startsWith(settingsfile::lineName(c.index + 2))) << r.reset[0].toStdString();
        // The notice quotes the text from the file, so that the listener can find it there.
        EXPECT_TRUE(r.notice(path).contains(c.text)) << r.notice(path).toStdString();
        // What the windows take from the record stays inside its range.
        EXPECT_GE(s.CommPort(), 1);
        EXPECT_GE(s.IlgCapacity(), 0);
        EXPECT_LE(s.IlgCapacity(), 1000000);
    }
    // A sound file tells nothing.
    Settings sound = def;
    ASSERT_TRUE(settingsfile::write(path, sound));
    const auto r = settingsfile::read(path, sound);
    // An empty notice means there is nothing to show, so callers can test for that.
    EXPECT_TRUE(r.notice(path).isEmpty());
}

TEST(SettingsFile, AccessorsHoldAnyValueInsideTheirRange) {
    Settings s;
    // In C++ turning a float into an int is undefined for nan, the infinities and values an int
    // cannot hold. The accessors therefore have to limit the value before converting it, even if
    // it never went through the reader's checks.
    for (float v : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::quiet_NaN(), 3e9f, -3e9f}) {
        s.Values.fill(v);
        // Each conversion is defined; capacities are never negative.
        (void)s.CommPort();
        (void)s.TargetArea();
        EXPECT_GE(s.BdxCapacity(), 0);
        EXPECT_GE(s.IlgCapacity(), 0);
    }
    // 3e6 would fit an int, yet the capacity is the largest int: it is not the bare stored number,
    // and it stops at the limit instead of running over.
    s.value(Settings::DimIlgIndex) = 3e6f;
    EXPECT_EQ(s.IlgCapacity(), std::numeric_limits<int>::max());
}

TEST(DataFolder, AShortSettingsFileIsToldOnceAtStartWithWhatWasMissing) {
    QTemporaryDir work, home;
    const QString folder = home.filePath("K") + "/";
    QDir().mkpath(folder);
    // Only the three texts, which is just enough to be read; the eleven values at index 3 to 13
    // are missing.
    writeBytes(folder + "KORVANV2.INI", "/home/\r\n5205N\r\n0445E\r\n");
    auto st = datafolder::loadAtStartup(work.path(), folder, QString());
    EXPECT_EQ(st.settings.DirPath, "/home/");
    // The start reads into a record of defaults, so missing lines end up as defaults here, not as
    // the zeros of a bare record.
    EXPECT_EQ(st.settings.Values, settingsfile::defaults("/x/").Values);  // read as before: the defaults
    // The settings are used all the same; the flag only says that there is something to tell.
    EXPECT_TRUE(st.problem);
    for (int line = 3; line < settingsfile::LineCount; ++line)
        EXPECT_TRUE(st.message.contains(settingsfile::lineName(line))) << st.message.toStdString();
    EXPECT_TRUE(st.message.contains("has 3 of its 14 lines")) << st.message.toStdString();

    // Five lines: a good port, a time offset too large to use, and nine lines missing. The message
    // has to name the offset with its text and the missing lines, but not the port.
    writeBytes(folder + "KORVANV2.INI", "/home/\r\n5205N\r\n0445E\r\n 2\r\n 1e400\r\n");
    st = datafolder::loadAtStartup(work.path(), folder, QString());
    EXPECT_EQ(st.settings.CommPort(), 2);
    EXPECT_EQ(st.settings.LtUtc(), 0.0f);
    EXPECT_TRUE(st.message.contains("time offset (1e400)")) << st.message.toStdString();
    EXPECT_FALSE(st.message.contains("serial port")) << st.message.toStdString();
    EXPECT_TRUE(st.message.contains("power on at start")) << st.message.toStdString();
}

TEST(SettingsFile, TheDataFolderSurvivesEveryPathTheSystemAllows) {
    QTemporaryDir dir;
    const QString path = dir.filePath("KORVANV2.INI");
    // If the code page can hold the whole folder name, the line is stored in it, with one byte for
    // the accented letter. A single character outside it puts the whole line in UTF-8, so that the
    // two are never mixed within a line.
    const struct {
        QString folder;
        QByteArray firstLine;  // as stored
    } cases[] = {
        {"/home/listener/KORVANV2/", "/home/listener/KORVANV2/"},
        {QString::fromUtf8("/home/jos\xC3\xA9/KORVANV2/"), "/home/jos\xE9/KORVANV2/"},  // the code page holds it
        {QString::fromUtf8("/home/\xD0\xA1\xD0\xBB\xD1\x83\xD1\x88\xD0\xB0\xD1\x82\xD0\xB5\xD0\xBB\xD1\x8C/KORVANV2/"),
         "/home/\xD0\xA1\xD0\xBB\xD1\x83\xD1\x88\xD0\xB0\xD1\x82\xD0\xB5\xD0\xBB\xD1\x8C/KORVANV2/"},
        {QString::fromUtf8("/home/\xE6\x97\xA5\xE6\x9C\xAC \xE2\x82\xAC\xF0\x9F\x93\xBB/"),
         "/home/\xE6\x97\xA5\xE6\x9C\xAC \xE2\x82\xAC\xF0\x9F\x93\xBB/"},  // the euro sign goes in UTF-8 with the rest
        {"C:\\KORVANV2\\", "C:\\KORVANV2\\"},
    };
    for (const auto& c : cases) {
        Settings s = settingsfile::defaults(c.folder);
        ASSERT_TRUE(settingsfile::write(path, s));
        const QByteArray bytes = fileBytes(path);
        EXPECT_TRUE(bytes.startsWith(c.firstLine + "\r\n5205N\r\n")) << c.folder.toStdString();
        Settings back;
        ASSERT_TRUE(settingsfile::read(path, back).ok);
        // A character replaced by a question mark would be a different folder, so the name has to
        // come back exactly.
        EXPECT_EQ(back.DirPath, c.folder);
    }
    // The all-or-none save writes the same bytes.
    Settings s = settingsfile::defaults(cases[2].folder);
    // writeAll takes a list of paths; one is enough to show that it encodes the first line the
    // same way.
    ASSERT_TRUE(settingsfile::writeAll({path}, s));
    EXPECT_TRUE(fileBytes(path).startsWith(cases[2].firstLine));
}

TEST(DataFolder, AFirstStartUnderAHomeOutsideTheCodePageFindsItsDataNextTime) {
    QTemporaryDir work, root;
    // This folder is not made here, so the first start has to make it together with KORVANV2 below
    // it.
    const QString home = root.filePath(QString::fromUtf8("\xD0\xA1\xD0\xBB\xD1\x83\xD1\x88\xD0\xB0\xD1\x82\xD0\xB5\xD0\xBB\xD1\x8C"));
    const QString folder = home + "/KORVANV2/";
    auto st = datafolder::loadAtStartup(work.path(), folder, QString());
    ASSERT_TRUE(st.firstRun);
    ASSERT_FALSE(st.problem) << st.message.toStdString();
    // The second start finds the settings file through the path it is given, but takes the data
    // folder from the file's first line. If that line had lost its letters, the program would look
    // for its data in a folder that does not exist.
    st = datafolder::loadAtStartup(work.path(), folder, QString());
    EXPECT_FALSE(st.firstRun);
    EXPECT_EQ(st.settings.DirPath, folder);
    EXPECT_TRUE(QFileInfo(st.settings.DirPath).isDir());
}

TEST(DataFolder, AFirstStartIntoAnExistingFolderAddsOnlyWhatIsMissing) {
    QTemporaryDir work, home, samples;
    QDir(samples.path()).mkpath("BDXC");
    QDir(samples.path()).mkpath("MEM");
    writeBytes(samples.filePath("BDXC/BDXA26TOE.TXT"), "sample list\r\n");
    writeBytes(samples.filePath("MEM/MEM_DEMO.TXT"), "sample memory\r\n");
    writeBytes(samples.filePath("KORVANV2.doc"), "manual");
    const QString folder = home.filePath("KORVANV2") + "/";
    // The data folder is there with files in it but without a settings file, so it counts as a
    // first start.
    QDir().mkpath(folder + "BDXC");
    writeBytes(folder + "BDXC/MINE.TXT", "the listener's list\r\n");
    // Has the same name as a sample but other contents, so overwriting it would show.
    writeBytes(folder + "BDXC/BDXA26TOE.TXT", "the listener's own copy\r\n");

    const auto st = datafolder::loadAtStartup(work.path(), folder, samples.path());
    EXPECT_TRUE(st.firstRun);
    EXPECT_FALSE(st.problem) << st.message.toStdString();
    EXPECT_TRUE(st.message.contains("already there")) << st.message.toStdString();
    EXPECT_EQ(fileBytes(folder + "BDXC/MINE.TXT"), "the listener's list\r\n");
    EXPECT_EQ(fileBytes(folder + "BDXC/BDXA26TOE.TXT"), "the listener's own copy\r\n");
    // Both names were there before; nothing was added under a third name.
    EXPECT_EQ(QDir(folder + "BDXC").entryList(QDir::Files), (QStringList{"BDXA26TOE.TXT", "MINE.TXT"}));
    for (const QString& sub : dataSubFolders()) {
        EXPECT_TRUE(QDir(folder + sub).exists()) << sub.toStdString();
        if (sub != "BDXC") {
            // MEM was missing and a sample for it exists, yet the folder is made empty: in a data
            // folder that was already there, only folders and the settings file are added.
            EXPECT_TRUE(QDir(folder + sub).isEmpty()) << sub.toStdString();  // no samples added
        }
    }
    // The manual is left out for the same reason, although no file of that name was in the way.
    EXPECT_FALSE(QFileInfo::exists(folder + "KORVANV2.doc"));
    EXPECT_TRUE(QFileInfo::exists(folder + "KORVANV2.INI"));
}
